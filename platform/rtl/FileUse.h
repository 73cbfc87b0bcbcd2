#pragma once
// "In use": a file held open through the file layer or by the database layer carries
// an advisory lock (flock), seen by every process of ours; a file that SQLite or another
// program has locked (fcntl record locks) is in use too, and so is a file any other process
// of the machine holds open (its descriptors under /proc, as far as this process may read
// them). A file in use cannot be renamed or deleted, as on the original platform.
#include <memory>
#include <string>

namespace rtl {

class FileUseLock {
 public:
  enum class Mode { Shared, Exclusive };

  // Holds the lock until destroyed; nullptr when the file cannot be opened or
  // another holder's lock conflicts (any holder for Exclusive, an exclusive one for Shared).
  static std::unique_ptr<FileUseLock> TryAcquire(const std::string& hostPath, Mode mode);
  ~FileUseLock();
  FileUseLock(const FileUseLock&) = delete;
  FileUseLock& operator=(const FileUseLock&) = delete;

 private:
  explicit FileUseLock(int fd) : fd_(fd) {}
  int fd_;
};

// True when some holder keeps the file open through the file or database layer, holds a
// record lock on any part of it, or another process has it open at all.
bool IsFileInUse(const std::string& hostPath);

}  // namespace rtl
