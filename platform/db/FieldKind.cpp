/*
 * Maps each column kind to its schema name and its message words through one table, and gives the
 * whole-number ranges TField uses to refuse integers that do not fit. Info indexes kKinds by the
 * enum's value, so the table's rows must stay in enum order.
 */
#include "platform/db/FieldKind.h"

#include <array>

namespace db {

namespace {
struct KindInfo {
  TFieldKind kind;
  const char* name;
  const char* words;
};
constexpr std::array<KindInfo, 11> kKinds{{
    {TFieldKind::fkText, "TEXT", "text"},
    {TFieldKind::fkMemo, "MEMO", "memo"},
    {TFieldKind::fkByte, "BYTE", "byte"},
    {TFieldKind::fkInteger, "INTEGER", "integer"},
    {TFieldKind::fkLong, "LONG", "long integer"},
    {TFieldKind::fkSingle, "SINGLE", "single-precision number"},
    {TFieldKind::fkDouble, "DOUBLE", "double-precision number"},
    {TFieldKind::fkCurrency, "CURRENCY", "currency"},
    {TFieldKind::fkDateTime, "DATETIME", "date-time"},
    {TFieldKind::fkBoolean, "BOOLEAN", "Boolean"},
    {TFieldKind::fkAutoNumber, "AUTONUMBER", "auto-number"},
}};

// Row i must describe the kind whose enum value is i; adding a kind means adding its row in that
// place and growing the array size.
const KindInfo& Info(TFieldKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }
}  // namespace

bool IsIntegerKind(TFieldKind kind) {
  return StorageOf(kind) == TStorage::Integer && kind != TFieldKind::fkCurrency;
}

TWholeRange WholeRangeOf(TFieldKind kind) {
  switch (kind) {
    case TFieldKind::fkByte: return {0, 255};
    case TFieldKind::fkInteger: return {-32768, 32767};
    case TFieldKind::fkLong:
    case TFieldKind::fkAutoNumber: return {INT32_MIN, INT32_MAX};
    case TFieldKind::fkBoolean: return {0, 1};
    // Currency, text and real kinds get the full int64 range, so TField's range check never
    // refuses them.
    default: return {};
  }
}

const char* KindName(TFieldKind kind) { return Info(kind).name; }

std::optional<TFieldKind> KindFromName(std::string_view name) {
  // Matched without regard to case; an unknown name gives nullopt.
  for (const KindInfo& k : kKinds)
    if (rtl::SameText(name, k.name)) return k.kind;
  return std::nullopt;
}

rtl::AnsiString DescribeKind(TFieldKind kind, int width) {
  // Only fkText shows its width; the other kinds ignore WIDTH.
  if (kind == TFieldKind::fkText) return "text of " + rtl::IntToStr(width) + " characters";
  return Info(kind).words;
}

}  // namespace db
