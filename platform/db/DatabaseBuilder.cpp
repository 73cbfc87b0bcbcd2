/*
 * Creates a new database file and all its tables in one write group, committed by Flush. Any
 * failure on the way deletes the partly written file and passes the error on.
 */
#include "platform/db/DatabaseBuilder.h"

#include <cstdio>

#include "platform/db/Connection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"

namespace db {

void CreateDatabaseFile(const rtl::AnsiString& fileName, std::vector<TTableDef> tables) {
  const std::string host = rtl::ToHostPath(fileName);
  if (host.empty()) throw rtl::EDatabaseError("Database " + fileName + ": the drive is not available");
  if (rtl::FileExists(fileName) || rtl::DirectoryExists(fileName))
    throw rtl::EDatabaseError("Database " + fileName + ": the file exists already");
  try {
    Connection connection(host, fileName, false, Connection::Mode::CreateNew);
    connection.BeginWrite();
    for (TTableDef& t : tables) CreateTable(connection, t);
    connection.Flush();
  } catch (...) {
    // The existence check above makes this file one that this call created, so deleting it loses
    // nothing that was there before.
    std::remove(host.c_str());
    throw;
  }
}

}  // namespace db
