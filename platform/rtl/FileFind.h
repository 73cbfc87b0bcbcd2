#pragma once
// FindFirst / FindNext over a folder and a pattern with '*' and '?', without regard to letter case.
#include <cstdint>
#include <vector>

#include "platform/rtl/Text.h"

namespace rtl {

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFile = 0x3F;

struct TSearchRec {
  AnsiString Name;  // the entry's name, 874
  long long Size = 0;
  int Attr = 0;
  // The entries still to come.
  std::vector<TSearchRec> pending;
};

// DOS wildcard match: '*' any run, '?' one character; "*.*" also matches names without a dot.
bool MatchesMask(std::string_view name, std::string_view mask);

// Path is a folder followed by a pattern ("C:\ORVWIN\*.MDB"). Entries are given in name order;
// folders only when attr holds faDirectory. 0 when an entry was found, 18 (no more files) otherwise.
int FindFirst(std::string_view path, int attr, TSearchRec& rec);
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

}  // namespace rtl
