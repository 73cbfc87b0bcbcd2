/*
 * Manages the connection to one database file. The name, Exclusive and ReadOnly settings can
 * change only while disconnected. Connecting resolves the host path, takes a shared or exclusive
 * file-use lock, and only then asks the engine for a connection. Disconnecting closes the
 * registered datasets, then gives up the connection and the lock while the connection completes
 * its work. Other components reach the connection only through Link. GetTableNames and
 * CheckIsDatabase open and close a connection around their own work.
 */
#include "platform/db/DAODatabase.h"

#include "platform/db/CommitSync.h"
#include "platform/db/DBEngine.h"
#include "platform/db/Dataset.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"

namespace db {

namespace {

// True when the last component of a system path has a dot.
bool HasExtension(const rtl::AnsiString& name) {
  // Backslash and colon count as separators as well as the slash, so in "C:\DIR.X\DATA" the dot
  // comes before the last separator and the name has no extension.
  const std::size_t slash = name.find_last_of("\\/:");
  const std::size_t dot = name.rfind('.');
  return dot != rtl::AnsiString::npos && (slash == rtl::AnsiString::npos || dot > slash);
}

}  // namespace

TDAODatabase::~TDAODatabase() {
  // An exception leaving a destructor would end the program, so disconnect errors are dropped
  // here.
  try {
    SetConnected(false);
  } catch (const rtl::Exception&) {
  }
  // Datasets that outlive the database are detached from it.
  for (TDAODataset* d : datasets_) d->database_ = nullptr;
}

void TDAODatabase::SetDatabaseName(const rtl::AnsiString& name) {
  if (name == databaseName_) return;
  if (Connected()) throw rtl::EDatabaseError("Cannot change the name of a connected database (" + databaseName_ + ")");
  databaseName_ = name;
}

void TDAODatabase::SetExclusive(bool exclusive) {
  if (exclusive == exclusive_) return;
  if (Connected()) throw rtl::EDatabaseError("Cannot change Exclusive of a connected database (" + databaseName_ + ")");
  exclusive_ = exclusive;
}

void TDAODatabase::SetReadOnly(bool readOnly) {
  if (readOnly == readOnly_) return;
  if (Connected()) throw rtl::EDatabaseError("Cannot change ReadOnly of a connected database (" + databaseName_ + ")");
  readOnly_ = readOnly;
}

std::string TDAODatabase::HostFileName() const {
  // A name whose last dot is part of the file name itself ("DATA.2002", left when the
  // run strips ".MDB" from "DATA.2002.MDB") still means the .MDB file when only that exists.
  const bool asGiven = HasExtension(databaseName_) &&
                       (rtl::FileExists(databaseName_) || !rtl::FileExists(databaseName_ + ".MDB"));
  // "DATA" becomes "DATA.MDB"; "DATA.2002" stays as given when that file exists or when
  // "DATA.2002.MDB" does not.
  return rtl::ToHostPath(asGiven ? databaseName_ : databaseName_ + ".MDB");
}

void TDAODatabase::SetConnected(bool connected) {
  if (connected == Connected()) return;
  if (!connected) {
    // The loop runs over a copy, so it stays valid if closing a dataset changes datasets_.
    for (TDAODataset* d : std::vector<TDAODataset*>(datasets_)) d->Close();
    // The file stays in use until its last changes are saved (or reported lost).
    std::unique_ptr<rtl::FileUseLock> lock = std::move(useLock_);
    std::shared_ptr<Connection> connection = std::move(connection_);
    // Both members are already empty, so the database counts as disconnected even if Complete
    // raises. The connection local is destroyed before the lock local, so the lock outlives the
    // connection.
    connection->Complete();
    return;
  }
  if (databaseName_.empty()) throw rtl::EDatabaseError("No database name given");
  const std::string host = HostFileName();
  if (host.empty() || !rtl::FileExists(rtl::FromHostPath(host)))
    throw rtl::EDatabaseError("Database " + databaseName_ + ": the file does not exist");
  // The lock comes before the connection; a failure here leaves the database disconnected.
  useLock_ = rtl::FileUseLock::TryAcquire(
      host, exclusive_ ? rtl::FileUseLock::Mode::Exclusive : rtl::FileUseLock::Mode::Shared);
  if (!useLock_)
    throw rtl::EDatabaseError("Database " + databaseName_ +
                              (exclusive_ ? ": the file is in use and cannot be opened exclusively"
                                          : ": the file is opened exclusively by another user"));
  try {
    connection_ = TDBEngine::Instance().Connect(host, databaseName_, readOnly_);
  } catch (...) {
    // If connecting fails, the lock is dropped so the file does not stay marked in use.
    useLock_.reset();
    throw;
  }
}

void TDAODatabase::GetTableNames(rtl::TStrings& list) {
  // Disconnects afterwards only if this call did the connecting.
  const bool wasConnected = Connected();
  try {
    if (!wasConnected) SetConnected(true);
    for (const rtl::AnsiString& name : ListTableNames(*connection_)) list.Add(name);
  } catch (const rtl::Exception&) {
  }
  try {
    if (!wasConnected) SetConnected(false);
  } catch (const rtl::Exception&) {
  }
}

void TDAODatabase::CheckIsDatabase(const rtl::AnsiString& name) {
  TDAODatabase check;
  check.SetReadOnly(true);
  check.SetDatabaseName(name);
  check.Open();
  {
    // Every page read: damage anywhere in it would be copied on into a company's file.
    Statement whole(check.Link(), "PRAGMA quick_check(1)");
    // quick_check(1) yields at most one row, "ok" when nothing is wrong; no row or any other text
    // is treated as damage.
    if (!whole.Step() || whole.Utf8At(0) != "ok") check.Link().Raise("the file is damaged");
  }
  check.Close();
}

void TDAODatabase::SetCommitsSynced(bool synced) { db::SetCommitsSynced(Link(), synced); }

Connection& TDAODatabase::Link() const {
  if (!connection_) throw rtl::EDatabaseError("Database " + databaseName_ + " is not connected");
  return *connection_;
}

}  // namespace db
