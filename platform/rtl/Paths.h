#pragma once
// Path texts in the DOS form ("C:\ORVWIN\DATA2002.MDB") or the host form ("/srv/orvwin/x.mdb").
// Both '\' and '/' separate folders everywhere; ':' ends a drive.
#include "platform/rtl/Text.h"

namespace rtl {

bool IsPathSeparator(char c);

// Everything up to and including the last separator or ':'; "" when there is none.
AnsiString ExtractFilePath(std::string_view path);
// ExtractFilePath without its trailing separator (a drive root keeps it: "C:\").
AnsiString ExtractFileDir(std::string_view path);
// What follows the last separator or ':'.
AnsiString ExtractFileName(std::string_view path);
// The last component from its last '.' on, the dot included; "" when it has no dot.
AnsiString ExtractFileExt(std::string_view path);
// "C:" for a path with a drive letter, "" otherwise.
AnsiString ExtractFileDrive(std::string_view path);
// The path with its extension replaced (ext given with its dot, or "" to remove it).
AnsiString ChangeFileExt(std::string_view path, std::string_view ext);
// Appends '\' unless the path is empty or already ends with a separator or ':'.
AnsiString IncludeTrailingPathDelimiter(std::string_view path);
// The path without the separators it ends with; a root keeps its one ("C:\\", "\\", "/").
AnsiString ExcludeTrailingPathDelimiter(std::string_view path);

}  // namespace rtl
