/*
 * Keeps the last row a seek or walk statement returned so the dataset can show it without reading
 * again. Choose fixes the table, key selection and field columns and builds the walk SELECT;
 * ChooseSeekSelect rebuilds the seek SELECT only when the wanted-field counter has moved. Take
 * copies a row from a stepped statement and StandOn fills one from values already held, each with
 * the table's stamp; the header's Give methods swap the buffers out, and Forget drops the row.
 */
#include "platform/db/TakenRow.h"

#include "platform/db/TableSchema.h"

namespace db {

void TakenRow::Choose(const TTableDef& table, const std::string& keySelect, std::size_t keys,
                      const std::vector<int>& columns) {
  Forget();
  table_ = &table;
  keySelect_ = keySelect;
  keys_ = keys;
  columns_ = columns;
  storages_.clear();
  // Each field's storage, taken from its column kind, tells ValueAt how to read that result
  // column.
  for (int c : columns) storages_.push_back(StorageOf(table.columns[static_cast<std::size_t>(c)].kind));
  walkSelect_ = Select(nullptr, walkAt_);
  seekSelect_.clear();
}

std::string TakenRow::Select(const std::vector<char>* wanted, std::vector<int>& at) const {
  std::string sql = "SELECT " + keySelect_;
  at.assign(columns_.size(), 0);
  // Result column 0 holds the rowid and columns 1 to keys hold the key columns, so with 2 keys the
  // first field is column 3; unselected fields keep 0.
  int column = static_cast<int>(keys_) + 1;
  for (std::size_t field = 0; field < columns_.size(); ++field) {
    if (wanted && !(*wanted)[field]) continue;
    sql += ", " + QuoteName(table_->columns[static_cast<std::size_t>(columns_[field])].name);
    at[field] = column++;
  }
  return sql + " FROM " + QuoteName(table_->name);
}

bool TakenRow::ChooseSeekSelect(const std::vector<char>& wanted, std::uint64_t wantedChanges) {
  // An unchanged counter with a selection already built means the prepared seek statements still
  // match.
  if (!seekSelect_.empty() && seekWanted_ == wantedChanges) return false;
  seekSelect_ = Select(&wanted, seekAt_);
  seekWanted_ = wantedChanges;
  return true;
}

std::int64_t TakenRow::Take(const Statement& s, bool walked, const std::vector<char>& wanted, std::uint64_t stamp) {
  const std::vector<int>& at = walked ? walkAt_ : seekAt_;
  rowid_ = s.IntAt(0);
  key_.resize(keys_);
  for (std::size_t k = 0; k < keys_; ++k) key_[k] = s.ValueAt(static_cast<int>(k + 1));
  const std::size_t n = columns_.size();
  fields_.resize(n);
  hasFields_ = true;
  missing_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    // A field counts only when this statement selected it and it is wanted, so a walk column not
    // yet read is marked missing.
    if (at[i] && wanted[i]) {
      fields_[i] = s.ValueAt(at[i], storages_[i]);
    } else {
      fields_[i] = Value{};
      missing_[i] = 1;
    }
  }
  stamp_ = stamp;
  return *rowid_;
}

void TakenRow::StandOn(std::int64_t rowid, const std::vector<Value>& key, const std::vector<Value>& shown,
                       const std::vector<char>& wanted, std::uint64_t stamp) {
  const std::size_t n = columns_.size();
  rowid_ = rowid;
  key_ = key;
  fields_.resize(n);
  hasFields_ = true;
  missing_.assign(n, 1);
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // SHOWN holds only the wanted fields, in order; with wanted {1,0,1} and shown {a,b} the fields
    // become a, null, b.
    if (next < shown.size() && wanted[i]) {
      fields_[i] = shown[next++];
      missing_[i] = 0;
    } else {
      fields_[i] = Value{};
    }
  }
  stamp_ = stamp;
}

void TakenRow::Forget() {
  rowid_.reset();
  hasFields_ = false;
  missing_.clear();
}

bool TakenRow::ShownOf(std::int64_t rowid, std::vector<Value>& key, std::vector<Value>& shown) const {
  if (rowid_ != rowid || !hasFields_) return false;
  key = key_;
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (!missing_[i]) shown.push_back(fields_[i]);
  return true;
}

}  // namespace db
