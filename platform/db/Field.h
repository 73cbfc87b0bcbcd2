#pragma once
// TField: one field of the current row of a table or query, found by name.
// Reads and writes in the system's kinds convert as FieldConvert.h says; a value the field
// cannot take raises a database error that names the table, the field and the value.
#include "platform/db/TableSchema.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace db {

class TDAODataset;

class TField {
 public:
  TField(TDAODataset& owner, int index, TColumnDef def) : owner_(owner), index_(index), def_(std::move(def)) {}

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

  // Only while the row is being edited or appended.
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

  TDAODataset& owner_;
  int index_;
  TColumnDef def_;
};

}  // namespace db
