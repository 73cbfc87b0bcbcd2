/*
 * Carries out the platform's file operations: each takes a system path, resolves it with
 * ToHostPath and calls the host system. Rename and delete first ask IsFileInUse, so a file held
 * open elsewhere is left alone. The checks and changes answer false when the host path is empty,
 * as it is for an unmapped drive.
 */
#include "platform/rtl/Files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/CodePage874.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/Paths.h"

namespace rtl {

namespace {
bool StatOf(std::string_view path, struct stat& st) {
  const std::string host = ToHostPath(path);
  return !host.empty() && ::stat(host.c_str(), &st) == 0;
}
}  // namespace

bool FileExists(std::string_view path) {
  struct stat st;
  return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  struct stat st;
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool RenameFile(std::string_view oldPath, std::string_view newPath) {
  const std::string from = ToHostPath(oldPath);
  const std::string to = ToHostPath(newPath);
  if (from.empty() || to.empty()) return false;
  struct stat st;
  // lstat, not stat: a symbolic link is renamed itself, and a dangling one still counts as
  // present.
  if (::lstat(from.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode) && IsFileInUse(from)) return false;
  // ToHostPath ignores letter case, so "x.mdb" and "X.MDB" may resolve to one host path; the new
  // spelling then comes from newPath.
  if (from == to) {
    // The same file: only the letter case of its name may change.
    const std::string caseTarget = ExtractFilePath(from) + ToUtf8(ExtractFileName(newPath));
    return ::rename(from.c_str(), caseTarget.c_str()) == 0;
  }
  // RENAME_NOREPLACE makes the call fail instead of replacing an existing file of the new name.
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool DeleteFile(std::string_view path) {
  const std::string host = ToHostPath(path);
  struct stat st;
  if (host.empty() || ::lstat(host.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  if (IsFileInUse(host)) return false;
  return ::unlink(host.c_str()) == 0;
}

bool CopyFileAccess(std::string_view from, std::string_view to) {
  struct stat source;
  const std::string target = ToHostPath(to);
  if (!StatOf(from, source) || target.empty()) return false;
  // The group first: a change of owner or group may clear the set-id bits.
  (void)::chown(target.c_str(), static_cast<uid_t>(-1), source.st_gid);
  return ::chmod(target.c_str(), source.st_mode & 07777) == 0;
}

bool CreateDir(std::string_view path) {
  const std::string host = ToHostPath(path);
  return !host.empty() && ::mkdir(host.c_str(), 0777) == 0;
}

bool ForceDirectories(std::string_view path) {
  AnsiString p(path);
  while (!p.empty() && IsPathSeparator(p.back())) p.pop_back();
  if (p.empty() || DirectoryExists(p)) return !p.empty();
  const AnsiString parent = ExtractFileDir(p);
  // Recursion stops where the parent no longer shrinks: ExtractFileDir("C:") is "C:" again.
  if (!parent.empty() && parent != p && !ForceDirectories(parent)) return false;
  // DirectoryExists also accepts a folder that appeared between the check above and mkdir.
  return CreateDir(p) || DirectoryExists(p);
}

AnsiString GetCurrentDir() {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return {};
  return FromHostPath(buf);
}

bool SetCurrentDir(std::string_view path) {
  const std::string host = ToHostPath(path);
  return !host.empty() && ::chdir(host.c_str()) == 0;
}

AnsiString StoredFileName(std::string_view path) {
  if (!FileExists(path)) return AnsiString(path);
  const std::string host = ToHostPath(path);
  // The host path's last component carries the spelling found on disk, while the folder part stays
  // as written: "C:\DATA\x.mdb" stored as X.MDB gives "C:\DATA\X.MDB".
  return ExtractFilePath(path) + FromUtf8(host.substr(host.rfind('/') + 1));
}

AnsiString ExpandFileName(std::string_view path) {
  const std::string host = ToHostPath(path);
  return host.empty() ? AnsiString(path) : FromHostPath(host);
}

long long FileSizeOf(std::string_view path) {
  struct stat st;
  if (!StatOf(path, st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace rtl
