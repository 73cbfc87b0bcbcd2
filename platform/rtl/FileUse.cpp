#include "platform/rtl/FileUse.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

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

// Whether another process of the machine has the file (device DEV, inode INO) open: its open
// descriptors under /proc. Processes whose descriptors this one may not read are not seen.
bool OpenInAnotherProcess(dev_t dev, ino_t ino) {
  DIR* processes = ::opendir("/proc");
  if (!processes) return false;
  const pid_t self = ::getpid();
  bool open = false;
  while (!open) {
    const dirent* process = ::readdir(processes);
    if (!process) break;
    char* end = nullptr;
    const long pid = std::strtol(process->d_name, &end, 10);
    if (end == process->d_name || *end != '\0' || pid == self) continue;
    const std::string fds = std::string("/proc/") + process->d_name + "/fd";
    DIR* descriptors = ::opendir(fds.c_str());
    if (!descriptors) continue;
    while (const dirent* fd = ::readdir(descriptors)) {
      if (fd->d_name[0] == '.') continue;
      struct stat st;
      if (::stat((fds + "/" + fd->d_name).c_str(), &st) == 0 && st.st_dev == dev && st.st_ino == ino) {
        open = true;
        break;
      }
    }
    ::closedir(descriptors);
  }
  ::closedir(processes);
  return open;
}

}  // namespace

bool IsFileInUse(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  const bool inUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 || HasRecordLock(fd) ||
                     (::fstat(fd, &st) == 0 && OpenInAnotherProcess(st.st_dev, st.st_ino));
  ::close(fd);
  return inUse;
}

}  // namespace rtl
