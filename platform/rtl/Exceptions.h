#pragma once
// The error kinds of the platform, each carrying the text that is shown to the user.
#include <stdexcept>
#include <string>

#include "platform/rtl/Text.h"

namespace rtl {

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : message_(std::move(message)) {}
  const AnsiString& Message() const { return message_; }
  // A handler may add to the text before it raises the error on.
  void SetMessage(AnsiString message) { message_ = std::move(message); }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  AnsiString message_;
};

// A text or value that cannot be converted ("'abc' is not a valid integer value").
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file operation that failed; ErrorCode follows the platform's numbering
// (2 file not found, 3 path not found, 5 access denied, 32 file in use, 100 read past end, 101 disk full).
class EInOutError : public Exception {
 public:
  EInOutError(AnsiString message, int errorCode) : Exception(std::move(message)), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// "List index out of bounds (5)".
class EListError : public Exception {
 public:
  using Exception::Exception;
};

// A value outside the range of its type ("Range check error").
class ERangeError : public Exception {
 public:
  using Exception::Exception;
};

// "Floating point division by zero".
class EZeroDivide : public Exception {
 public:
  using Exception::Exception;
};

// Raised by the platform to leave an operation silently.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};

// printf-style formatting of a message.
AnsiString Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The platform's text for an input/output error code, and the error itself.
AnsiString InOutErrorText(int errorCode);
[[noreturn]] void RaiseInOutError(int errorCode);

}  // namespace rtl
