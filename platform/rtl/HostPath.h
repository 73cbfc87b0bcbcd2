#pragma once
// Where a system path lies on the host.
//
// Drive letters map to host folders through the environment variable ORV_DRIVES,
// for example ORV_DRIVES="C=/srv/dos/c;D=/mnt/d"; a drive that is not mapped holds nothing.
// Every component is looked up without regard to letter case (an exact match wins),
// and 874 names become UTF-8 host names.
#include <string>

#include "platform/rtl/Text.h"

namespace rtl {

// The host folder of a drive letter, "" when unmapped.
std::string DriveRoot(char drive);
// Maps a drive for this process (tests, and programs that lay out their own drives).
void SetDriveRoot(char drive, const std::string& hostFolder);

// The host path (UTF-8) of a system path. Components that do not exist are kept as given,
// so the result also names a file that is about to be created. "" for an unmapped drive.
// As in DOS, a path without a drive that begins with '\' lies at the root of the current
// drive (the host's root when the current folder lies on no mapped drive), and any other path
// without a drive is taken against the current folder; one that begins with '/' is a host path.
std::string ToHostPath(std::string_view path);

// A host path (UTF-8) in the system's form: "C:\..." when it lies on a mapped drive,
// otherwise the host path itself as an 874 text.
AnsiString FromHostPath(const std::string& hostPath);

}  // namespace rtl
