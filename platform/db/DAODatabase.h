#pragma once
// TDAODatabase: a company database file, connected by name.
//
// A name without extension opens the ".MDB" file of that name (so does a name with a dot
// when no file of exactly that name exists but its ".MDB" file does). While connected the file is
// "in use" for the file layer (it cannot be renamed or deleted); Exclusive keeps every
// other connection, of this process or another, out; ReadOnly never writes the file.
#include <memory>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/StringList.h"

namespace db {

class TDAODataset;

class TDAODatabase {
 public:
  TDAODatabase() = default;
  ~TDAODatabase();
  TDAODatabase(const TDAODatabase&) = delete;
  TDAODatabase& operator=(const TDAODatabase&) = delete;

  const rtl::AnsiString& DatabaseName() const { return databaseName_; }
  // Changing the name, Exclusive or ReadOnly of a connected database raises (setting the
  // value it has already does nothing).
  void SetDatabaseName(const rtl::AnsiString& name);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);

  bool Connected() const { return connection_ != nullptr; }
  void SetConnected(bool connected);
  void Open() { SetConnected(true); }
  // Commits everything posted and releases the file; a commit that fails raises (the file is
  // released all the same, and what the commit held is lost).
  void Close() { SetConnected(false); }

  // The user tables (without system tables and this layer's bookkeeping), in order of name.
  // Connects for the listing when not connected and disconnects again; a failure leaves the
  // list as far as it was filled.
  void GetTableNames(rtl::TStrings& list);

  // Opens the file NAME read-only, reads every page of it (SQLite's quick check) and lets it go
  // again: raises this layer's error, which names the file, when it is no database of this
  // system or is damaged anywhere. For small files such as the templates.
  static void CheckIsDatabase(const rtl::AnsiString& name);

  // The host path of the file the name stands for.
  std::string HostFileName() const;

  // Whether commits wait until the disk holds what they wrote: off for a file that is being
  // rebuilt and is worth nothing until complete (see CommitSync.h); raises when not connected.
  void SetCommitsSynced(bool synced);

 private:
  friend class TDAODataset;
  friend struct DatabaseTestAccess;  // tests that watch the connection itself
  // For the components on this database; raises when not connected.
  Connection& Link() const;
  // Tables and queries on this database; disconnecting closes them.
  std::vector<TDAODataset*> datasets_;
  rtl::AnsiString databaseName_;
  bool exclusive_ = false;
  bool readOnly_ = false;
  std::unique_ptr<rtl::FileUseLock> useLock_;
  std::shared_ptr<Connection> connection_;
};

}  // namespace db
