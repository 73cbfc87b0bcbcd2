#pragma once
// The one way the engine reads files: whole ranges at an offset, never outside the file.
// Every read passes ReadAt, so tests can make the Nth read fail.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Text.h"

namespace xbase {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // The file's name as the system gave it; every error names it.
  const rtl::AnsiString& Name() const { return name_; }
  std::uint64_t Size() const { return size_; }

  // Reads exactly count bytes at offset. EInOutError (code 100) when the range does not lie
  // inside the file, or when the read itself fails.
  void ReadAt(std::uint64_t offset, void* buffer, std::size_t count);

 protected:
  ByteSource(rtl::AnsiString name, std::uint64_t size) : name_(std::move(name)), size_(size) {}
  // Bytes actually read; fewer only on failure.
  virtual std::size_t ReadRaw(std::uint64_t offset, void* buffer, std::size_t count) = 0;

 private:
  rtl::AnsiString name_;
  std::uint64_t size_;
};

// Opens a host file for reading; EInOutError naming the file when it cannot be opened.
std::unique_ptr<ByteSource> OpenFileSource(const std::string& hostPath, const rtl::AnsiString& name);
// A copy of the bytes held in memory (fuzzing, tests).
std::unique_ptr<ByteSource> OpenMemorySource(std::string_view bytes, const rtl::AnsiString& name);

// Tests: the Nth read from now fails (1 = the next one); 0 switches the failure off.
void FailNthReadForTesting(long n);
// Tests: the reads still to come before that failure (0 once it has happened, or none is set):
// with a failure set far ahead, what it has gone down by counts the reads made.
long ReadsLeftForTesting();

}  // namespace xbase
