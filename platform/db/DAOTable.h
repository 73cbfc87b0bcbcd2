#pragma once
// TDAOTable: one table of a database, in the order of a named index or, without an index,
// in the order its rows were added. Find by key and find nearest search the current index.
#include <map>

#include "platform/db/Dataset.h"
#include "platform/db/IndexWalk.h"
#include "platform/db/SearchMemory.h"
#include "platform/db/TakenRow.h"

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
  // The first row, in index order, whose first EQUAL key columns equal KEY and, when AFTER is
  // set, whose next key column (or, past the key, the rowid) lies above it.
  std::optional<std::int64_t> Seek(const std::vector<Value>& key, std::size_t equal, bool after,
                                   std::optional<std::int64_t> afterRowid);
  std::optional<std::int64_t> LastRow();

  // The speed machinery (TDBEngine::Speedups), each part in a class of its own: the walk
  // (IndexWalk.h) stands on the row it last took and holds while no change has touched the
  // table since; the seeks and walks bring the fields read so far (TakenRow.h); the searches
  // are answered from memory (SearchMemory.h).
  std::optional<std::int64_t> StartWalk();
  std::optional<std::int64_t> StepWalk();
  bool WalkStandsOn(std::int64_t rowid) const;
  void StopWalk() { walk_.Stop(); }
  // The search (K: FindKey, N: FindNearest) and its key as one text, the key of the answers
  // remembered; valid until the next search.
  const std::string& SearchText(char search, const std::vector<rtl::AnsiString>& key);
  // After the search's own look-up: the row its seek took is the one to keep.
  void Remember(const std::string& search, std::optional<std::int64_t> rowid, bool eof);
  // Makes the remembered row the one a seek just took, so that going to it reads nothing.
  void StandOn(const SearchMemory::Answer& answer);
  void ForgetSearches();

  rtl::AnsiString tableName_;
  rtl::AnsiString indexName_;
  std::vector<Declared> declared_;
  std::vector<int> keyColumns_;
  std::string keySelect_, orderBy_, orderByDesc_;
  // The filter's field and text; its condition in SQL (empty: none).
  rtl::AnsiString filterField_, filterText_;
  std::string filter_;
  std::vector<Value> positionKey_;
  // Prepared look-ups by shape: (equal columns, after, next column null, bringing the fields
  // read so far); key and last row.
  std::map<int, Statement*> seekStatements_;
  Statement* keyStatement_ = nullptr;
  Statement* lastStatement_ = nullptr;
  IndexWalk walk_;
  TakenRow taken_;
  SearchMemory memory_;
};

}  // namespace db
