#pragma once
// TDAOQuery: a statement of the dialect (see SqlParser.h) on a database. Open runs a SELECT
// as a row set, which can be edited, posted and appended to when it reads from one table;
// Execute runs an action statement with an option value (0: rows the engine cannot insert
// or change are skipped without an error). Parameters (":m1") are filled as text.
#include <memory>

#include "platform/db/Dataset.h"
#include "platform/db/SqlTranslator.h"
#include "platform/rtl/StringList.h"

namespace db {

class TParam {
 public:
  explicit TParam(rtl::AnsiString name) : name_(std::move(name)) {}
  const rtl::AnsiString& Name() const { return name_; }
  void SetAsString(std::string_view text) {
    value_ = rtl::AnsiString(text);
    set_ = true;
  }
  const rtl::AnsiString& AsString() const { return value_; }
  bool IsSet() const { return set_; }

 private:
  rtl::AnsiString name_;
  rtl::AnsiString value_;
  bool set_ = false;
};

class TDAOQuery : public TDAODataset {
 public:
  TDAOQuery();

  // The statement's lines; a change closes the query.
  rtl::TStringList& SQL() { return sql_; }
  // Raises when the statement has no parameter of that name.
  TParam& ParamByName(std::string_view name);
  int ParamCount();

  // Runs an action statement (UPDATE, DELETE, INSERT INTO ... IN).
  void Execute(int options = 0);
  // Rows the last Execute inserted, changed or deleted.
  std::int64_t RowsAffected() const { return rowsAffected_; }

 protected:
  void OpenCursor() override;
  void CloseCursor() override;
  std::optional<std::int64_t> FirstRow() override;
  std::optional<std::int64_t> RowAfter(std::int64_t rowid) override;
  bool LoadRow(std::int64_t rowid, std::vector<Value>& values) override;
  rtl::AnsiString Describe() const override;

 private:
  rtl::AnsiString Text() const;
  void RefreshParams();
  rtl::AnsiString ParamText(const rtl::AnsiString& name);

  rtl::TStringList sql_;
  std::vector<std::unique_ptr<TParam>> params_;
  bool paramsStale_ = true;
  std::vector<std::int64_t> rows_;
  std::size_t position_ = 0;
  std::optional<std::int64_t> count_;
  rtl::AnsiString tableName_;
  std::int64_t rowsAffected_ = 0;
};

}  // namespace db
