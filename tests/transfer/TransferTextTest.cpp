// The text helpers of the settings and the table rules.
#include <gtest/gtest.h>

#include <vector>

#include "transfer/TransferText.h"

using rtl::AnsiString;

namespace {

// SplitText appends its pieces after whatever the list already holds. "kept" must stay at index 0,
// so the pieces are read from index 1. Empty pieces are kept: "A;;B" gives three items with an
// empty middle, and an empty text gives one empty item, not none. Spaces around a piece are not
// trimmed.
TEST(TransferText, SplitTextKeepsEveryItem) {
  const std::pair<const char*, std::vector<AnsiString>> cases[] = {
      {"A;B", {"A", "B"}}, {"A;;B", {"A", "", "B"}}, {"A;", {"A", ""}},
      {";", {"", ""}},     {"", {""}},               {" A ; B", {" A ", " B"}},
  };
  for (const auto& [text, items] : cases) {
    rtl::TStringList list;
    list.Add("kept");
    SplitText(text, ";", list);
    std::vector<AnsiString> got;
    for (int i = 1; i < list.Count(); ++i) got.push_back(list.Get(i));
    EXPECT_EQ(list.Get(0), "kept");
    EXPECT_EQ(got, items) << text;
  }
}

// The text is scanned from the left, so "a%%%b" splits at the first "%%" and leaves "%b". An empty
// separator splits nothing and yields the whole text as the only item.
TEST(TransferText, SplitTextOnLongerAndEmptySeparators) {
  const std::tuple<const char*, const char*, std::vector<AnsiString>> cases[] = {
      {"10%%5", "%%", {"10", "5"}}, {"a%%%b", "%%", {"a", "%b"}}, {"a;b", "", {"a;b"}}, {"", "", {""}},
  };
  for (const auto& [text, separator, items] : cases) {
    rtl::TStringList list;
    SplitText(text, separator, list);
    std::vector<AnsiString> got;
    for (int i = 0; i < list.Count(); ++i) got.push_back(list.Get(i));
    EXPECT_EQ(got, items) << text << " by " << separator;
  }
}

// RightText gives the last COUNT characters. A count at or past the length gives the whole text,
// and a count of zero or below gives an empty text, even on an empty input.
TEST(TransferText, RightText) {
  struct Case {
    const char* text;
    int count;
    const char* expected;
  } cases[] = {{"ABC", 1, "C"}, {"ABC", 2, "BC"}, {"ABC", 3, "ABC"}, {"ABC", 5, "ABC"},
               {"ABC", 0, ""},  {"ABC", -1, ""},  {"", 0, ""},       {"", 3, ""}};
  for (const Case& c : cases) EXPECT_EQ(RightText(c.text, c.count), c.expected) << c.text << " " << c.count;
}

}  // namespace
