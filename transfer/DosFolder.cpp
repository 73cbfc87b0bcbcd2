/*
 * Strips trailing separators, then cuts at the last backslash; a name with no backslash, such as
 * DATA, gives empty.
 */
#include "transfer/DosFolder.h"

#include "platform/rtl/Paths.h"

using rtl::AnsiString;

AnsiString GetDosParentDir(const AnsiString& dosFolder) {
  const AnsiString folder = rtl::ExcludeTrailingPathDelimiter(dosFolder);
  const std::size_t lastBackslash = folder.rfind('\\');
  if (lastBackslash == AnsiString::npos) return "";
  return folder.substr(0, lastBackslash);
}
