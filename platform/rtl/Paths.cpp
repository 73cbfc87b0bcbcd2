/*
 * Splits and joins path texts at their last '\', '/' or ':', working on the text alone and never
 * touching the disk.
 */
#include "platform/rtl/Paths.h"

namespace rtl {

namespace {
// Index just after the last separator or ':' (0 when none).
std::size_t NameStart(std::string_view path) {
  const auto p = path.find_last_of("\\/:");
  return p == std::string_view::npos ? 0 : p + 1;
}
}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

AnsiString ExtractFilePath(std::string_view path) { return AnsiString(path.substr(0, NameStart(path))); }

AnsiString ExtractFileDir(std::string_view path) { return ExcludeTrailingPathDelimiter(ExtractFilePath(path)); }

AnsiString ExtractFileName(std::string_view path) { return AnsiString(path.substr(NameStart(path))); }

AnsiString ExtractFileExt(std::string_view path) {
  const std::string_view name = path.substr(NameStart(path));
  const auto dot = name.rfind('.');
  // Only the last component is searched: "C:\A.B\FILE" has no extension, and "x.tar.gz" gives
  // ".gz".
  return dot == std::string_view::npos ? AnsiString() : AnsiString(name.substr(dot));
}

AnsiString ExtractFileDrive(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') {
    const char c = path[0];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return AnsiString(path.substr(0, 2));
  }
  return {};
}

AnsiString ChangeFileExt(std::string_view path, std::string_view ext) {
  const AnsiString old = ExtractFileExt(path);
  // "DATA.MDB" with ".LDB" gives "DATA.LDB"; "README" with ".TXT" gives "README.TXT".
  return AnsiString(path.substr(0, path.size() - old.size())) + AnsiString(ext);
}

AnsiString IncludeTrailingPathDelimiter(std::string_view path) {
  AnsiString p(path);
  // No '\' is added after a bare drive: "C:" stays "C:".
  if (!p.empty() && !IsPathSeparator(p.back()) && p.back() != ':') p += '\\';
  return p;
}

AnsiString ExcludeTrailingPathDelimiter(std::string_view path) {
  // What a root keeps: the drive and one separator, or the one separator of the host root.
  const std::size_t root = ExtractFileDrive(path).size() + 1;
  while (path.size() > root && IsPathSeparator(path.back())) path.remove_suffix(1);
  return AnsiString(path);
}

}  // namespace rtl
