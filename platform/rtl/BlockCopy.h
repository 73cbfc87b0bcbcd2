#pragma once
// The copy of a whole file as the programs make it: through one buffer of 2048 bytes.
#include <functional>

#include "platform/rtl/UntypedFile.h"

namespace rtl {

inline constexpr std::size_t kCopyBlockSize = 2048;

// Reads FROM to its end and writes every block read to TO, the last, empty read included.
// A block the disk stores only in part raises EInOutError 101 ("Disk full"): a copy cut short
// must never stand as a complete file. AFTERBLOCK, when given, is told the bytes copied so far
// after each block written, and once more after the final empty read.
void CopyBlocks(TUntypedFile& from, TUntypedFile& to, const std::function<void(long long copied)>& afterBlock = {});

}  // namespace rtl
