#include "platform/db/FieldKind.h"

#include <array>

namespace db {

namespace {
struct KindInfo {
  TFieldKind kind;
  const char* name;
  TStorage storage;
  const char* words;
};
constexpr std::array<KindInfo, 11> kKinds{{
    {TFieldKind::fkText, "TEXT", TStorage::Text, "text"},
    {TFieldKind::fkMemo, "MEMO", TStorage::Text, "memo"},
    {TFieldKind::fkByte, "BYTE", TStorage::Integer, "byte"},
    {TFieldKind::fkInteger, "INTEGER", TStorage::Integer, "integer"},
    {TFieldKind::fkLong, "LONG", TStorage::Integer, "long integer"},
    {TFieldKind::fkSingle, "SINGLE", TStorage::Real, "single-precision number"},
    {TFieldKind::fkDouble, "DOUBLE", TStorage::Real, "double-precision number"},
    {TFieldKind::fkCurrency, "CURRENCY", TStorage::Integer, "currency"},
    {TFieldKind::fkDateTime, "DATETIME", TStorage::Real, "date-time"},
    {TFieldKind::fkBoolean, "BOOLEAN", TStorage::Integer, "Boolean"},
    {TFieldKind::fkAutoNumber, "AUTONUMBER", TStorage::Integer, "auto-number"},
}};

const KindInfo& Info(TFieldKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }
}  // namespace

TStorage StorageOf(TFieldKind kind) { return Info(kind).storage; }

bool IsTextKind(TFieldKind kind) { return StorageOf(kind) == TStorage::Text; }

bool IsIntegerKind(TFieldKind kind) {
  return StorageOf(kind) == TStorage::Integer && kind != TFieldKind::fkCurrency;
}

const char* KindName(TFieldKind kind) { return Info(kind).name; }

std::optional<TFieldKind> KindFromName(std::string_view name) {
  for (const KindInfo& k : kKinds)
    if (rtl::SameText(name, k.name)) return k.kind;
  return std::nullopt;
}

rtl::AnsiString DescribeKind(TFieldKind kind, int width) {
  if (kind == TFieldKind::fkText) return "text of " + rtl::IntToStr(width) + " characters";
  return Info(kind).words;
}

}  // namespace db
