/*
 * Checks the rtl string list for bounds errors, case-insensitive lookup, splitting and joining of
 * text, and change notices that are held back while an update is open.
 */
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "tests/support/ExpectError.h"

namespace {

// Get and Delete accept only 0 to Count-1. Insert also accepts Count itself, which appends: with
// two items, index 2 works and index 3 raises. The error message carries the bad index.
TEST(StringList, IndexOutsideTheListRaisesWithTheIndex) {
  rtl::TStringList list{"a", "b"};
  EXPECT_EQ(MessageOf<rtl::EListError>([&] { list.Get(5); }), "List index out of bounds (5)");
  EXPECT_THROW(list.Get(-1), rtl::EListError);
  EXPECT_THROW(list.Delete(2), rtl::EListError);
  EXPECT_THROW(list.Insert(3, "x"), rtl::EListError);
  list.Insert(2, "c");
  EXPECT_EQ(list.Get(2), "c");
}

TEST(StringList, AddInsertDeleteIndexOf) {
  rtl::TStringList list;
  EXPECT_EQ(list.Add("CONFIG.MDB"), 0);
  list.Add("DATA2002.MDB");
  // The list becomes A.MDB, CONFIG.MDB, DATA2002.MDB, and Delete(1) takes out CONFIG.MDB. That is
  // why the lookup for it below returns -1, while the lower-case DATA2002 name still finds index
  // 1.
  list.Insert(0, "A.MDB");
  list.Delete(1);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf("data2002.mdb"), 1);
  EXPECT_EQ(list.IndexOf("CONFIG.MDB"), -1);
}

TEST(StringList, TextJoinsAndSplitsLines) {
  rtl::TStringList list;
  // A CR LF pair and a lone LF each end one line, and the lone CR after "c" ends another, so
  // "c\r\r\nd" gives "c", "" and "d". Text then ends every line, the last one included, with CR
  // LF.
  list.SetText("a\r\nb\nc\r\r\nd");
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list.Get(3), "");
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\n\r\nd\r\n");
}

// Outside an update each Add fires OnChange once. Between BeginUpdate and EndUpdate the two Adds
// fire nothing, and EndUpdate fires one notice for both.
TEST(StringList, ChangeNoticesWaitForTheEndOfAnUpdate) {
  rtl::TStringList list;
  int notices = 0;
  list.OnChange = [&] { ++notices; };
  list.Add("x");
  EXPECT_EQ(notices, 1);
  list.BeginUpdate();
  list.Add("y");
  list.Add("z");
  EXPECT_EQ(notices, 1);
  list.EndUpdate();
  EXPECT_EQ(notices, 2);
  rtl::TStringList copy;
  copy.Assign(list);
  EXPECT_EQ(copy.Text(), list.Text());
}

}  // namespace
