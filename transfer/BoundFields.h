#pragma once
// Fields of one table that the rules read and write by fixed names, found once: kept while the
// table shows the fields it had when they were found (its fields stamp unchanged), found afresh
// after it was opened or closed. A name the table lacks is asked of the table again where it is
// used, so that it raises just as FieldByName does.
#include <cstddef>
#include <cstdint>
#include <vector>

template <typename Table, typename Field>
class TBoundFields {
 public:
  // NAMES: a lasting table of names, numbered from 0.
  template <std::size_t N>
  explicit TBoundFields(const char* const (&names)[N]) : names_(names), fields_(N, nullptr) {}

  // The field number SLOT of TABLE.
  Field& Get(Table& table, int slot) {
    Field* field = Find(table, slot);
    return field ? *field : table.FieldByName(names_[slot]);
  }
  // Null when TABLE lacks it.
  Field* Find(Table& table, int slot) {
    if (&table != table_ || table.FieldsStamp() != stamp_) Bind(table);
    return fields_[static_cast<std::size_t>(slot)];
  }

 private:
  void Bind(Table& table) {
    for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i] = table.FindField(names_[i]);
    table_ = &table;
    stamp_ = table.FieldsStamp();
  }

  const char* const* names_;
  std::vector<Field*> fields_;
  const Table* table_ = nullptr;
  std::uint64_t stamp_ = 0;
};
