/*
 * Wraps a POSIX file descriptor for whole-block reads and writes, mapping each failure through
 * InOutCodeOfErrno to an in-out error. While the file is open it holds a shared use lock from
 * FileUseLock. A process-wide hook, set only through SetWriteHookForTesting, can cut down the byte
 * count of every BlockWrite.
 */
#include "platform/rtl/UntypedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/OsError.h"

namespace rtl {

namespace {
// The hook is a function-local static, so every TUntypedFile sees the same one.
std::function<std::size_t(std::size_t)>& WriteHook() {
  static std::function<std::size_t(std::size_t)> hook;
  return hook;
}
}  // namespace

void TUntypedFile::SetWriteHookForTesting(std::function<std::size_t(std::size_t)> hook) { WriteHook() = std::move(hook); }

TUntypedFile::TUntypedFile() = default;

TUntypedFile::~TUntypedFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TUntypedFile::Reset(std::string_view path) {
  Close();
  const std::string host = ToHostPath(path);
  if (host.empty()) RaiseInOutError(3);
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) RaiseInOutError(InOutCodeOfErrno(errno));
  struct stat st;
  // A directory opens read-only without error, so it is rejected here, and its descriptor is
  // closed first.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    RaiseInOutError(5);
  }
  fd_ = fd;
  use_ = FileUseLock::TryAcquire(host, FileUseLock::Mode::Shared);
}

void TUntypedFile::Rewrite(std::string_view path) {
  Close();
  const std::string host = ToHostPath(path);
  if (host.empty()) RaiseInOutError(3);
  // This is checked before opening, because O_TRUNC would empty a file that is still in use.
  if (IsFileInUse(host)) RaiseInOutError(32);
  const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) RaiseInOutError(InOutCodeOfErrno(errno));
  fd_ = fd;
  use_ = FileUseLock::TryAcquire(host, FileUseLock::Mode::Shared);
}

void TUntypedFile::CheckOpen() const {
  if (fd_ < 0) RaiseInOutError(103);
}

long long TUntypedFile::Size() const {
  CheckOpen();
  struct stat st;
  if (::fstat(fd_, &st) != 0) RaiseInOutError(InOutCodeOfErrno(errno));
  return static_cast<long long>(st.st_size);
}

std::size_t TUntypedFile::BlockRead(void* buffer, std::size_t count) {
  CheckOpen();
  std::size_t done = 0;
  // read may return fewer bytes than asked, so it loops; a short total means end of file.
  while (done < count) {
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseInOutError(InOutCodeOfErrno(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::size_t TUntypedFile::BlockWrite(const void* buffer, std::size_t count) {
  CheckOpen();
  if (WriteHook()) count = WriteHook()(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full disk ends the write with the count of bytes already stored, not with an error.
      if (errno == ENOSPC) break;
      RaiseInOutError(InOutCodeOfErrno(errno));
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void TUntypedFile::Close() {
  use_.reset();
  if (fd_ < 0) return;
  const int fd = fd_;
  // fd_ is cleared before close, so a failing close still leaves the object closed and the
  // destructor does not close that number again.
  fd_ = -1;
  if (::close(fd) != 0) RaiseInOutError(InOutCodeOfErrno(errno));
}

}  // namespace rtl
