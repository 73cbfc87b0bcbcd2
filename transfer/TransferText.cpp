/*
 * Splits text on a separator and takes the tail of a text, both by character offsets.
 */
#include "transfer/TransferText.h"

using rtl::AnsiString;

void SplitText(const AnsiString& text, const AnsiString& separator, rtl::TStrings& list) {
  std::size_t start = 0;
  if (!separator.empty())
    for (std::size_t at; (at = text.find(separator, start)) != AnsiString::npos; start = at + separator.size())
      list.Add(text.substr(start, at - start));
  // The remainder is always added, so "A,,B" on "," gives "A", "", "B", and "A," gives "A" and an
  // empty last item.
  list.Add(text.substr(start));
}

AnsiString RightText(const AnsiString& text, int count) {
  if (count <= 0) return {};
  if (static_cast<std::size_t>(count) >= text.size()) return text;
  return text.substr(text.size() - static_cast<std::size_t>(count));
}
