#pragma once
// What a table's seeks and walks bring with the row they find, so that showing it reads nothing
// more: the seeks select only the fields read so far (prepared again when another is read), the
// walks every field. The row last taken (rowid, key columns, the fields read so far that its
// statement selected) is handed to the dataset's next load of that row while the table stays
// unchanged; the fields left out are read when first asked for.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/FieldKind.h"
#include "platform/db/Statement.h"

namespace db {

struct TTableDef;

class TakenRow {
 public:
  // The selections for the fields COLUMNS of TABLE (the dataset's, in field order), after
  // KEYSELECT, "rowid" and the KEYS key columns. Forgets the row taken.
  void Choose(const TTableDef& table, const std::string& keySelect, std::size_t keys, const std::vector<int>& columns);
  // "SELECT rowid, key columns, every field FROM table".
  const std::string& WalkSelect() const { return walkSelect_; }
  // The same with only the fields read so far (WANTED by field, which changed WANTEDCHANGES
  // times). True when it differs from the last one: the statements prepared with that are stale.
  bool ChooseSeekSelect(const std::vector<char>& wanted, std::uint64_t wantedChanges);
  const std::string& SeekSelect() const { return seekSelect_; }

  // Keeps the row S stands on, selected by the walk's selection (WALKED) or the seeks'; the
  // fields not WANTED are left out. STAMP: the table's now. Returns its rowid.
  std::int64_t Take(const Statement& s, bool walked, const std::vector<char>& wanted, std::uint64_t stamp);
  // Makes ROWID, its KEY and the fields read so far SHOWN (in field order, those WANTED) the
  // row taken, as a seek would have.
  void StandOn(std::int64_t rowid, const std::vector<Value>& key, const std::vector<Value>& shown,
               const std::vector<char>& wanted, std::uint64_t stamp);
  void Forget();

  std::optional<std::int64_t> Rowid() const { return rowid_; }
  // Whether ROWID was taken at STAMP.
  bool Holds(std::int64_t rowid, std::uint64_t stamp) const { return rowid_ == rowid && stamp_ == stamp; }
  // The key columns of ROWID when it is the row taken, else null.
  const std::vector<Value>* KeyOf(std::int64_t rowid) const { return rowid_ == rowid ? &key_ : nullptr; }
  // The key and the fields shown of ROWID, when they are held (SHOWN as StandOn takes it).
  bool ShownOf(std::int64_t rowid, std::vector<Value>& key, std::vector<Value>& shown) const;
  // The whole row into VALUES, when ROWID taken at STAMP has every field; false otherwise.
  // Swapped, not moved: the buffers go back and forth between the two without allocations.
  bool GiveWhole(std::int64_t rowid, std::uint64_t stamp, std::vector<Value>& values) {
    if (!hasFields_ || !Holds(rowid, stamp) || std::find(missing_.begin(), missing_.end(), 1) != missing_.end())
      return false;
    values.swap(fields_);
    hasFields_ = false;
    return true;
  }
  // The row as taken into VALUES and MISSING (the fields left out), when ROWID was taken at STAMP.
  bool GiveShown(std::int64_t rowid, std::uint64_t stamp, std::vector<Value>& values, std::vector<char>& missing) {
    if (!hasFields_ || !Holds(rowid, stamp)) return false;
    values.swap(fields_);
    missing.swap(missing_);
    hasFields_ = false;
    missing_.clear();
    return true;
  }

 private:
  // "SELECT rowid, key columns, fields FROM table" of every field or only of those WANTED, and
  // by field the result column that holds it (0: not selected).
  std::string Select(const std::vector<char>* wanted, std::vector<int>& at) const;

  const TTableDef* table_ = nullptr;
  std::string keySelect_;
  std::size_t keys_ = 0;
  std::vector<int> columns_;
  std::vector<TStorage> storages_;  // by field
  std::string walkSelect_, seekSelect_;  // empty seekSelect_: none chosen yet
  std::vector<int> walkAt_, seekAt_;
  std::uint64_t seekWanted_ = 0;
  std::optional<std::int64_t> rowid_;
  std::vector<Value> key_;
  std::vector<Value> fields_;  // valid while hasFields_
  bool hasFields_ = false;
  std::vector<char> missing_;
  std::uint64_t stamp_ = 0;
};

}  // namespace db
