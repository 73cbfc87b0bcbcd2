#include "platform/db/TableCopy.h"

#include "platform/db/Connection.h"
#include "platform/db/DBEngine.h"
#include "platform/db/FieldConvert.h"
#include "platform/db/SqlLexer.h"
#include "platform/db/SqlTranslator.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/HostPath.h"

namespace db {

std::int64_t CopyTableInto(Connection& source, const TTableDef& table, const rtl::AnsiString& targetFile,
                           int options, std::string_view statement) {
  const std::string host = rtl::ToHostPath(targetFile);
  if (host.empty() || !rtl::FileExists(targetFile)) RefuseStatement(statement, "the file " + targetFile + " does not exist");
  std::shared_ptr<Connection> target = TDBEngine::Instance().FindWritable(host);
  std::unique_ptr<rtl::FileUseLock> lock;
  if (!target) {
    lock = rtl::FileUseLock::TryAcquire(host, rtl::FileUseLock::Mode::Shared);
    if (!lock) RefuseStatement(statement, "the file " + targetFile + " is opened exclusively by another user");
    target = std::make_shared<Connection>(host, targetFile, false);
  }
  if (target.get() == &source) RefuseStatement(statement, "the file " + targetFile + " is the database itself");
  std::lock_guard<std::recursive_mutex> guardTarget(target->Mutex());

  const TTableDef* into = target->Table(table.name);
  if (!into) RefuseStatement(statement, "the file " + targetFile + " has no table " + table.name);
  std::vector<int> targetColumns;
  std::string read, columns, marks;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const int at = into->ColumnIndex(table.columns[i].name);
    if (at < 0)
      RefuseStatement(statement, "table " + into->name + " of file " + targetFile + " has no field " + table.columns[i].name);
    targetColumns.push_back(at);
    read.append(i ? ", " : "").append(QuoteName(table.columns[i].name));
    columns.append(i ? ", " : "").append(QuoteName(into->columns[static_cast<std::size_t>(at)].name));
    marks += i ? ", ?" : "?";
    marks += std::to_string(i + 1);
  }
  const bool failOnError = (options & kFailOnError) != 0;
  Statement rows(source, "SELECT " + read + " FROM " + QuoteName(table.name) + " ORDER BY rowid");
  Statement insert(*target, std::string(failOnError ? "INSERT INTO " : "INSERT OR IGNORE INTO ") +
                                QuoteName(into->name) + " (" + columns + ") VALUES (" + marks + ")");
  std::int64_t copied = 0;
  std::vector<Value> values(table.columns.size());
  target->BeginWrite();
  try {
    while (rows.Step()) {
      std::optional<rtl::AnsiString> problem;
      for (std::size_t i = 0; i < table.columns.size() && !problem; ++i) {
        const TColumnDef& from = table.columns[i];
        const TColumnDef& to = into->columns[static_cast<std::size_t>(targetColumns[i])];
        try {
          values[i] = ConvertValue(from.kind, rows.ValueAt(static_cast<int>(i), StorageOf(from.kind)), to.kind);
          problem = ColumnValueProblem(*into, targetColumns[i], values[i]);
        } catch (const rtl::Exception& e) {
          problem = "field " + to.name + " cannot take a value: " + e.Message();
        }
      }
      if (problem) {
        if (failOnError) RefuseStatement(statement, *problem);
        continue;
      }
      for (std::size_t i = 0; i < values.size(); ++i) insert.Bind(static_cast<int>(i + 1), values[i]);
      const int rc = insert.Run();
      insert.Reset();
      if ((rc & 0xff) == SQLITE_CONSTRAINT) {
        if (failOnError) RefuseStatement(statement, "a row is refused by table " + into->name + ": " + insert.LastRefusal());
        continue;
      }
      copied += sqlite3_changes(target->Handle());
    }
  } catch (...) {
    rows.Reset();
    target->EndWrite();
    throw;
  }
  rows.Reset();
  target->EndWrite();
  return copied;
}

}  // namespace db
