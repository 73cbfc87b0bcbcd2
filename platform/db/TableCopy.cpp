#include "platform/db/TableCopy.h"

#include <algorithm>
#include <filesystem>
#include <type_traits>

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

namespace {

// The name under which the source file is attached to the target's connection.
const char* const kSourceSchema = "orv_copy_source";

// True when every value that column F of FROM can hold goes into column T of TO unchanged
// (the conversion is none) and T's checks cannot refuse it: the same kind with a text as wide
// or wider, or a kind of the same storage with a wider range. A value is null only where
// the target allows it too.
bool MovesUnchanged(const TTableDef& from, int f, const TTableDef& to, int t) {
  const TColumnDef& a = from.columns[static_cast<std::size_t>(f)];
  const TColumnDef& b = to.columns[static_cast<std::size_t>(t)];
  using K = TFieldKind;
  bool fits = false;
  if (a.kind == b.kind) fits = a.kind != K::fkText || b.width >= a.width;
  else if (a.kind == K::fkByte) fits = b.kind == K::fkInteger || b.kind == K::fkLong;
  else if (a.kind == K::fkInteger) fits = b.kind == K::fkLong;
  else if (a.kind == K::fkSingle) fits = b.kind == K::fkDouble;
  else if (a.kind == K::fkText) fits = b.kind == K::fkMemo;
  if (!fits) return false;
  return b.kind == K::fkAutoNumber || !to.NeedsValue(t) || from.NeedsValue(f);
}

// True when the default that column T of TO gives a row that does not set it passes the
// column's checks (no default is null, and null passes them).
bool DefaultAlwaysTaken(const TTableDef& to, int t) {
  const TColumnDef& c = to.columns[static_cast<std::size_t>(t)];
  if (IsNull(c.defaultValue)) return true;
  const bool storageFits = std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::int64_t>) return StorageOf(c.kind) == TStorage::Integer;
        else if constexpr (std::is_same_v<V, double>) return StorageOf(c.kind) == TStorage::Real;
        else return StorageOf(c.kind) == TStorage::Text;
      },
      c.defaultValue);
  return storageFits && !ColumnValueProblem(to, t, c.defaultValue);
}

// True when both tables were created alike: the same columns in the same order and every
// index of TO also on FROM. SQLite then moves the rows of FROM into an empty TO whole,
// b-tree by b-tree, without checking a row (it checked them when they went into FROM).
bool SameLayout(const TTableDef& from, const TTableDef& to) {
  if (from.columns.size() != to.columns.size()) return false;
  for (std::size_t i = 0; i < from.columns.size(); ++i) {
    const TColumnDef& a = from.columns[i];
    const TColumnDef& b = to.columns[i];
    if (a.name != b.name || a.kind != b.kind || a.width != b.width || a.required != b.required ||
        a.defaultValue != b.defaultValue || from.NeedsValue(static_cast<int>(i)) != to.NeedsValue(static_cast<int>(i)))
      return false;
  }
  for (const TIndexDef& wanted : to.indexes) {
    bool found = false;
    for (const TIndexDef& have : from.indexes) found = found || (have.unique == wanted.unique && have.columns == wanted.columns);
    if (!found) return false;
  }
  return true;
}

// What column TO keeps of a value brought to its kind, as an append query without
// fail-on-error keeps it: a text longer than the column cut to its width, a number outside
// the column's range left empty. A value that cannot be brought to the kind is left empty too
// (by the caller); the row is then refused only when the column needs a value.
void KeepWhatFits(const TColumnDef& to, Value& v) {
  if (auto* t = std::get_if<rtl::AnsiString>(&v)) {
    if (to.kind == TFieldKind::fkText && static_cast<int>(t->size()) > to.width) t->resize(static_cast<std::size_t>(to.width));
  } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
    const TWholeRange range = WholeRangeOf(to.kind);
    if (*n < range.low || *n > range.high) v = Value{};
  }
}

bool IsEmpty(Connection& connection, const TTableDef& table) {
  Statement any(connection, "SELECT 1 FROM main." + QuoteName(table.name) + " LIMIT 1");
  const bool empty = !any.Step();
  any.Reset();
  return empty;
}

// While a statement of the connection is part way through its rows, every file attached to
// it stays in a read transaction and cannot be let go.
bool StatementInProgress(Connection& connection) {
  for (sqlite3_stmt* s = sqlite3_next_stmt(connection.Handle(), nullptr); s; s = sqlite3_next_stmt(connection.Handle(), s))
    if (sqlite3_stmt_busy(s)) return true;
  return false;
}

bool SourceAttached(Connection& connection) {
  Statement s(connection, std::string("SELECT 1 FROM pragma_database_list WHERE name = '") + kSourceSchema + "'");
  const bool attached = s.Step();
  s.Reset();
  return attached;
}

// After the copy on the target's connection met a damaged page: whether it lies in TABLE of
// the source (the table and its indexes checked alone), so the error can name that file.
bool SourceTableDamaged(Connection& source, const TTableDef& table) {
  bool damaged = true;
  const bool checks = source.EngineChecks();
  try {
    // The structure only: the column checks were made when the rows were written.
    source.SetEngineChecks(false);
    Statement check(source, "PRAGMA quick_check(" + SqlLiteral(Value(table.name)) + ")");
    damaged = !check.Step() || check.TextAt(0) != "ok";
    check.Reset();
  } catch (const rtl::EDatabaseError&) {
    // A check that cannot even run has met the damage itself.
  }
  try {
    source.SetEngineChecks(checks);
  } catch (const rtl::EDatabaseError&) {
    // The copy's own failure is the one to report.
  }
  return damaged;
}

bool IsDamage(int sqliteCode) {
  const int primary = sqliteCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The copy as one statement of SQLite on the target's connection, the source file attached
// to it for that statement: the rows in the source's order, refused ones skipped (or, with
// FAILONERROR, the first one failing the statement and the rows before it kept). Only for
// tables whose columns all move unchanged, so the target's checks are not run again.
std::int64_t CopyInsideEngine(Connection& source, const TTableDef& table, Connection& target, const TTableDef& into,
                              const std::string& columns, const std::string& read, bool failOnError,
                              std::string_view statement) {
  // The attached file is read through a connection of its own: it must see what this one wrote.
  source.Flush();
  // Damage that the copy meets makes SQLite roll back the whole transaction: what the target
  // holds from before the copy is committed first.
  target.Flush();
  const std::string from = std::string(kSourceSchema) + "." + QuoteName(table.name);
  const std::string verb = failOnError ? "INSERT OR FAIL INTO main." : "INSERT OR IGNORE INTO main.";
  const bool whole = SameLayout(table, into) && IsEmpty(target, into);
  const std::string sql = whole ? verb + QuoteName(into.name) + " SELECT * FROM " + from
                                : verb + QuoteName(into.name) + " (" + columns + ") SELECT " + read + " FROM " + from +
                                      " ORDER BY rowid";
  // A whole table passes every page once, in order: a large cache only costs time then.
  const std::int64_t cacheSize = whole ? target.PragmaValue("cache_size") : 0;
  target.BeginWrite();
  bool attached = false;
  auto finish = [&] {
    target.SetEngineChecks(true);
    if (whole) target.Exec("PRAGMA cache_size = " + std::to_string(cacheSize));
    if (!attached) return;
    // An attached file can only be let go outside a transaction.
    target.Flush();
    target.Exec(std::string("DETACH ") + kSourceSchema);
  };
  std::int64_t copied = 0;
  try {
    if (SourceAttached(target)) {
      target.Flush();
      target.Exec(std::string("DETACH ") + kSourceSchema);
      target.BeginWrite();
    }
    Statement attach(target, std::string("ATTACH ?1 AS ") + kSourceSchema);
    attach.BindUtf8(1, source.HostPath());
    attach.Step();
    attached = true;
    target.SetEngineChecks(false);
    if (whole) target.Exec("PRAGMA cache_size = -2000");
    Statement copy(target, sql);
    int rc = SQLITE_DONE;
    try {
      rc = copy.Run();
    } catch (const rtl::EDatabaseError&) {
      // The target's words would name the target, where the damage is most likely the source's.
      if (IsDamage(sqlite3_extended_errcode(target.Handle())) && SourceTableDamaged(source, table))
        source.Fail(SQLITE_CORRUPT, "table " + table.name + " cannot be read");
      throw;
    }
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
      RefuseStatement(statement, "a row is refused by table " + into.name + ": " + copy.LastRefusal());
    copied = sqlite3_changes(target.Handle());
  } catch (...) {
    try {
      finish();
    } catch (const rtl::Exception&) {
      // The first failure is the one to report.
    }
    target.EndWrite();
    throw;
  }
  finish();
  target.EndWrite();
  return copied;
}

}  // namespace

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
  source.Loads().Finish();
  target->Loads().Finish();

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
  std::error_code error;
  bool unchanged = !std::filesystem::equivalent(source.HostPath(), target->HostPath(), error) && !error &&
                   !StatementInProgress(*target);
  for (std::size_t i = 0; i < table.columns.size() && unchanged; ++i)
    unchanged = MovesUnchanged(table, static_cast<int>(i), *into, targetColumns[i]);
  for (std::size_t t = 0; t < into->columns.size() && unchanged; ++t)
    if (std::find(targetColumns.begin(), targetColumns.end(), static_cast<int>(t)) == targetColumns.end())
      unchanged = DefaultAlwaysTaken(*into, static_cast<int>(t));
  if (unchanged) {
    const std::int64_t copied = CopyInsideEngine(source, table, *target, *into, columns, read, failOnError, statement);
    // A connection of this copy's own is saved here: its close could not report a failure.
    if (lock) target->Flush();
    return copied;
  }

  // The conversion checks the values; SQLite checks the row as well.
  target->SetEngineChecks(true);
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
          if (!failOnError) KeepWhatFits(to, values[i]);
          problem = ColumnValueProblem(*into, targetColumns[i], values[i]);
        } catch (const rtl::Exception& e) {
          if (failOnError) {
            problem = "field " + to.name + " cannot take a value: " + e.Message();
          } else {
            values[i] = Value{};
            problem = ColumnValueProblem(*into, targetColumns[i], values[i]);
          }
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
  if (lock) target->Flush();
  return copied;
}

}  // namespace db
