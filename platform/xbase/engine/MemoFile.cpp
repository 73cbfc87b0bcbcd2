/*
 * Turns a memo field's pointer text into a block number and reads the memo at that block. Read
 * gets the first block in one read; when it starts with the dBase IV marker the stated length is
 * read after the 8-byte prefix, otherwise blocks are gathered until a 0x1A byte or the end of the
 * file.
 */
#include "platform/xbase/engine/MemoFile.h"

#include <cstring>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/engine/LittleEndian.h"

namespace xbase {

bool ParseMemoPointer(std::string_view raw, std::uint32_t& block) {
  std::size_t i = 0;
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\0')) ++i;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < raw.size() && raw[i] >= '0' && raw[i] <= '9'; ++i, ++digits) {
    value = value * 10 + static_cast<unsigned>(raw[i] - '0');
    // Checked after each digit, so ten nines are refused rather than wrapped.
    if (value > UINT32_MAX) return false;
  }
  while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\0')) ++i;
  // Anything between digits fails: "4 2" is not a block number.
  if (i != raw.size()) return false;
  // A field of blanks has no digits and gives block 0, no memo.
  block = digits == 0 ? 0 : static_cast<std::uint32_t>(value);
  return true;
}

rtl::AnsiString MemoFile::Read(std::uint32_t block, const rtl::AnsiString& where) {
  const std::uint64_t size = source_->Size();
  const std::uint64_t start = std::uint64_t{block} * kBlockSize;
  if (block == 0 || start >= size)
    throw rtl::EDatabaseError(rtl::Format("%s is damaged: memo block %u of %s lies outside the %llu-byte file",
                                          Name().c_str(), block, where.c_str(), static_cast<unsigned long long>(size)));
  std::uint8_t chunk[kBlockSize];
  // The last block may be short when the file ends inside it.
  std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size - start));
  source_->ReadAt(start, chunk, got);

  if (got >= 8 && chunk[0] == 0xFF && chunk[1] == 0xFF && chunk[2] == 0x08 && chunk[3] == 0x00) {
    const std::uint32_t length = ReadU32(chunk + 4);
    // The length counts the 8-byte prefix; got >= 8 keeps size - start - 8 from wrapping.
    if (length < 8 || length - 8 > size - start - 8)
      throw rtl::EDatabaseError(rtl::Format("%s is damaged: the memo at block %u of %s claims %u bytes, past the end of the file",
                                            Name().c_str(), block, where.c_str(), length));
    rtl::AnsiString text(length - 8, '\0');
    if (!text.empty()) source_->ReadAt(start + 8, text.data(), text.size());
    return text;
  }

  rtl::AnsiString text;
  std::uint64_t pos = start;
  for (;;) {
    const void* end = std::memchr(chunk, 0x1A, got);
    if (end) {
      text.append(reinterpret_cast<const char*>(chunk), static_cast<const std::uint8_t*>(end) - chunk);
      return text;
    }
    text.append(reinterpret_cast<const char*>(chunk), got);
    pos += got;
    // No 0x1A before the end of the file: the rest of the file is the memo.
    if (pos >= size) return text;
    got = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, size - pos));
    source_->ReadAt(pos, chunk, got);
  }
}

}  // namespace xbase
