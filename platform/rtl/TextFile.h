#pragma once
// A text file read line by line: lines end with CR LF (a lone CR or LF also ends one),
// and character 26 (Ctrl-Z) ends the file, as DOS programs wrote them.
#include <memory>
#include <string>

#include "platform/rtl/Text.h"

namespace rtl {

class FileUseLock;

class TTextFile {
 public:
  TTextFile();
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // EInOutError when the file cannot be opened or read.
  void Reset(std::string_view path);
  bool Eof() const;
  // The next line without its ending; "" at the end.
  AnsiString ReadLn();
  void Close();

 private:
  std::string content_;
  std::size_t position_ = 0;
  bool open_ = false;
  std::unique_ptr<FileUseLock> use_;
};

}  // namespace rtl
