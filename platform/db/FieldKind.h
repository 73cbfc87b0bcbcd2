#pragma once
// The kinds of column a company database holds, and how each is stored in SQLite.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/rtl/Text.h"

namespace db {

enum class TFieldKind {
  fkText,        // text of a declared width
  fkMemo,        // long text
  fkByte,        // 0 .. 255
  fkInteger,     // 16-bit
  fkLong,        // 32-bit
  fkSingle,      // single-precision number
  fkDouble,      // double-precision number
  fkCurrency,    // 64-bit integer scaled by 10 000
  fkDateTime,    // days from 30 December 1899, fraction the time of day
  fkBoolean,     // 0 or 1
  fkAutoNumber,  // 32-bit, given by the database to a new row
};

enum class TStorage { Text, Integer, Real };

inline TStorage StorageOf(TFieldKind kind) {
  switch (kind) {
    case TFieldKind::fkText:
    case TFieldKind::fkMemo: return TStorage::Text;
    case TFieldKind::fkSingle:
    case TFieldKind::fkDouble:
    case TFieldKind::fkDateTime: return TStorage::Real;
    default: return TStorage::Integer;
  }
}
inline bool IsTextKind(TFieldKind kind) { return StorageOf(kind) == TStorage::Text; }
bool IsIntegerKind(TFieldKind kind);  // byte, integer, long, auto-number, Boolean
// The whole numbers a column of KIND takes: those of its range for byte, integer, long,
// auto-number and Boolean; any for the other kinds.
struct TWholeRange {
  std::int64_t low = INT64_MIN, high = INT64_MAX;
};
TWholeRange WholeRangeOf(TFieldKind kind);

// The words of the schema text and of our bookkeeping: "TEXT", "MEMO", "BYTE", "INTEGER",
// "LONG", "SINGLE", "DOUBLE", "CURRENCY", "DATETIME", "BOOLEAN", "AUTONUMBER".
const char* KindName(TFieldKind kind);
std::optional<TFieldKind> KindFromName(std::string_view name);

// Plain words for messages: "text of 10 characters", "long integer", "memo".
rtl::AnsiString DescribeKind(TFieldKind kind, int width);

}  // namespace db
