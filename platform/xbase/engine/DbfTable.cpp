#include "platform/xbase/engine/DbfTable.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/engine/LittleEndian.h"

namespace xbase {

namespace {

constexpr unsigned kFileHeaderSize = 32;
constexpr unsigned kDescriptorSize = 32;
constexpr std::size_t kReadAheadBytes = 64 * 1024;

// dBase III (0x03, 0x83 with memo), dBase IV (0x04, 0x8B, 0x7B, 0xCB, 0x43, 0x63, 0xE5) and
// FoxBASE (0xF5, 0xFB): all keep the dBase III header and record layout.
bool KnownVersion(std::uint8_t v) {
  switch (v) {
    case 0x03: case 0x04: case 0x05: case 0x43: case 0x63: case 0x7B:
    case 0x83: case 0x8B: case 0xCB: case 0xE5: case 0xF5: case 0xFB:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Damaged(const rtl::AnsiString& name, const rtl::AnsiString& what) {
  throw rtl::EDatabaseError(name + " is damaged: " + what);
}

}  // namespace

DbfTable::DbfTable(std::unique_ptr<ByteSource> source) : source_(std::move(source)) { ReadHeader(); }

void DbfTable::ReadHeader() {
  const rtl::AnsiString& name = source_->Name();
  const std::uint64_t size = source_->Size();
  if (size < kFileHeaderSize)
    throw rtl::EDatabaseError(rtl::Format("%s is not a dBase table: %llu bytes is too short for its header",
                                          name.c_str(), static_cast<unsigned long long>(size)));
  std::uint8_t head[kFileHeaderSize];
  source_->ReadAt(0, head, sizeof head);
  version_ = head[0];
  if (!KnownVersion(version_))
    throw rtl::EDatabaseError(rtl::Format("%s is not a dBase III or IV table (version byte 0x%02X)", name.c_str(), version_));
  updateYy_ = head[1];
  updateMm_ = head[2];
  updateDd_ = head[3];
  headerRecordCount_ = ReadU32(head + 4);
  headerLength_ = ReadU16(head + 8);
  recordLength_ = ReadU16(head + 10);

  if (headerLength_ < kFileHeaderSize + kDescriptorSize)
    Damaged(name, rtl::Format("header length %u is too short for one field", headerLength_));
  if (headerLength_ > size)
    Damaged(name, rtl::Format("header length %u is past the end of the %llu-byte file", headerLength_,
                              static_cast<unsigned long long>(size)));

  // Field descriptors end at 0x0D (some writers end them with a zero byte); a descriptor
  // that would cross the header length ends them as well.
  std::vector<std::uint8_t> header(headerLength_);
  source_->ReadAt(0, header.data(), header.size());
  unsigned offset = 1;
  for (unsigned pos = kFileHeaderSize; pos + kDescriptorSize <= headerLength_; pos += kDescriptorSize) {
    const std::uint8_t* d = header.data() + pos;
    if (d[0] == 0x0D || d[0] == 0x00) break;
    DbfField f;
    const auto nameEnd = std::find(d, d + 11, 0);
    f.name.assign(reinterpret_cast<const char*>(d), static_cast<std::size_t>(nameEnd - d));
    const unsigned number = static_cast<unsigned>(fields_.size() + 1);
    if (rtl::Trim(f.name).empty()) Damaged(name, rtl::Format("field %u has no name", number));
    f.type = static_cast<char>(d[11]);
    f.length = d[16];
    f.decimals = d[17];
    // Clipper keeps the high byte of a long character field's length in the decimals byte.
    if (f.type == 'C') {
      f.length += 256u * f.decimals;
      f.decimals = 0;
    }
    const char* what = nullptr;
    if (f.length == 0) what = "has length 0";
    else if (f.type == 'D' && f.length != 8) what = "is a date field whose length is not 8";
    else if (f.type == 'L' && f.length != 1) what = "is a logical field whose length is not 1";
    else if (f.type == 'M' && f.length != 10) what = "is a memo field whose length is not 10";
    else if ((f.type == 'N' || f.type == 'F') && (f.length > 32 || f.decimals >= f.length))
      what = "is a numeric field whose length and decimals do not fit";
    if (what)
      Damaged(name, rtl::Format("field %s (%c, length %u, decimals %u) %s", f.name.c_str(), f.type, f.length,
                                f.decimals, what));
    f.offset = offset;
    offset += f.length;
    fields_.push_back(std::move(f));
  }
  if (fields_.empty()) Damaged(name, "the header describes no fields");
  if (offset != recordLength_)
    Damaged(name, rtl::Format("record length %u does not fit the fields, which need %u bytes", recordLength_, offset));

  // The record count: the header's count when the file holds that many records. A file cut
  // short holds fewer: the whole records it holds are read, and reaching their end raises.
  // More whole records than the header counts are kept too (a program stopped before it
  // updated the header), unless an end-of-file byte stands where the header's count ends.
  const std::uint64_t whole = (size - headerLength_) / recordLength_;
  if (whole < headerRecordCount_) {
    recordCount_ = static_cast<std::uint32_t>(whole);
  } else if (whole > headerRecordCount_) {
    std::uint8_t marker = 0;
    source_->ReadAt(headerLength_ + std::uint64_t{headerRecordCount_} * recordLength_, &marker, 1);
    recordCount_ = marker == 0x1A ? headerRecordCount_
                                  : static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, UINT32_MAX - 1));
  } else {
    recordCount_ = headerRecordCount_;
  }
}

bool DbfTable::HasMemoFields() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const DbfField& f) { return f.type == 'M'; });
}

void DbfTable::RaiseCutShort() const {
  const std::uint64_t size = source_->Size();
  Damaged(Name(), rtl::Format("the file is cut short: its header counts %u records of %u bytes, the %llu-byte file "
                              "holds %u whole records; records %u to %u are missing",
                              headerRecordCount_, recordLength_, static_cast<unsigned long long>(size), recordCount_,
                              recordCount_ + 1, headerRecordCount_));
}

const std::uint8_t* DbfTable::Record(std::uint32_t recno, bool readAhead) {
  if (recno == 0 || recno > recordCount_) {
    if (recno > recordCount_ && recno <= headerRecordCount_) RaiseCutShort();
    throw rtl::EDatabaseError(
        rtl::Format("Record %u does not exist in %s, which holds %u records", recno, Name().c_str(), recordCount_));
  }
  if (blockFirst_ != 0 && recno >= blockFirst_ && recno < blockFirst_ + blockCount_)
    return block_.data() + std::size_t{recno - blockFirst_} * recordLength_;
  std::uint32_t count = 1;
  if (readAhead) {
    count = static_cast<std::uint32_t>(std::max<std::size_t>(1, kReadAheadBytes / recordLength_));
    count = std::min(count, recordCount_ - recno + 1);
  }
  block_.resize(std::size_t{count} * recordLength_);
  blockFirst_ = 0;
  source_->ReadAt(headerLength_ + std::uint64_t{recno - 1} * recordLength_, block_.data(), block_.size());
  blockFirst_ = recno;
  blockCount_ = count;
  return block_.data();
}

}  // namespace xbase
