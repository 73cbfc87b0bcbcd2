#pragma once
// TField: one field of the current row of a table or query, found by name.
// Reads and writes in the system's kinds convert as FieldConvert.h says; a value the field
// cannot take raises a database error that names the table, the field and the value.
#include <cstddef>
#include <cstdint>

#include "platform/db/TableSchema.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace db {

class TDAODataset;

class TField {
 public:
  TField(TDAODataset& owner, int index, TColumnDef def)
      : owner_(owner),
        index_(index),
        def_(std::move(def)),
        widest_(def_.kind == TFieldKind::fkText ? static_cast<std::size_t>(def_.width) : SIZE_MAX),
        whole_(WholeRangeOf(def_.kind)) {}

  const rtl::AnsiString& FieldName() const { return def_.name; }
  TFieldKind DataType() const { return def_.kind; }
  // Characters of a text field, 0 for the other kinds.
  int Size() const { return def_.kind == TFieldKind::fkText ? def_.width : 0; }
  bool Required() const { return def_.required; }

  bool IsNull() const;
  rtl::AnsiString AsString() const;
  rtl::Currency AsCurrency() const;
  rtl::TDateTime AsDateTime() const;
  double AsFloat() const;
  int AsInteger() const;
  bool AsBoolean() const;
  const Value& AsValue() const;

  // Only while the row is being edited or appended. A value the field cannot take (not of its
  // kind, outside its range, a text wider than the field) raises here, and the field keeps
  // what it held.
  void SetAsString(std::string_view text);
  void SetAsCurrency(rtl::Currency value);
  void SetAsDateTime(rtl::TDateTime value);
  void SetAsFloat(double value);
  void SetAsInteger(std::int64_t value);
  void SetAsBoolean(bool value);
  void Clear();

 private:
  template <typename Read>
  auto Reading(Read read) const;
  // SHOWN gives the value's text for the message, only when MAKE fails.
  template <typename Make, typename Shown>
  void Writing(Make make, Shown shown);
  // The field's conversion error for the value shown as SHOWN.
  [[noreturn]] void Refuse(const rtl::AnsiString& shown, const rtl::AnsiString& why) const;
  static rtl::AnsiString LengthText(std::size_t length);

  TDAODataset& owner_;
  int index_;
  TColumnDef def_;
  std::size_t widest_;  // characters a text takes
  TWholeRange whole_;   // whole numbers the field takes
};

}  // namespace db
