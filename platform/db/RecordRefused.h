#pragma once
// The refusal of one row at its post: its key exists already, a text is too wide, a required
// field has no value, a number is out of range, a value is of the wrong kind. The row is not
// stored and nothing else has changed, so the caller may cancel it and go on. Every other
// failure of a post (the file cannot be written, a commit failed, the table is closed) is a
// plain EDatabaseError.
#include "platform/rtl/Exceptions.h"

namespace db {

class ERecordRefused : public rtl::EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

}  // namespace db
