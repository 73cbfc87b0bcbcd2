/*
 * Maps host errno values to the platform's input/output codes; any errno without its own code
 * becomes 1000 plus the value.
 */
#include "platform/rtl/OsError.h"

#include <cerrno>

namespace rtl {

int InOutCodeOfErrno(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return 5;
    case EBUSY:
    case ETXTBSY: return 32;
    case ENOSPC: return 101;
    default: return 1000 + err;
  }
}

}  // namespace rtl
