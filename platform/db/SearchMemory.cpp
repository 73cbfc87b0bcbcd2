#include "platform/db/SearchMemory.h"

#include <functional>

namespace db {

namespace {

// The memory of one table's search answers: enough for the few fields of some fifty thousand
// items; past it no more are taken in.
constexpr std::size_t kAnswerBytes = 16 << 20;
// The searches made once, as bits of their hashes.
constexpr std::size_t kSearchedBits = 1 << 20;

std::size_t BytesOf(const Value& v) {
  const auto* t = std::get_if<rtl::AnsiString>(&v);
  return sizeof(Value) + (t && t->capacity() > 15 ? t->capacity() : 0);
}

}  // namespace

std::string& SearchMemory::Start(char search) {
  searchText_.assign(1, search);
  return searchText_;
}

void SearchMemory::AddText(std::string& search, std::string_view text) {
  search += 't';
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  search.append(reinterpret_cast<const char*>(&n), sizeof n);
  search += text;
}

void SearchMemory::AddValue(std::string& search, const Value& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    search += 'i';
    search.append(reinterpret_cast<const char*>(i), sizeof *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    search += 'd';
    search.append(reinterpret_cast<const char*>(d), sizeof *d);
  } else if (const auto* t = std::get_if<rtl::AnsiString>(&value)) {
    AddText(search, *t);
  } else {
    search += 'n';
  }
}

const SearchMemory::Answer* SearchMemory::Find(const std::string& search, std::uint64_t stamp, std::uint64_t wanted) {
  if (stamp != stamp_ || wanted != wanted_) {
    Forget();
    stamp_ = stamp;
    wanted_ = wanted;
    return nullptr;
  }
  if (search == lastSearch_) return &lastAnswer_;
  const auto it = answers_.find(search);
  return it == answers_.end() ? nullptr : &it->second;
}

void SearchMemory::Forget() {
  lastSearch_.clear();
  answers_.clear();
  bytes_ = 0;
}

void SearchMemory::Keep(const std::string& search, Answer answer) {
  std::size_t bytes = search.size() + sizeof(Answer) + 64;
  for (const Value& v : answer.key) bytes += BytesOf(v);
  for (const Value& v : answer.shown) bytes += BytesOf(v);
  // Kept beyond the last answer only when the search was made before.
  if (searched_.empty()) searched_.assign(kSearchedBits / 64, 0);
  const std::size_t bit = std::hash<std::string>()(search) % kSearchedBits;
  std::uint64_t& word = searched_[bit / 64];
  const std::uint64_t mask = std::uint64_t{1} << (bit % 64);
  if ((word & mask) && bytes_ + bytes <= kAnswerBytes) {
    bytes_ += bytes;
    answers_.insert_or_assign(search, answer);
  }
  word |= mask;
  lastSearch_ = search;
  lastAnswer_ = std::move(answer);
}

}  // namespace db
