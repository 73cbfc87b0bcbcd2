#pragma once
// A file of raw bytes moved in blocks, with the counts of bytes actually transferred.
// Every failing operation raises EInOutError; a write that the disk cuts short is no error.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/rtl/Text.h"

namespace rtl {

class FileUseLock;

class TUntypedFile {
 public:
  TUntypedFile();
  ~TUntypedFile();
  TUntypedFile(const TUntypedFile&) = delete;
  TUntypedFile& operator=(const TUntypedFile&) = delete;

  // Opens an existing file for reading.
  void Reset(std::string_view path);
  // Creates the file for writing; an existing file of that name is replaced.
  void Rewrite(std::string_view path);
  bool IsOpen() const { return fd_ >= 0; }

  long long Size() const;
  // Bytes read, 0 at the end.
  std::size_t BlockRead(void* buffer, std::size_t count);
  // Bytes written; fewer than asked when the disk is full.
  std::size_t BlockWrite(const void* buffer, std::size_t count);
  void Close();

  // Tests can shorten writes: the hook gets the count asked and returns the count to store.
  static void SetWriteHookForTesting(std::function<std::size_t(std::size_t)> hook);

 private:
  void CheckOpen() const;
  int fd_ = -1;
  std::unique_ptr<FileUseLock> use_;
};

}  // namespace rtl
