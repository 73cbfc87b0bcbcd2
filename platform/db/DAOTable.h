#pragma once
// TDAOTable: one table of a database, in the order of a named index or, without an index,
// in the order its rows were added. Find by key and find nearest search the current index.
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/db/Dataset.h"

namespace db {

class TDAOTable : public TDAODataset {
 public:
  const rtl::AnsiString& TableName() const { return tableName_; }
  // Raises while the table is open.
  void SetTableName(const rtl::AnsiString& name);
  const rtl::AnsiString& IndexName() const { return indexName_; }
  // Empty: the order rows were added. Changing it on an open table keeps the current row.
  void SetIndexName(const rtl::AnsiString& name);

  // Shows only the rows whose text field FIELD holds a part of TEXT, not empty (as a search
  // for the field's text in TEXT finds it: "01" is a part of "00,01"; "02", "0,0" and the empty
  // text are not). A walk of the table then reads it by one pass in file order and sorts the
  // rows that pass in the order of the index, whatever their share: no look-up per row. An
  // empty FIELD shows every row again. Changing it on an open table keeps the current row.
  void SetFilterWithin(const rtl::AnsiString& field, const rtl::AnsiString& text);

  // Persistent fields: when any are declared only they are shown, and opening fails unless
  // the table has each of them with that kind (and width, for text). A declared double also
  // accepts a single.
  void DeclareField(const rtl::AnsiString& name, TFieldKind kind, int width = 0);

  // Equal key on the current index: the first row whose leading key columns equal KEY (texts
  // converted to the columns' kinds). False, and the cursor unmoved, when there is none.
  // Both searches remember their answers while the table stays unchanged: a key looked up
  // again is answered from memory, with the fields read so far (the others are read when
  // asked for).
  bool FindKey(const std::vector<rtl::AnsiString>& key);
  // The first row whose key is not below KEY. When every key is below, the cursor stands on
  // the last row with Eof set.
  void FindNearest(const std::vector<rtl::AnsiString>& key);

 protected:
  void OpenCursor() override;
  void CloseCursor() override;
  std::optional<std::int64_t> FirstRow() override;
  std::optional<std::int64_t> RowAfter(std::int64_t rowid) override;
  void Positioned(std::int64_t rowid) override;
  bool LoadRow(std::int64_t rowid, std::vector<Value>& values) override;
  bool LoadShownRow(std::int64_t rowid, std::vector<Value>& values, std::vector<char>& missing) override;
  rtl::AnsiString Describe() const override { return "table " + tableName_; }

 private:
  struct Declared {
    rtl::AnsiString name;
    TFieldKind kind;
    int width;
  };
  void ChooseIndex();
  // Before the table is read through its index: builds the index if a bulk load left it out.
  void NeedIndex();
  void CheckSearchable(const char* operation) const;
  void CheckKeySize(const std::vector<rtl::AnsiString>& key) const;
  Value KeyValue(const std::vector<rtl::AnsiString>& key, std::size_t k) const;
  std::vector<Value> KeyValues(const std::vector<rtl::AnsiString>& key) const;
  // The search (K: FindKey, N: FindNearest) and its key as one text, the key of the answers
  // remembered; valid until the next search.
  const std::string& SearchText(char search, const std::vector<rtl::AnsiString>& key);
  // The first row, in index order, whose first EQUAL key columns equal KEY and, when AFTER is
  // set, whose next key column (or, past the key, the rowid) lies above it.
  std::optional<std::int64_t> Seek(const std::vector<Value>& key, std::size_t equal, bool after,
                                   std::optional<std::int64_t> afterRowid);
  std::optional<std::int64_t> LastRow();
  // The walk: one statement stepping through every row in index order, so that moving on
  // costs one step instead of a seek. It stands on the row it last took (seekRowid_) and holds
  // while no change has touched the table since (seekStamp_).
  std::optional<std::int64_t> StartWalk();
  std::optional<std::int64_t> StepWalk();
  void SortWalk();
  bool WalkStandsOn(std::int64_t rowid) const;
  // "SELECT rowid, key columns, fields FROM table" of every field or only of those wanted now,
  // and by field the result column that holds it (0: not selected).
  std::string RowSelect(bool wantedOnly, std::vector<int>& at) const;
  // Keeps the row a seek or walk statement stands on (rowid, key columns, and the fields read
  // so far that it selects, AT as RowSelect gives it); the others are left out.
  std::int64_t TakeRow(const Statement& s, const std::vector<int>& at);
  // The answers of FindKey and FindNearest by search and key, while the table's stamp and the
  // fields read stay as they were; what a remembered row shows is kept as a seek's. The last
  // answer is always kept; others only for searches made a second time, while they fit.
  struct Answer {
    std::optional<std::int64_t> rowid;
    bool eof = false;  // FindNearest past every key: the last row, Eof set
    std::vector<Value> key;
    std::vector<Value> shown;  // the fields read so far, in field order
  };
  const Answer* Remembered(const std::string& search);
  void Remember(const std::string& search, std::optional<std::int64_t> rowid, bool eof);
  void StandOn(const Answer& answer);
  void ForgetAnswers();
  void StopWalk();
  void ForgetSearches();

  rtl::AnsiString tableName_;
  rtl::AnsiString indexName_;
  std::vector<Declared> declared_;
  std::vector<int> keyColumns_;
  std::string keySelect_, orderBy_, orderByDesc_;
  // The walks select every field; the seeks only those wanted when their statements were
  // prepared (at WantedChanges() seekWanted_; empty seekSelect_: none prepared yet).
  std::string walkSelect_, seekSelect_;
  std::vector<int> walkAt_, seekAt_;
  std::uint64_t seekWanted_ = 0;
  // The filter's field and text; its condition in SQL (empty: none).
  rtl::AnsiString filterField_, filterText_;
  std::string filter_;
  std::vector<Value> positionKey_;
  std::optional<std::int64_t> seekRowid_;
  std::vector<Value> seekKey_;
  std::vector<Value> seekFields_;  // valid while seekHasFields_
  bool seekHasFields_ = false;
  std::vector<char> seekMissing_;
  std::uint64_t seekStamp_ = 0;
  // Prepared look-ups by shape: (equal columns, after, next column null), of seekSelect_; key
  // and last row.
  std::map<int, Statement*> seekStatements_;
  Statement* keyStatement_ = nullptr;
  Statement* lastStatement_ = nullptr;
  std::unique_ptr<Statement> walk_;
  std::int64_t walkRows_ = 0;
  bool walkSorted_ = false;
  std::string searchText_, lastSearch_;
  Answer lastAnswer_;
  std::unordered_map<std::string, Answer> answers_;
  std::vector<std::uint64_t> searched_;  // a bit per hash of the searches made
  std::uint64_t answersStamp_ = 0, answersWanted_ = 0;
  std::size_t answersBytes_ = 0;
};

}  // namespace db
