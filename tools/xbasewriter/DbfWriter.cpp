/*
 * Writes a dBase table file and, when any field has type M, a memo file beside it. The constructor
 * writes the whole table header before any record. Append lays out each record, writing memo texts
 * first, and AppendRaw writes the record bytes and counts them. Finish writes the optional end
 * marker, then patches the record count into the table header and the next free block into the
 * memo header before closing. Once the file is closed, Finish does nothing, and the destructor
 * calls it while swallowing errors.
 */
#include "tools/xbasewriter/DbfWriter.h"

#include <cstring>
#include <stdexcept>

#include "platform/xbase/engine/LittleEndian.h"

namespace xbase {

namespace {

void WriteAll(std::FILE* f, const void* data, std::size_t n) {
  if (std::fwrite(data, 1, n, f) != n) throw std::runtime_error("write failed");
}

// Writes a count into the header at offset and closes the file.
void CloseWithCount(std::FILE*& f, long offset, std::uint32_t count) {
  // Stores the count little-endian at OFFSET: offset 4 holds the table's record count and offset 0
  // the memo's next free block.
  std::string bytes(4, '\0');
  PutU32(bytes, 0, count);
  std::fseek(f, offset, SEEK_SET);
  WriteAll(f, bytes.data(), 4);
  std::fclose(f);
  // Clearing the handle is what makes a second call to Finish do nothing.
  f = nullptr;
}

}  // namespace

// Right-aligns the value in LENGTH characters with DECIMALS places. A value that needs more room
// becomes all asterisks: 123456 in N 5 0 gives *****. n is the full length snprintf wanted, so the
// same check also catches output cut short by the buffer.
std::string DbfWriter::NumberText(double value, unsigned length, unsigned decimals) {
  char text[512];
  const int n = std::snprintf(text, sizeof text, "%*.*f", static_cast<int>(length), static_cast<int>(decimals), value);
  if (n < 0 || static_cast<unsigned>(n) > length) return std::string(length, '*');
  return std::string(text, static_cast<std::size_t>(n));
}

DbfWriter::DbfWriter(const std::string& hostPath, std::vector<FieldDef> fields, DbfWriteOptions options)
    : fields_(std::move(fields)), options_(options) {
  bool hasMemo = false;
  for (const FieldDef& f : fields_) {
    recordLength_ += f.length;
    hasMemo = hasMemo || f.type == 'M';
  }
  // A version of 0 means the writer chooses 0x83 when a memo field exists and 0x03 otherwise. Any
  // other version is kept as given.
  if (options_.version == 0) options_.version = hasMemo ? 0x83 : 0x03;
  file_ = std::fopen(hostPath.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot create " + hostPath);
  if (hasMemo) {
    std::string memoPath = hostPath;
    const auto dot = memoPath.find_last_of('.');
    memoPath = (dot == std::string::npos ? memoPath : memoPath.substr(0, dot)) +
               (dot != std::string::npos && memoPath[dot + 1] == 'd' ? ".dbt" : ".DBT");
    memo_ = std::fopen(memoPath.c_str(), "wb");
    if (!memo_) throw std::runtime_error("cannot create " + memoPath);
    // The memo file starts with one 512-byte block of zeros, whose first four bytes Finish later
    // overwrites.
    std::string header(512, '\0');
    WriteAll(memo_, header.data(), header.size());
  }
  // A 32-byte table header, one 32-byte descriptor per field and one terminator byte: 3 fields
  // give 32 + 96 + 1 = 129 bytes.
  const unsigned headerLength = 32 + 32 * static_cast<unsigned>(fields_.size()) + 1;
  std::string header(headerLength, '\0');
  header[0] = static_cast<char>(options_.version);
  // The year is stored as its offset from 1900 in a single byte.
  header[1] = static_cast<char>(options_.year - 1900);
  header[2] = static_cast<char>(options_.month);
  header[3] = static_cast<char>(options_.day);
  PutU16(header, 8, headerLength);
  PutU16(header, 10, recordLength_);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldDef& f = fields_[i];
    const std::size_t at = 32 + 32 * i;
    // Names are cut at 10 bytes. The rest of the name area stays zero, so every name ends with a
    // zero byte.
    std::memcpy(&header[at], f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    header[at + 11] = f.type;
    // C fields store their length as 16 bits across the length and decimals bytes, so they may be
    // longer than 255: length 300 stores 0x2C and then 0x01. Other types get one length byte and
    // one decimals byte.
    if (f.type == 'C') {
      header[at + 16] = static_cast<char>(f.length & 0xFF);
      header[at + 17] = static_cast<char>(f.length >> 8);
    } else {
      header[at + 16] = static_cast<char>(f.length);
      header[at + 17] = static_cast<char>(f.decimals);
    }
  }
  header[headerLength - 1] = 0x0D;
  WriteAll(file_, header.data(), header.size());
}

DbfWriter::~DbfWriter() {
  try {
    Finish();
  } catch (...) {
  }
}

std::uint32_t DbfWriter::WriteMemo(std::string_view text) {
  const std::uint32_t block = nextMemoBlock_;
  std::string data(text);
  data += "\x1A\x1A";
  // Adds two 0x1A bytes after the text and pads with zeros to whole 512-byte blocks: 600 bytes of
  // text become 602, padded to 1024, which is two blocks. Returns the first block, which Append
  // writes into the record.
  data.resize((data.size() + 511) / 512 * 512, '\0');
  WriteAll(memo_, data.data(), data.size());
  nextMemoBlock_ += static_cast<std::uint32_t>(data.size() / 512);
  return block;
}

void DbfWriter::Append(const std::vector<std::string>& values, bool deleted) {
  if (values.size() != fields_.size()) throw std::runtime_error("wrong number of values");
  // The record starts as all blanks, so short values and empty ones leave spaces.
  record_.assign(recordLength_, ' ');
  record_[0] = deleted ? '*' : ' ';
  std::size_t at = 1;
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const FieldDef& f = fields_[i];
    std::string v = values[i];
    // Writes a memo to the memo file first and puts its block number, as decimal text, in the
    // field. An empty memo writes nothing and leaves the field blank.
    if (f.type == 'M') v = v.empty() ? std::string() : std::to_string(WriteMemo(v));
    // Checked after the memo step, so for M fields it is the block number that must fit.
    if (v.size() > f.length) throw std::runtime_error("value too long for field " + f.name + ": " + v);
    // N, F and memo block numbers are right-aligned. All other values are left-aligned with blank
    // padding.
    const bool rightAligned = f.type == 'N' || f.type == 'F' || f.type == 'M';
    std::memcpy(&record_[at + (rightAligned ? f.length - v.size() : 0)], v.data(), v.size());
    at += f.length;
  }
  AppendRaw(record_);
}

void DbfWriter::AppendRaw(std::string_view record) {
  // The record must be exactly recordLength_ bytes, including the leading deletion flag byte that
  // the caller supplies.
  if (record.size() != recordLength_) throw std::runtime_error("record of the wrong length");
  WriteAll(file_, record.data(), record.size());
  ++count_;
}

void DbfWriter::Finish() {
  if (!file_) return;
  // The end marker is written only when the options ask for it, and always before the count is
  // patched and the file closed.
  if (options_.endMarker) WriteAll(file_, "\x1A", 1);
  CloseWithCount(file_, 4, count_);
  if (memo_) CloseWithCount(memo_, 0, nextMemoBlock_);
}

}  // namespace xbase
