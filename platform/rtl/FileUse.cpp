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

namespace {

// A record lock (fcntl) on any byte of the file, of any holder but this descriptor: SQLite's
// locks of a transaction, another program's. An open-file-description test also sees the
// record locks this process holds through other descriptors; where the system lacks it, the
// classic test sees those of other processes.
bool HasRecordLock(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;  // to the end of the file and beyond
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &probe) != 0) return false;
  }
  return probe.l_type != F_UNLCK;
}

}  // namespace

bool IsFileInUse(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 || HasRecordLock(fd);
  ::close(fd);
  return inUse;
}

}  // namespace rtl
