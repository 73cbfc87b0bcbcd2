/*
 * Builds error texts: printf-style formatting into an AnsiString, and the platform's wording for
 * input/output codes, which RaiseInOutError throws as EInOutError.
 */
#include "platform/rtl/Exceptions.h"

#include <cstdarg>
#include <cstdio>

namespace rtl {

AnsiString Format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  va_copy(copy, args);
  // Measures only, and on a copy: a va_list is spent once read, so the write below needs the
  // original.
  const int n = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  AnsiString out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, pattern, args);
  va_end(args);
  return out;
}

AnsiString InOutErrorText(int errorCode) {
  switch (errorCode) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 32: return "File in use";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 103: return "File not open";
    // Any other code, say 1013, reads "I/O error 1013".
    default: return Format("I/O error %d", errorCode);
  }
}

void RaiseInOutError(int errorCode) { throw EInOutError(InOutErrorText(errorCode), errorCode); }

}  // namespace rtl
