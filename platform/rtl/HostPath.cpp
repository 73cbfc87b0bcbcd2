/*
 * Turns system paths into host paths and back. The drive table is read once from ORV_DRIVES and
 * may be changed with SetDriveRoot, and a mutex guards each lookup and change. ToHostPath walks a
 * path one component at a time, looking each component up in the folder built so far, so letter
 * case need not match. FromHostPath makes a host path absolute and finds the mapped drive whose
 * root contains it.
 */
#include "platform/rtl/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/Paths.h"

namespace rtl {

namespace {

std::mutex& DriveMutex() {
  static std::mutex m;
  return m;
}

std::map<char, std::string>& Drives() {
  // Parsed on first call only. Items are split at ';', and each must be a letter, '=' and then the
  // folder: "c=/x;bad;DD=/y" maps C to /x alone, and a later item for the same letter wins.
  static std::map<char, std::string>* drives = [] {
    auto* m = new std::map<char, std::string>();
    if (const char* env = std::getenv("ORV_DRIVES")) {
      std::string spec(env);
      std::size_t i = 0;
      // The <= test means the text after the last ';' is read too.
      while (i <= spec.size()) {
        std::size_t j = spec.find(';', i);
        if (j == std::string::npos) j = spec.size();
        const std::string item = spec.substr(i, j - i);
        const auto eq = item.find('=');
        if (eq == 1 && std::isalpha(static_cast<unsigned char>(item[0])))
          (*m)[static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])))] = item.substr(2);
        i = j + 1;
      }
    }
    return m;
  }();
  return *drives;
}

std::string TrimTrailingSlashes(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool Exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The name in `folder` that equals `component` without regard to case, or the component.
std::string MatchComponent(const std::string& folder, const std::string& componentUtf8) {
  const std::string joined = folder.empty() ? componentUtf8 : (folder == "/" ? "/" : folder + "/") + componentUtf8;
  // An exact name wins without reading the folder.
  if (Exists(joined)) return componentUtf8;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return componentUtf8;
  const AnsiString wanted = FromUtf8(componentUtf8);
  std::vector<std::string> matches;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (SameText(FromUtf8(name), wanted)) matches.push_back(name);
  }
  closedir(dir);
  if (matches.empty()) return componentUtf8;
  // Several names may differ in case only; taking the first in byte order makes every call choose
  // the same one.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

// The host folder of the current drive's root: the mapped drive that holds the current
// folder, or the host's root when the current folder lies on none.
std::string CurrentDriveRoot() {
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return "/";
  const AnsiString drive = ExtractFileDrive(FromHostPath(buf));
  const std::string root = drive.empty() ? std::string() : DriveRoot(drive[0]);
  return root.empty() ? "/" : TrimTrailingSlashes(root);
}

}  // namespace

std::string DriveRoot(char drive) {
  std::lock_guard<std::mutex> lock(DriveMutex());
  const auto it = Drives().find(static_cast<char>(std::toupper(static_cast<unsigned char>(drive))));
  return it == Drives().end() ? std::string() : it->second;
}

void SetDriveRoot(char drive, const std::string& hostFolder) {
  std::lock_guard<std::mutex> lock(DriveMutex());
  Drives()[static_cast<char>(std::toupper(static_cast<unsigned char>(drive)))] = TrimTrailingSlashes(hostFolder);
}

std::string ToHostPath(std::string_view path) {
  std::string folder;  // host folder resolved so far; "" means the current folder
  std::string_view rest = path;
  const AnsiString drive = ExtractFileDrive(path);
  if (!drive.empty()) {
    folder = DriveRoot(drive[0]);
    if (folder.empty()) return {};
    folder = TrimTrailingSlashes(folder);
    // Skips "C:", so the rest resolves under the drive's root even without a leading separator.
    rest = path.substr(2);
  } else if (!rest.empty() && rest[0] == '\\') {
    folder = CurrentDriveRoot();
  } else if (!rest.empty() && rest[0] == '/') {
    folder.assign(1, '/');
  }
  std::string out = folder;
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsPathSeparator(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsPathSeparator(rest[j])) ++j;
    if (j == i) break;
    const std::string component = ToUtf8(rest.substr(i, j - i));
    // "." and ".." are left for the host to resolve and are not looked up.
    const std::string resolved = (component == "." || component == "..") ? component : MatchComponent(out, component);
    if (out.empty()) out = resolved;
    else if (out == "/") out += resolved;
    else out += "/" + resolved;
    i = j;
  }
  // An empty path names the current folder.
  if (out.empty()) out.assign(1, '.');
  // A trailing separator is kept: "C:\DATA\" with C mapped to /srv/c gives "/srv/c/DATA/" for a
  // folder stored as DATA.
  if (!rest.empty() && IsPathSeparator(rest.back()) && out.back() != '/') out += '/';
  return out;
}

AnsiString FromHostPath(const std::string& hostPath) {
  std::string absolute = hostPath;
  if (absolute.empty() || absolute[0] != '/') {
    char buf[4096];
    // A relative path is taken against the current folder; if getcwd fails, the path stays as
    // given.
    if (getcwd(buf, sizeof buf)) absolute = std::string(buf) + (absolute.empty() ? "" : "/" + absolute);
  }
  std::lock_guard<std::mutex> lock(DriveMutex());
  // Drives are tried in letter order and the first root holding the path wins; the check on the
  // next character keeps /srv/cc from counting as inside /srv/c.
  for (const auto& [letter, root] : Drives()) {
    if (root.empty()) continue;
    const std::string base = TrimTrailingSlashes(root);
    if (absolute == base || (absolute.size() > base.size() && absolute.compare(0, base.size(), base) == 0 &&
                             absolute[base.size()] == '/')) {
      std::string tail = absolute.substr(base.size());
      std::replace(tail.begin(), tail.end(), '/', '\\');
      // The drive root itself becomes "C:\".
      if (tail.empty()) tail.assign(1, '\\');
      return AnsiString(1, letter) + ":" + FromUtf8(tail);
    }
  }
  return FromUtf8(absolute);
}

}  // namespace rtl
