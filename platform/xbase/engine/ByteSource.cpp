/*
 * Implements ByteSource's checked reads over two backends: a host file read with pread, and a
 * private copy of bytes held in memory. ReadAt checks the range against the size fixed when the
 * source was made, then steps a process-wide countdown shared by every source before calling the
 * backend's ReadRaw. A short read or an injected failure both become EInOutError with code 100,
 * while OpenFileSource maps failures to open to codes 2, 5 or 100.
 */
#include "platform/xbase/engine/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/rtl/Exceptions.h"

namespace xbase {

namespace {

// Shared by every source on every thread; 0 means no failure is set.
std::atomic<long> readsUntilFailure{0};

bool InjectedFailure() {
  long left = readsUntilFailure.load();
  while (left > 0) {
    // Each read takes the count down by one while it is positive, and the read that takes it from
    // 1 to 0 fails: after FailNthReadForTesting(3) the third read fails and later reads succeed. A
    // lost race reloads left, so each reader takes exactly one step.
    if (readsUntilFailure.compare_exchange_weak(left, left - 1)) return left == 1;
  }
  return false;
}

class FileSource final : public ByteSource {
 public:
  FileSource(int fd, rtl::AnsiString name, std::uint64_t size) : ByteSource(std::move(name), size), fd_(fd) {}
  ~FileSource() override { ::close(fd_); }

 protected:
  std::size_t ReadRaw(std::uint64_t offset, void* buffer, std::size_t count) override {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < count) {
      // pread reads at an explicit offset, leaving no file position to share. EINTR is retried;
      // end of file or any other error stops the loop with the short count, which ReadAt reports
      // as a read error.
      const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  int fd_;
};

class MemorySource final : public ByteSource {
 public:
  // bytes_ is a std::string, so the caller's buffer need not outlive the source.
  MemorySource(std::string_view bytes, rtl::AnsiString name) : ByteSource(std::move(name), bytes.size()), bytes_(bytes) {}

 protected:
  std::size_t ReadRaw(std::uint64_t offset, void* buffer, std::size_t count) override {
    // ReadAt has already checked the range against the size, which is bytes_.size().
    std::memcpy(buffer, bytes_.data() + offset, count);
    return count;
  }

 private:
  std::string bytes_;
};

}  // namespace

void ByteSource::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  // Subtracting instead of adding cannot overflow: size 100, offset 90, count 20 gives 20 > 10 and
  // raises.
  if (offset > size_ || count > size_ - offset)
    throw rtl::EInOutError(rtl::Format("Read past the end of %s: %zu bytes at offset %llu of a %llu-byte file",
                                       name_.c_str(), count, static_cast<unsigned long long>(offset),
                                       static_cast<unsigned long long>(size_)),
                           100);
  // Only reads that pass the range check count down the injected failure.
  if (InjectedFailure() || ReadRaw(offset, buffer, count) != count)
    throw rtl::EInOutError(rtl::Format("Read error in %s at offset %llu", name_.c_str(),
                                       static_cast<unsigned long long>(offset)),
                           100);
}

std::unique_ptr<ByteSource> OpenFileSource(const std::string& hostPath, const rtl::AnsiString& name) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Missing file or path gives code 2, no permission 5, anything else 100.
    const int code = errno == ENOENT || errno == ENOTDIR ? 2 : (errno == EACCES ? 5 : 100);
    throw rtl::EInOutError(rtl::Format("Cannot open %s: %s", name.c_str(), std::strerror(errno)), code);
  }
  struct stat st {};
  // A directory or device opens fine but is refused; the descriptor is closed here because no
  // FileSource owns it yet.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw rtl::EInOutError(rtl::Format("Cannot open %s: not a file", name.c_str()), 2);
  }
  // The size is taken once, so bytes added to the file later stay out of range.
  return std::make_unique<FileSource>(fd, name, static_cast<std::uint64_t>(st.st_size));
}

std::unique_ptr<ByteSource> OpenMemorySource(std::string_view bytes, const rtl::AnsiString& name) {
  return std::make_unique<MemorySource>(bytes, name);
}

void FailNthReadForTesting(long n) { readsUntilFailure.store(n < 0 ? 0 : n); }
long ReadsLeftForTesting() { return readsUntilFailure.load(); }

}  // namespace xbase
