#pragma once
// A dBase memo file (.DBT) in 512-byte blocks. A dBase III memo runs from its first block to
// the first 0x1A byte (or the end of the file); a dBase IV memo block starts with
// FF FF 08 00 and the length of the memo.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/rtl/Text.h"
#include "platform/xbase/engine/ByteSource.h"

namespace xbase {

class MemoFile {
 public:
  static constexpr unsigned kBlockSize = 512;
  explicit MemoFile(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

  const rtl::AnsiString& Name() const { return source_->Name(); }

  // The memo that starts at block; where names the field and record for the error texts.
  rtl::AnsiString Read(std::uint32_t block, const rtl::AnsiString& where);

 private:
  std::unique_ptr<ByteSource> source_;
};

// The block number held by a memo field's 10 bytes: blanks (or 0) mean no memo. False when
// the bytes are not a block number.
bool ParseMemoPointer(std::string_view raw, std::uint32_t& block);

}  // namespace xbase
