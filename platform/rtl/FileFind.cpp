/*
 * Lists a folder's entries that match a DOS wildcard pattern. FindFirst reads the whole folder at
 * once, stats and filters each entry, and keeps the matches in the record's pending list in
 * reverse name order. FindNext then moves one entry per call from the back of that list into Name,
 * Size and Attr, so FindFirst must come first. FindClose only drops what is still pending.
 */
#include "platform/rtl/FileFind.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/Paths.h"

namespace rtl {

namespace {
constexpr int kNoMoreFiles = 18;

// Folds ASCII letters only; bytes outside a to z compare as they are.
char Up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

// On a mismatch after a '*', the star swallows one more name character and matching resumes after
// it: "AB.MDB" against "*.MDB" fails at 'A', retries from 'B', then from '.', where the rest
// matches.
bool Match(std::string_view s, std::string_view m) {
  std::size_t si = 0, mi = 0, star = std::string_view::npos, back = 0;
  while (si < s.size()) {
    if (mi < m.size() && (m[mi] == '?' || Up(m[mi]) == Up(s[si]))) {
      ++si, ++mi;
    } else if (mi < m.size() && m[mi] == '*') {
      star = mi++;
      back = si;
    } else if (star != std::string_view::npos) {
      mi = star + 1;
      si = ++back;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') ++mi;
  return mi == m.size();
}
}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (Match(name, mask)) return true;
  // "*.*" and "X*.*" also take names without an extension, as on the original platform.
  if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return Match(name, mask.substr(0, mask.size() - 2));
  return false;
}

int FindFirst(std::string_view path, int attr, TSearchRec& rec) {
  rec = TSearchRec();
  const AnsiString folder = ExtractFilePath(path);
  const AnsiString mask = ExtractFileName(path);
  const std::string host = ToHostPath(folder.empty() ? AnsiString(".") : folder);
  DIR* dir = host.empty() ? nullptr : opendir(host.c_str());
  // An unmapped drive or a folder that cannot be opened reads as no more files.
  if (!dir) return kNoMoreFiles;
  std::vector<TSearchRec> found;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const AnsiString name874 = FromUtf8(name);
    if (!MatchesMask(name874, mask)) continue;
    struct stat st;
    const std::string full = (host.back() == '/' ? host : host + "/") + name;
    if (::stat(full.c_str(), &st) != 0) continue;
    TSearchRec r;
    r.Name = name874;
    r.Size = static_cast<long long>(st.st_size);
    r.Attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
    if (!(st.st_mode & S_IWUSR)) r.Attr |= faReadOnly;
    if (!name.empty() && name[0] == '.') r.Attr |= faHidden;
    if ((r.Attr & faDirectory) && !(attr & faDirectory)) continue;
    found.push_back(std::move(r));
  }
  closedir(dir);
  // Ascending, then reversed, so pending.back() holds the first name and FindNext can take it with
  // a cheap pop from the end.
  std::sort(found.begin(), found.end(), [](const TSearchRec& a, const TSearchRec& b) { return a.Name < b.Name; });
  std::reverse(found.begin(), found.end());
  rec.pending = std::move(found);
  return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
  if (rec.pending.empty()) return kNoMoreFiles;
  TSearchRec next = std::move(rec.pending.back());
  rec.pending.pop_back();
  rec.Name = std::move(next.Name);
  rec.Size = next.Size;
  rec.Attr = next.Attr;
  return 0;
}

void FindClose(TSearchRec& rec) { rec.pending.clear(); }

}  // namespace rtl
