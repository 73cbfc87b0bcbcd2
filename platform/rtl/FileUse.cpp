#include "platform/rtl/FileUse.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace rtl {

std::unique_ptr<FileUseLock> FileUseLock::TryAcquire(const std::string& hostPath, Mode mode) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileUseLock>(new FileUseLock(fd));
}

FileUseLock::~FileUseLock() { ::close(fd_); }

bool IsFileInUse(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return inUse;
}

}  // namespace rtl
