#pragma once
// The file functions of the platform, on system paths (see HostPath.h).
#include "platform/rtl/Text.h"

namespace rtl {

// A file (not a folder) of that name exists.
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// False when the old file is missing or in use, or a file of the new name exists.
// A change of letter case alone is allowed.
bool RenameFile(std::string_view oldPath, std::string_view newPath);
// False when the file is missing, a folder or in use.
bool DeleteFile(std::string_view path);
// Gives the file TO the permission bits of the file FROM, and FROM's group where this process
// may set it: a file made in place of another keeps its access. False when the bits could not
// be given.
bool CopyFileAccess(std::string_view from, std::string_view to);
bool CreateDir(std::string_view path);
// Creates every missing folder of the path.
bool ForceDirectories(std::string_view path);

// In the system's form ("C:\ORVWIN" on a mapped drive).
AnsiString GetCurrentDir();
bool SetCurrentDir(std::string_view path);

// The path with its file name spelt as the file found for it (letter case ignored) is named
// on disk; the path unchanged when no such file exists.
AnsiString StoredFileName(std::string_view path);
// The full path in the system's one form: "C:\..." on a mapped drive, else the host path
// (a path on a drive that is not mapped stays as given).
AnsiString ExpandFileName(std::string_view path);

// Size in bytes, -1 when the file does not exist.
long long FileSizeOf(std::string_view path);

}  // namespace rtl
