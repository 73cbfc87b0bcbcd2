#include "platform/db/DBEngine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"
#include "platform/rtl/PendingWork.h"

namespace db {

namespace {

// The compaction's copy is named "<destination>~compact-XXXXXX" (mkstemp's six letters and
// digits); SQLite may leave "-journal" beside it.
const char* const kCopyMark = "~compact-";

bool IsCompactionCopyName(std::string name) {
  const std::string journal = "-journal";
  if (name.size() > journal.size() && name.compare(name.size() - journal.size(), journal.size(), journal) == 0)
    name.resize(name.size() - journal.size());
  const std::size_t mark = name.rfind(kCopyMark);
  if (mark == std::string::npos || mark == 0 || name.size() != mark + std::strlen(kCopyMark) + 6) return false;
  for (std::size_t i = name.size() - 6; i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// Removes the compaction copies in FOLDER that no program holds: what a compaction killed
// part way left. Nothing else in the folder is touched.
void RemoveStaleCopies(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file(error) || !IsCompactionCopyName(name)) continue;
    // A journal goes with its copy: while that is in use, both stay.
    std::string copy = entry.path().string();
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "-journal") == 0) copy.resize(copy.size() - 8);
    if (rtl::IsFileInUse(copy) || rtl::IsFileInUse(entry.path().string())) continue;
    std::filesystem::remove(entry.path(), error);
  }
}

std::string CanonicalPath(const std::string& hostPath) {
  char* real = ::realpath(hostPath.c_str(), nullptr);
  if (!real) return hostPath;
  std::string out = real;
  std::free(real);
  return out;
}

}  // namespace

TDBEngine& TDBEngine::Instance() {
  static TDBEngine engine;
  return engine;
}

TDBEngine::TDBEngine() : pendingWork_(rtl::AddPendingWork([this] { CommitPending(); })) {}

TDBEngine::~TDBEngine() {
  rtl::RemovePendingWork(pendingWork_);
  // The program's end has committed through its message loop; this is for whatever a
  // program without one left, and no one is left to be told of a failure.
  try {
    CommitPending();
  } catch (const rtl::Exception&) {
  }
}

std::shared_ptr<Connection> TDBEngine::Connect(const std::string& hostPath, const rtl::AnsiString& displayName,
                                               bool readOnly) {
  const std::string key = CanonicalPath(hostPath);
  auto it = open_.find({key, readOnly});
  if (it != open_.end())
    if (std::shared_ptr<Connection> c = it->second.lock()) return c;
  auto connection = std::make_shared<Connection>(key, displayName, readOnly);
  for (auto it = open_.begin(); it != open_.end();) it = it->second.expired() ? open_.erase(it) : std::next(it);
  open_[{key, readOnly}] = connection;
  return connection;
}

std::shared_ptr<Connection> TDBEngine::FindWritable(const std::string& hostPath) {
  auto it = open_.find({CanonicalPath(hostPath), false});
  return it == open_.end() ? nullptr : it->second.lock();
}

void TDBEngine::CommitPending() {
  std::vector<std::shared_ptr<Connection>> live;
  for (auto& [key, weak] : open_)
    if (auto c = weak.lock()) live.push_back(std::move(c));
  std::exception_ptr first;
  for (auto& c : live) {
    try {
      c->Flush();
    } catch (const rtl::Exception&) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

bool TDBEngine::DeleteDatabase(const rtl::AnsiString& name) {
  const std::string host = rtl::ToHostPath(name);
  if (!rtl::DeleteFile(name)) return false;
  std::remove((host + "-journal").c_str());
  return true;
}

void TDBEngine::CompactDatabase(const rtl::AnsiString& source, const rtl::AnsiString& destination,
                                const rtl::AnsiString&, int, const rtl::AnsiString&) {
  const std::string sourcePath = rtl::ToHostPath(source);
  const std::string destinationPath = rtl::ToHostPath(destination);
  auto fail = [&](const rtl::AnsiString& why) {
    throw rtl::EDatabaseError("Cannot compact " + source + " into " + destination + ": " + why);
  };
  if (!rtl::FileExists(source)) fail("the file " + source + " does not exist");
  if (rtl::FileExists(destination) || rtl::DirectoryExists(destination)) fail("the file " + destination + " exists already");
  std::unique_ptr<rtl::FileUseLock> lock = rtl::FileUseLock::TryAcquire(sourcePath, rtl::FileUseLock::Mode::Exclusive);
  if (!lock) fail("the file " + source + " is in use");
  // VACUUM INTO reads every page and rebuilds every index: a damaged file fails it. The source
  // is opened for writing, though only read: SQLite leaves a read-only file's column checks out
  // of its layout, which keeps VACUUM INTO from moving whole tables and makes it several
  // times slower. The exclusive lock above keeps everyone else out meanwhile.
  std::unique_ptr<Connection> opened;
  try {
    opened = std::make_unique<Connection>(sourcePath, source, false);
  } catch (const rtl::EDatabaseError& e) {
    fail(e.Message());
  }
  Connection& connection = *opened;
  // A small cache: every page passes once, so a large one only costs time.
  connection.Exec("PRAGMA cache_size = -2000");
  // VACUUM INTO writes its copy with the source's sync setting: without syncs of its own, as
  // the copy is worth nothing until it is forced to the disk below, whole.
  connection.Exec("PRAGMA synchronous = OFF");
  // The copy is written under a name of its own beside the destination and takes the
  // destination's name only when it is complete and on the disk: a program killed meanwhile
  // leaves no part of a database under that name. Copies an earlier program left that way
  // go first; ours is held in use (locked) until it has its name.
  RemoveStaleCopies(std::filesystem::path(destinationPath).parent_path().string());
  std::string partial = destinationPath + kCopyMark + "XXXXXX";
  const int fd = ::mkstemp(partial.data());
  if (fd < 0) fail("the file " + destination + " cannot be created");
  ::flock(fd, LOCK_EX | LOCK_NB);
  auto discard = [&] {
    std::remove(partial.c_str());
    std::remove((partial + "-journal").c_str());
    ::close(fd);
  };
  // The compacted file keeps the source's access (its mode, and its group where we may set it).
  rtl::CopyFileAccess(source, rtl::FromHostPath(partial));
  Statement vacuum(connection, "VACUUM INTO ?1");
  vacuum.BindUtf8(1, partial);
  try {
    vacuum.Step();
  } catch (const rtl::EDatabaseError& e) {
    // Whatever the failed copy left is no database; nor is its journal anything to keep:
    // SQLite would roll it back into the next file of that name.
    discard();
    fail(e.Message());
  }
  // The destination's name is taken only while no file has it.
  if (::fsync(fd) != 0 || ::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, destinationPath.c_str(), RENAME_NOREPLACE) != 0) {
    discard();
    fail("the copy cannot be written to the disk as " + destination);
  }
  ::close(fd);
  const int folder = ::open(std::filesystem::path(destinationPath).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace db
