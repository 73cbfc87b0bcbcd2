#pragma once
// TDAODataset: what tables and queries share. A cursor over rows named by their SQLite rowid,
// a buffer holding the current row, and the edit cycle: Append or Edit, set fields, Post or
// Cancel. A post stores the row at once on the shared connection, so every component of the
// same database sees it; a post the table refuses raises ERecordRefused naming table and field
// and leaves the row in edit so that Cancel works; any other failure of a post is a plain
// database error. Rows changed by other components are read afresh before a field of the
// current row is read.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/db/Field.h"
#include "platform/db/Statement.h"

namespace db {

class Connection;
class TDAODatabase;

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDAODataset {
 public:
  TDAODataset() = default;
  virtual ~TDAODataset();
  TDAODataset(const TDAODataset&) = delete;
  TDAODataset& operator=(const TDAODataset&) = delete;

  TDAODatabase* Database() const { return database_; }
  void SetDatabase(TDAODatabase* database);

  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool active);
  void Open() { SetActive(true); }
  // Drops an unposted row.
  void Close() { SetActive(false); }
  TDataSetState State() const { return state_; }
  // Changes whenever the dataset opens or closes: a field found while it stays the same is
  // the same object.
  std::uint64_t FieldsStamp() const { return fieldsStamp_; }
  // Grows with every change that may have touched the rows of the table shown, by any
  // component or statement on the connection: while it stays the same, a search answers alike.
  std::uint64_t RowsStamp() const { return Stamp(); }

  // Moving while a row is edited posts it first when a field was set, else cancels it.
  void First();
  void Next();
  bool Eof() const { return eof_; }

  // A new row starting with the table's default values.
  void Append();
  // Edits the current row; without a current row (an empty table) it starts a new row.
  void Edit();
  void Post();
  void Cancel();
  // Deletes the current row; the next row becomes current (Eof when there is none).
  void Delete();
  bool Modified() const { return modified_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField& Fields(int index);
  // Found without regard to letter case; FieldByName raises when the name is missing.
  TField& FieldByName(std::string_view name);
  TField* FindField(std::string_view name);

  // For TField.
  const Value& CurrentValue(int field);
  void StoreValue(int field, Value value) {
    values_.at(static_cast<std::size_t>(field)) = std::move(value);
    modified_ = true;
  }
  // A text kind's value from TEXT, in place (no conversion can fail).
  void StoreText(int field, std::string_view text) {
    Value& v = values_.at(static_cast<std::size_t>(field));
    if (auto* t = std::get_if<rtl::AnsiString>(&v)) t->assign(text);
    else v.emplace<rtl::AnsiString>(text);
    modified_ = true;
  }
  void CheckEditing() const {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) RefuseSetting();
  }
  // "table ARTR of database C:\ORVWIN\DATA2002".
  rtl::AnsiString Label() const;
  // Reads the fields of the current row that its load left out (Wanted).
  void FillMissing();
  // The table whose rows it shows (null for a computed row set or when closed).
  const TTableDef* Table() const { return table_; }

 protected:
  // Sets up the fields (DefineFields) and whatever the cursor needs.
  virtual void OpenCursor() = 0;
  virtual void CloseCursor() {}
  virtual std::optional<std::int64_t> FirstRow() = 0;
  virtual std::optional<std::int64_t> RowAfter(std::int64_t rowid) = 0;
  // Called whenever ROWID becomes the current row.
  virtual void Positioned(std::int64_t) {}
  // The whole row.
  virtual bool LoadRow(std::int64_t rowid, std::vector<Value>& values);
  // The row to show, where fields not read so far (not Wanted) may be left out: MISSING marks
  // them (empty: none is). They are read when one of them is first asked for.
  virtual bool LoadShownRow(std::int64_t rowid, std::vector<Value>& values, std::vector<char>& missing);
  virtual bool Updatable() const { return table_ != nullptr; }
  // "table ARTR", "query on PTR".
  virtual rtl::AnsiString Describe() const = 0;

  // Fields shown: columns of TABLE by index, in that order.
  void DefineFields(const TTableDef& table, const std::vector<int>& tableColumns);
  // Fields of a computed row set, not tied to a table.
  void DefineComputedFields(const std::vector<TColumnDef>& columns);
  void GoTo(std::optional<std::int64_t> rowid);
  void CheckBrowseMode();
  void CheckActive(const char* operation) const;
  Connection& Link() const;
  const std::vector<int>& TableColumns() const { return tableColumns_; }
  std::optional<std::int64_t> CurrentRow() const { return current_; }
  // The connection's stamp of the table shown (Connection::TableStamp), read cheaply.
  std::uint64_t Stamp() const { return *anyChanges_ + *ownChanges_; }
  void SetEof(bool eof) { eof_ = eof; }
  // Whether field FIELD has been read since the dataset was opened; the count of fields that
  // became so.
  bool Wanted(int field) const { return wanted_[static_cast<std::size_t>(field)] != 0; }
  const std::vector<char>& WantedFields() const { return wanted_; }
  std::uint64_t WantedChanges() const { return wantedChanges_; }
  [[noreturn]] void Refuse(const rtl::AnsiString& why) const;
  // The statement of SQL, prepared once per open and kept in SLOT (reset when closed).
  Statement& Prepared(Statement*& slot, const std::string& sql) const;

 private:
  friend class TDAODatabase;
  // Brings the values of the row being posted to their fields' storage where SQLite would;
  // false when one stays in another.
  bool BringRowToStorage();
  void Validate() const;
  // The row being posted does not fit the table (ERecordRefused).
  [[noreturn]] void RefuseRow(const rtl::AnsiString& why) const;
  [[noreturn]] void RefuseSetting() const;
  [[noreturn]] void RefuseByConstraint(const std::string& reason, std::optional<std::int64_t> self) const;
  void Reload();
  // Keeps which fields the current row's load left out, and tells the connection.
  void KeepMissing(std::vector<char> missing);
  // The same, taking MISSING's contents (MISSING is left with the old ones).
  void KeepMissingFrom(std::vector<char>& missing);

  TDAODatabase* database_ = nullptr;
  TDataSetState state_ = TDataSetState::dsInactive;
  std::uint64_t fieldsStamp_ = 0;
  std::vector<std::unique_ptr<TField>> fields_;
  // The fields by name, without regard to the case of a to z as CompareText compares them: an
  // open table with a power of two slots, at most half of them used, each holding a field's
  // number + 1 (0: free), its name's length and first 16 characters in capitals, so that a
  // look-up compares two words and reads no field (but for longer names). Of two fields of one
  // name the later is found.
  struct NameSlot {
    std::uint64_t upper[2] = {0, 0};
    std::uint32_t field = 0;
    std::uint32_t length = 0;
  };
  void IndexFieldNames();
  std::vector<NameSlot> nameSlots_;
  const TTableDef* table_ = nullptr;
  std::vector<int> tableColumns_;
  // By field: whether it must not stay empty (null). The table's columns not shown that need
  // a value and have no default: a new row cannot be posted.
  std::vector<char> needsValue_;
  // By field: the widest text and the range of whole numbers that surely fit its column (the
  // table's rules word whatever lies outside).
  struct Fit {
    std::size_t width = SIZE_MAX;
    TWholeRange whole;
  };
  std::vector<Fit> fits_;
  std::vector<int> unshownNeeded_;
  std::string loadSql_, insertSql_, updateSql_, deleteSql_;
  mutable Statement *loadStatement_ = nullptr, *insertStatement_ = nullptr, *updateStatement_ = nullptr,
                    *deleteStatement_ = nullptr;
  std::vector<Value> values_;
  std::vector<char> missing_;
  std::vector<char> shownMissing_;  // GoTo's buffer for the next row's
  Connection* partOn_ = nullptr;  // the connection told of the fields left out
  std::vector<char> wanted_;
  std::uint64_t wantedChanges_ = 0;
  std::optional<std::int64_t> current_;
  std::optional<std::int64_t> beforeAppend_;
  std::uint64_t loadedChange_ = 0;
  const std::uint64_t* anyChanges_ = &kNoChanges;
  const std::uint64_t* ownChanges_ = &kNoChanges;
  static constexpr std::uint64_t kNoChanges = 0;
  bool eof_ = true;
  bool modified_ = false;
};

}  // namespace db
