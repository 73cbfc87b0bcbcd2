/*
 * Keeps an ordered list of texts. TStrings builds adding, case-insensitive search, joining into
 * lines, splitting into lines and copying on top of the few storage methods that TStringList
 * implements over a vector. Each storage change calls Changed. Changed raises OnChange at once,
 * or, while a BeginUpdate is open, only records that a change happened so that the last EndUpdate
 * raises it once.
 */
#include "platform/rtl/StringList.h"

#include "platform/rtl/Exceptions.h"

namespace rtl {

// Appending is an insert at Count, which Insert's bound of Count + 1 accepts.
int TStrings::Add(const AnsiString& s) {
  const int index = Count();
  Insert(index, s);
  return index;
}

int TStrings::IndexOf(std::string_view s) const {
  const int n = Count();
  for (int i = 0; i < n; ++i)
    if (SameText(Get(i), s)) return i;
  return -1;
}

AnsiString TStrings::Text() const {
  AnsiString out;
  const int n = Count();
  for (int i = 0; i < n; ++i) {
    out += Get(i);
    out += "\r\n";
  }
  return out;
}

// A final line ending adds no empty line, so "a\r\nb\r\n" gives "a" and "b", while "a\n\rb" gives
// "a", "" and "b". The whole refill raises OnChange at most once.
void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] != '\r' && text[j] != '\n') ++j;
    Add(AnsiString(text.substr(i, j - i)));
    if (j < text.size() && text[j] == '\r') ++j;
    if (j < text.size() && text[j] == '\n') ++j;
    i = j;
  }
  EndUpdate();
}

void TStrings::Assign(const TStrings& source) {
  // Without this, Clear would empty the source before it is copied.
  if (&source == this) return;
  BeginUpdate();
  Clear();
  for (int i = 0; i < source.Count(); ++i) Add(source.Get(i));
  EndUpdate();
}

void TStrings::BeginUpdate() { ++updateCount_; }

void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0 && changedWhileUpdating_) {
    changedWhileUpdating_ = false;
    Changed();
  }
}

void TStrings::Changed() {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  if (OnChange) OnChange();
}

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) throw EListError(Format("List index out of bounds (%d)", index));
}

AnsiString TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<std::size_t>(index)];
}

void TStringList::Put(int index, const AnsiString& s) {
  CheckIndex(index, Count());
  items_[static_cast<std::size_t>(index)] = s;
  Changed();
}

void TStringList::Insert(int index, const AnsiString& s) {
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, s);
  Changed();
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

}  // namespace rtl
