/*
 * Loads a whole text file into memory on Reset, cut at the first character 26, and hands it out
 * line by line from a read position. Eof and ReadLn raise an in-out error unless Reset succeeded
 * and no Close followed it.
 */
#include "platform/rtl/TextFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/UntypedFile.h"

namespace rtl {

TTextFile::TTextFile() = default;
TTextFile::~TTextFile() = default;

void TTextFile::Reset(std::string_view path) {
  // Drops any earlier content and lock first, so an open that fails leaves the object closed.
  Close();
  TUntypedFile file;
  file.Reset(path);
  std::string content;
  char buffer[65536];
  while (const std::size_t n = file.BlockRead(buffer, sizeof buffer)) content.append(buffer, n);
  file.Close();
  const auto eof = content.find('\x1A');
  if (eof != std::string::npos) content.resize(eof);
  content_ = std::move(content);
  position_ = 0;
  open_ = true;
  use_ = FileUseLock::TryAcquire(ToHostPath(path), FileUseLock::Mode::Shared);
}

bool TTextFile::Eof() const {
  if (!open_) RaiseInOutError(103);
  return position_ >= content_.size();
}

AnsiString TTextFile::ReadLn() {
  if (!open_) RaiseInOutError(103);
  std::size_t end = position_;
  while (end < content_.size() && content_[end] != '\r' && content_[end] != '\n') ++end;
  AnsiString line = content_.substr(position_, end - position_);
  if (end < content_.size() && content_[end] == '\r') ++end;
  // At the end, end equals position_, so the result is "" and the position stays where it is.
  if (end < content_.size() && content_[end] == '\n') ++end;
  position_ = end;
  return line;
}

void TTextFile::Close() {
  use_.reset();
  content_.clear();
  position_ = 0;
  open_ = false;
}

}  // namespace rtl
