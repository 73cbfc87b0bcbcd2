/*
 * Checks the rtl path helpers against DOS paths, drive-relative paths and host paths, where a
 * backslash and a slash both count as separators. Each row of a table goes through every helper,
 * and the row's path is streamed into the failure message so that a failing case names itself.
 */
#include "platform/rtl/Paths.h"

#include <gtest/gtest.h>

namespace {

// Each row holds a path and what each helper should return for it; an empty field means the helper
// returns an empty string for that path.
TEST(Paths, PartsOfDosAndHostPaths) {
  struct Case {
    const char* path;
    const char *folder, *name, *ext, *drive;
  } cases[] = {
      {"C:\\ORVWIN\\DATA2002.MDB", "C:\\ORVWIN\\", "DATA2002.MDB", ".MDB", "C:"},
      {"C:\\ORVWIN\\DATA.2002", "C:\\ORVWIN\\", "DATA.2002", ".2002", "C:"},
      {"C:\\ORVWIN\\DATA2002", "C:\\ORVWIN\\", "DATA2002", "", "C:"},
      {"C:\\OR.VWIN\\DATA", "C:\\OR.VWIN\\", "DATA", "", "C:"},
      {"C:DATA.MDB", "C:", "DATA.MDB", ".MDB", "C:"},
      {"DATA.MDB", "", "DATA.MDB", ".MDB", ""},
      {"/srv/orvwin/data.mdb", "/srv/orvwin/", "data.mdb", ".mdb", ""},
      {"/srv/orvwin\\STDDB\\BLANK.MDB", "/srv/orvwin\\STDDB\\", "BLANK.MDB", ".MDB", ""},
      {"C:\\ORVWIN\\", "C:\\ORVWIN\\", "", "", "C:"},
      {"", "", "", "", ""},
  };
  // The extension is taken only from the last part: "C:\\OR.VWIN\\DATA" has a dot in its folder
  // but no extension. "C:DATA.MDB" has no separator, so its folder is just the drive "C:".
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(rtl::ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(rtl::ExtractFileExt(c.path), c.ext) << c.path;
    EXPECT_EQ(rtl::ExtractFileDrive(c.path), c.drive) << c.path;
  }
}

TEST(Paths, FolderWithoutTrailingSeparatorAndOtherHelpers) {
  EXPECT_EQ(rtl::ExtractFileDir("C:\\ORVWIN\\A.MDB"), "C:\\ORVWIN");
  // A folder that is a root keeps its separator, so "C:\\A.MDB" gives "C:\\" and "/A.MDB" gives
  // "/", never "C:" or an empty string.
  EXPECT_EQ(rtl::ExtractFileDir("C:\\A.MDB"), "C:\\");
  EXPECT_EQ(rtl::ExtractFileDir("/A.MDB"), "/");
  EXPECT_EQ(rtl::ChangeFileExt("C:\\X\\A.DBF", ".NTX"), "C:\\X\\A.NTX");
  // A name without an extension gets the new one appended instead of having one replaced.
  EXPECT_EQ(rtl::ChangeFileExt("C:\\X\\A", ".NTX"), "C:\\X\\A.NTX");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("C:\\X"), "C:\\X\\");
  EXPECT_EQ(rtl::IncludeTrailingPathDelimiter("/x/"), "/x/");
}

TEST(Paths, TrailingSeparatorsGoButARootKeepsItsOne) {
  // Every trailing separator is removed, so "C:\\DOS\\\\" loses both. A bare root such as "C:\\",
  // "\\" or "/" keeps exactly one, which is why "C:\\\\" gives "C:\\" and "//" gives "/".
  const struct { const char* path; const char* without; } cases[] = {
      {"C:\\DOS\\COMPA\\", "C:\\DOS\\COMPA"}, {"C:\\DOS\\COMPA", "C:\\DOS\\COMPA"},
      {"C:\\DOS\\\\", "C:\\DOS"},             {"/srv/dos/compa/", "/srv/dos/compa"},
      {"C:\\", "C:\\"},                         {"C:\\\\", "C:\\"},
      {"C:/", "C:/"},                             {"C:", "C:"},
      {"\\", "\\"},                             {"/", "/"},
      {"//", "/"},                                {"COMPA\\", "COMPA"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::ExcludeTrailingPathDelimiter(c.path), c.without) << c.path;
  // The doubled separator before the name is dropped too, so the folder reads "C:\\DOS".
  EXPECT_EQ(rtl::ExtractFileDir("C:\\DOS\\\\A.DBF"), "C:\\DOS");
}

}  // namespace
