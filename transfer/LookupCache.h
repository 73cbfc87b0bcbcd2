#pragma once
// Equal-key searches of one table by a text key, answered from memory while the table shows
// the same fields on the same index and no change has touched its rows (its stamps unchanged):
// per key, whether a row was found and the fields read of it so far. The table is searched the
// first time a key is asked for, and again when a field of its row not read before is asked
// for after a search answered from memory; an answer from memory leaves the table's cursor
// where it was. The fields of a key are read right after it was looked up.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/db/DAOTable.h"
#include "platform/rtl/Currency.h"

class TLookupCache {
 public:
  // SLOTS: the fields of a row that can be kept, numbered from 0.
  explicit TLookupCache(std::size_t slots) : slots_(slots) {}

  // Whether TABLE has a row whose key is KEY, on its current index.
  bool Find(db::TDAOTable& table, const rtl::AnsiString& key) {
    if (!Holds(table)) Start(table);
    auto it = answers_.find(key);
    if (it == answers_.end()) {
      const bool found = table.FindKey({key});
      // A search may build the index a bulk load left out: a change the answers before it saw.
      if (!Holds(table)) Start(table);
      if (answers_.size() >= kMaxAnswers) answers_.clear();
      it = answers_.emplace(key, Answer{found, std::vector<Kept>(slots_)}).first;
      onRow_ = true;
    } else {
      onRow_ = false;
    }
    last_ = &*it;
    return it->second.found;
  }

  // Field SLOT of the row the last Find found: READ() (the table's field, read on that row)
  // the first time.
  template <typename Read>
  rtl::AnsiString Text(int slot, Read read) {
    return Value<rtl::AnsiString>(slot, [&] { return read().AsString(); });
  }
  template <typename Read>
  rtl::Currency Currency(int slot, Read read) {
    return Value<rtl::Currency>(slot, [&] { return read().AsCurrency(); });
  }

 private:
  using Kept = std::variant<std::monostate, rtl::AnsiString, rtl::Currency>;
  struct Answer {
    bool found = false;
    std::vector<Kept> values;  // by slot
  };
  // About 2 MB of answers at most; past that they are forgotten and gathered anew.
  static constexpr std::size_t kMaxAnswers = 8192;

  bool Holds(const db::TDAOTable& table) const {
    return &table == table_ && table.FieldsStamp() == fieldsStamp_ && table.RowsStamp() == rowsStamp_ &&
           table.IndexName() == index_;
  }
  void Start(db::TDAOTable& table) {
    answers_.clear();
    last_ = nullptr;
    table_ = &table;
    fieldsStamp_ = table.FieldsStamp();
    rowsStamp_ = table.RowsStamp();
    index_ = table.IndexName();
  }
  template <typename T, typename Read>
  T Value(int slot, Read read) {
    Kept& kept = last_->second.values[static_cast<std::size_t>(slot)];
    if (const T* value = std::get_if<T>(&kept)) return *value;
    if (!onRow_) {
      table_->FindKey({last_->first});
      onRow_ = true;
    }
    T value = read();
    kept = value;
    return value;
  }

  std::size_t slots_;
  std::unordered_map<rtl::AnsiString, Answer> answers_;
  std::pair<const rtl::AnsiString, Answer>* last_ = nullptr;
  bool onRow_ = false;  // the table stands on the row of the last Find
  db::TDAOTable* table_ = nullptr;
  std::uint64_t fieldsStamp_ = 0, rowsStamp_ = 0;
  rtl::AnsiString index_;
};
