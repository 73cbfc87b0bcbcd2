#pragma once
// One field value as the database layer holds it: null, a whole number, a floating-point
// number or an 874 text. Which one a field holds follows the storage of its kind.
#include <cstdint>
#include <variant>

#include "platform/rtl/Text.h"

namespace db {

using Value = std::variant<std::monostate, std::int64_t, double, rtl::AnsiString>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace db
