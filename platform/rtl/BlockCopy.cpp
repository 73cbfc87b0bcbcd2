/*
 * Copies one file into another block by block, raising an in/out error when a write falls short.
 */
#include "platform/rtl/BlockCopy.h"

#include "platform/rtl/Exceptions.h"

namespace rtl {

void CopyBlocks(TUntypedFile& from, TUntypedFile& to, const std::function<void(long long copied)>& afterBlock) {
  constexpr int kDiskFull = 101;
  char buffer[kCopyBlockSize];
  long long copied = 0;
  std::size_t read = 0;
  // The loop ends only after a zero-byte read, which is still written and reported once.
  do {
    read = from.BlockRead(buffer, sizeof buffer);
    if (to.BlockWrite(buffer, read) < read) RaiseInOutError(kDiskFull);
    copied += static_cast<long long>(read);
    if (afterBlock) afterBlock(copied);
  } while (read > 0);
}

}  // namespace rtl
