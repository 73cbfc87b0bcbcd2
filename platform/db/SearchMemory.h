#pragma once
// The answers of one table's searches by key (FindKey, FindNearest), kept while the table stays
// unchanged (its stamp, counting every change by any component or statement) and no other field
// has been read (the dataset's count of fields read): a key looked up again is answered without
// SQLite. The last answer is always kept; others only for searches made a second time, up to
// 16 MB a table, so that a table searched row after row by ever new keys keeps nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Value.h"

namespace db {

class SearchMemory {
 public:
  struct Answer {
    std::optional<std::int64_t> rowid;
    bool eof = false;  // FindNearest past every key: the last row, Eof set
    std::vector<Value> key;
    std::vector<Value> shown;  // the fields read so far, in field order
  };

  // The text that names a search: SEARCH (K: FindKey, N: FindNearest), then each key value
  // added by AddText or AddValue. Valid until the next Start.
  std::string& Start(char search);
  // A tag per value, texts with their length.
  static void AddText(std::string& search, std::string_view text);
  static void AddValue(std::string& search, const Value& value);

  // The answer kept for SEARCH; null when there is none, or when STAMP or WANTED differ from
  // what the answers were kept with (they are then forgotten).
  const Answer* Find(const std::string& search, std::uint64_t stamp, std::uint64_t wanted);
  // After the search's own look-up.
  void Keep(const std::string& search, Answer answer);
  void Forget();

 private:
  std::string searchText_, lastSearch_;
  Answer lastAnswer_;
  std::unordered_map<std::string, Answer> answers_;
  std::vector<std::uint64_t> searched_;  // a bit per hash of the searches made
  std::uint64_t stamp_ = 0, wanted_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace db
