/*
 * A test-only SQLite VFS that wraps the default one to count, fail, or kill the process at, writes
 * and syncs of files under a chosen folder. Install registers it once as the default; each open
 * file is a SeamFile header followed by the real VFS's file, and SeamOpen opens the real file in
 * that trailing space and picks a method table of the real file's version. Every method forwards
 * to the real file except xWrite and xSync, which consult Fails first. Arm resets the shared state
 * that the public functions set.
 */
#include "platform/db/WriteFailureSeam.h"

#include <sqlite3.h>

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace db {

namespace {

// nth is the first watched write or sync to fail in the seen count, count how many fail in a row,
// code the result written back, and seen counts every watched write and sync.
struct SeamState {
  bool failing = false;
  int nth = INT_MAX;
  int count = INT_MAX;
  int code = SQLITE_FULL;
  std::string folder;  // with a trailing '/'; empty: every file
  int seen = 0;
  int killAt = 0;  // 0: never
};

SeamState& State() {
  static SeamState state;
  return state;
}

// Set once by Install; non-null means the layer is registered.
sqlite3_vfs* g_real = nullptr;

// A file of the layer: our header, then the real VFS's file.
struct SeamFile {
  // base comes first so SQLite's sqlite3_file pointer can be treated as a SeamFile; the real file
  // starts sizeof(SeamFile) bytes in, which szOsFile reserves.
  sqlite3_file base;
  const char* name;  // SQLite keeps it until the file is closed; null for a temporary file
  sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

SeamFile* Of(sqlite3_file* f) { return reinterpret_cast<SeamFile*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f)->Real(); }

// True when this write of a watched file is to fail.
bool Fails(sqlite3_file* f) {
  SeamState& s = State();
  const char* name = Of(f)->name;
  // With a folder set, only files whose name starts with it are watched; files without a name are
  // not counted.
  if (!s.folder.empty() && (!name || std::strncmp(name, s.folder.c_str(), s.folder.size()) != 0)) return false;
  ++s.seen;
  if (s.seen == s.killAt) ::kill(::getpid(), SIGKILL);
  // With nth 3 and count 2, the writes seen as 3 and 4 fail, and 5 passes since 5 - 3 is not below
  // 2.
  return s.failing && s.seen >= s.nth && s.seen - s.nth < s.count;
}

int SeamClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int SeamRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int SeamWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  if (Fails(f)) return State().code;
  return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int SeamTruncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int SeamSync(sqlite3_file* f, int flags) {
  // SQLITE_FULL is passed through, and any other chosen code is reported as a sync I/O error.
  if (Fails(f)) return State().code == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_FSYNC;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int SeamFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int SeamLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int SeamUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int SeamCheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int SeamFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SeamSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int SeamDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int SeamShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int SeamShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void SeamShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int SeamShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int SeamFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int SeamUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

// One table per version of the real file's methods: SQLite calls a method only when the
// table's version offers it.
const sqlite3_io_methods* MethodsFor(int version) {
  // The tables are built once; version 1 leaves the shared-memory and fetch methods empty, version
  // 2 adds shared memory, version 3 adds fetch, and other versions are clamped into 1 to 3.
  static sqlite3_io_methods tables[3];
  static bool made = false;
  if (!made) {
    for (int v = 1; v <= 3; ++v) {
      sqlite3_io_methods& m = tables[v - 1];
      m = {};
      m.iVersion = v;
      m.xClose = SeamClose;
      m.xRead = SeamRead;
      m.xWrite = SeamWrite;
      m.xTruncate = SeamTruncate;
      m.xSync = SeamSync;
      m.xFileSize = SeamFileSize;
      m.xLock = SeamLock;
      m.xUnlock = SeamUnlock;
      m.xCheckReservedLock = SeamCheckReservedLock;
      m.xFileControl = SeamFileControl;
      m.xSectorSize = SeamSectorSize;
      m.xDeviceCharacteristics = SeamDeviceCharacteristics;
      if (v >= 2) {
        m.xShmMap = SeamShmMap;
        m.xShmLock = SeamShmLock;
        m.xShmBarrier = SeamShmBarrier;
        m.xShmUnmap = SeamShmUnmap;
      }
      if (v >= 3) {
        m.xFetch = SeamFetch;
        m.xUnfetch = SeamUnfetch;
      }
    }
    made = true;
  }
  return &tables[(version < 1 ? 1 : version > 3 ? 3 : version) - 1];
}

int SeamOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  SeamFile* file = Of(f);
  file->name = name;
  // Left null unless the real open sets its own methods, so SQLite calls no close on a file that
  // never opened.
  file->base.pMethods = nullptr;
  const int rc = g_real->xOpen(g_real, name, file->Real(), flags, outFlags);
  if (file->Real()->pMethods) file->base.pMethods = MethodsFor(file->Real()->pMethods->iVersion);
  return rc;
}

int SeamDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int SeamAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int SeamFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_real->xFullPathname(g_real, name, size, out);
}
void* SeamDlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void SeamDlError(sqlite3_vfs*, int size, char* out) { g_real->xDlError(g_real, size, out); }
void (*SeamDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void SeamDlClose(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int SeamRandomness(sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); }
int SeamSleep(sqlite3_vfs*, int micros) { return g_real->xSleep(g_real, micros); }
int SeamCurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int SeamGetLastError(sqlite3_vfs*, int size, char* out) { return g_real->xGetLastError(g_real, size, out); }
int SeamCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }
int SeamSetSystemCall(sqlite3_vfs*, const char* name, sqlite3_syscall_ptr call) {
  return g_real->xSetSystemCall(g_real, name, call);
}
sqlite3_syscall_ptr SeamGetSystemCall(sqlite3_vfs*, const char* name) { return g_real->xGetSystemCall(g_real, name); }
const char* SeamNextSystemCall(sqlite3_vfs*, const char* name) { return g_real->xNextSystemCall(g_real, name); }

// Puts the layer under every connection opened from now on.
void Install() {
  static sqlite3_vfs seam;
  if (g_real) return;
  sqlite3_initialize();
  sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
  // The copy below takes every field up to xNextSystemCall, which only a version 3 VFS has.
  if (!real || real->iVersion < 3) throw std::logic_error("the write failure seam needs a VFS of version 3");
  g_real = real;
  seam = *real;
  // Each open file reserves room for the SeamFile header plus the real VFS's own file.
  seam.szOsFile = static_cast<int>(sizeof(SeamFile)) + real->szOsFile;
  seam.zName = "orv_write_failure_seam";
  seam.pNext = nullptr;
  seam.pAppData = nullptr;
  seam.xOpen = SeamOpen;
  seam.xDelete = SeamDelete;
  seam.xAccess = SeamAccess;
  seam.xFullPathname = SeamFullPathname;
  seam.xDlOpen = SeamDlOpen;
  seam.xDlError = SeamDlError;
  seam.xDlSym = SeamDlSym;
  seam.xDlClose = SeamDlClose;
  seam.xRandomness = SeamRandomness;
  seam.xSleep = SeamSleep;
  seam.xCurrentTime = SeamCurrentTime;
  seam.xGetLastError = SeamGetLastError;
  seam.xCurrentTimeInt64 = SeamCurrentTimeInt64;
  seam.xSetSystemCall = SeamSetSystemCall;
  seam.xGetSystemCall = SeamGetSystemCall;
  seam.xNextSystemCall = SeamNextSystemCall;
  // Registered as the default, so connections opened from now on that name no VFS go through it.
  sqlite3_vfs_register(&seam, 1);
}

void Arm(bool failing, int nth, int count, int code, const std::string& folder) {
  Install();
  SeamState& s = State();
  s.failing = failing;
  s.nth = nth;
  s.count = count;
  s.code = code;
  // Arming restarts the count and clears any kill point before the new folder is set.
  s.seen = 0;
  s.killAt = 0;
  s.folder.clear();
  if (folder.empty()) return;
  // The folder is resolved so its prefix matches the full paths SQLite opens; if resolving fails
  // the text is used as given.
  char* real = ::realpath(folder.c_str(), nullptr);
  s.folder = real ? real : folder;
  std::free(real);
  // The trailing '/' keeps "/tmp/a" from matching files in "/tmp/ab".
  if (s.folder.back() != '/') s.folder += '/';
}

}  // namespace

void FailWritesForTesting(int nth, int sqliteCode, const std::string& folder, int count) {
  Arm(true, nth, count, sqliteCode, folder);
}

// Counts watched writes and syncs only: nothing fails and no kill point is set.
void CountWritesForTesting(const std::string& folder) { Arm(false, INT_MAX, 0, SQLITE_OK, folder); }

void KillAtWriteForTesting(int nth, const std::string& folder) {
  Arm(false, INT_MAX, 0, SQLITE_OK, folder);
  // The nth watched write or sync kills the process at once, so nothing after that point reaches
  // the file.
  State().killAt = nth;
}

void StopFailingWritesForTesting() {
  // seen is kept so WritesSeenForTesting still reports it, and with the folder cleared every
  // file's writes are counted from now on.
  SeamState& s = State();
  s.failing = false;
  s.killAt = 0;
  s.folder.clear();
}

int WritesSeenForTesting() { return State().seen; }

}  // namespace db
