// The parent of the DOS data folder, as typed.
#include <gtest/gtest.h>

#include "transfer/DosFolder.h"

namespace {

TEST(DosFolder, ParentFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\ORV45C\\DATASMPL", "C:\\ORV45C"}, {"C:\\", "C:"}, {"DATA", ""}, {"\\DATA", ""}, {"A\\B\\", "A"},
      {"C:\\DOS\\ORVDOS\\COMPA\\", "C:\\DOS\\ORVDOS"}, {"C:\\ORV45C\\\\", "C:"}};
  for (const auto& [folder, parent] : cases) EXPECT_EQ(GetDosParentDir(folder), parent) << folder;
}

}  // namespace
