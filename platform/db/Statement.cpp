/*
 * Wraps one prepared SQLite statement: values go in through Bind, BindKept or BindUtf8, rows come
 * out through Step or Run, and the column readers turn SQLite's UTF-8 back into 874 text. Bind has
 * SQLite copy a converted text. BindKept instead stores each value in that parameter's slot of
 * kept_ and lets SQLite read it from there. Every other way of binding a parameter, and Reset,
 * clears that slot, so BindKept never skips a parameter whose binding has since changed. Failures
 * go to connection_.Fail, except constraint refusals, which Run returns.
 */
#include "platform/db/Statement.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/DBEngine.h"
#include "platform/rtl/CodePage874.h"

namespace db {

Statement::Statement(Connection& connection, const std::string& sql) : connection_(connection), sql_(sql) {
  if (sqlite3_prepare_v2(connection.Handle(), sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
    connection.Fail(sqlite3_errcode(connection.Handle()), "cannot prepare a statement");
  // Sized once: the buffers never move while SQLite holds them.
  kept_.resize(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt_)));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Forget(int index) {
  // Index 0 or a negative index wraps to a huge size_t here, so any out-of-range index is simply
  // ignored.
  const auto slot = static_cast<std::size_t>(index - 1);
  if (slot < kept_.size()) kept_[slot].storage = kNothing;
}

// One value to one parameter; a text as UTF8, its bytes for SQLite, which copies them or
// (SQLITE_STATIC) reads them from where they are until the parameter is bound again.
void Statement::BindOne(int index, const Value& value, std::string_view utf8, sqlite3_destructor_type lifetime) {
  int rc = SQLITE_OK;
  if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else if (std::holds_alternative<rtl::AnsiString>(value)) {
    rc = sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), lifetime);
  } else {
    rc = sqlite3_bind_null(stmt_, index);
  }
  if (rc != SQLITE_OK) connection_.Fail(rc, "cannot pass a value to the database");
}

void Statement::Bind(int index, const Value& value) {
  Forget(index);
  const auto* text = std::get_if<rtl::AnsiString>(&value);
  // The temporary UTF-8 string lives until BindOne returns, and SQLITE_TRANSIENT makes SQLite copy
  // it before then.
  BindOne(index, value, text ? rtl::ToUtf8(*text) : std::string(), SQLITE_TRANSIENT);
}

void Statement::BindKept(const std::vector<Value>& values) {
  if (!TDBEngine::Speedups()) [[unlikely]] {
    BindEach(values);
    return;
  }
  const Value* value = values.data();
  Kept* kept = kept_.data();
  // Parameters beyond the count SQLite reported when preparing have no Kept slot, so they are
  // bound the plain way.
  const std::size_t held = std::min(values.size(), kept_.size());
  for (std::size_t i = 0; i < held; ++i)
    if (!kept[i].Holds(value[i])) Keep(static_cast<int>(i + 1), kept[i], value[i]);
  for (std::size_t i = held; i < values.size(); ++i) Bind(static_cast<int>(i + 1), value[i]);
}

void Statement::BindEach(const std::vector<Value>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) Bind(static_cast<int>(i + 1), values[i]);
}

void Statement::Keep(int index, Kept& k, const Value& value) {
  // The slot is marked empty first: if BindOne raises, the slot does not claim a value that was
  // never bound.
  k.storage = kNothing;
  std::string_view utf8;
  if (const auto* text = std::get_if<rtl::AnsiString>(&value)) {
    k.text = *text;
    // A plain ASCII text has the same bytes in 874 and in UTF-8, so it is passed as it is without
    // conversion.
    utf8 = k.text;
    if (!rtl::IsAscii(k.text)) {
      rtl::ToUtf8Into(k.text, k.utf8);
      utf8 = k.utf8;
    }
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    k.integer = *integer;
  } else if (const auto* real = std::get_if<double>(&value)) {
    k.real = *real;
  }
  // With SQLITE_STATIC, SQLite reads k's own buffer until the parameter is bound again, so k must
  // already hold the value.
  BindOne(index, value, utf8, SQLITE_STATIC);
  k.storage = value.index();
}

void Statement::BindUtf8(int index, const std::string& utf8) {
  Forget(index);
  const int rc = sqlite3_bind_text(stmt_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) connection_.Fail(rc, "cannot pass a value to the database");
}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement is reset before raising so that it can run again afterwards.
  sqlite3_reset(stmt_);
  connection_.Fail(rc, "");
}

int Statement::Run() {
  int rc = sqlite3_step(stmt_);
  while (rc == SQLITE_ROW) rc = sqlite3_step(stmt_);
  // Masking with 0xff gives the primary code from an extended one, e.g. SQLITE_CONSTRAINT_UNIQUE
  // (2067) gives 19. The message is read before the reset.
  if ((rc & 0xff) == SQLITE_CONSTRAINT) lastRefusal_ = sqlite3_errmsg(connection_.Handle());
  sqlite3_reset(stmt_);
  // A constraint refusal is returned, not raised, so the caller can skip the row or refuse the
  // statement.
  if (rc == SQLITE_DONE || (rc & 0xff) == SQLITE_CONSTRAINT) return rc;
  connection_.Fail(rc, "");
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // Clearing sets every parameter to null, so none of the kept values is bound any longer.
  sqlite3_clear_bindings(stmt_);
  for (Kept& k : kept_) k.storage = kNothing;
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }
bool Statement::IsNullAt(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::IntAt(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::RealAt(int column) const { return sqlite3_column_double(stmt_, column); }

rtl::AnsiString Statement::TextAt(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // A NULL column gives a null pointer, which is read as empty text.
  if (!p) return "";
  return rtl::FromUtf8(std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))));
}

std::string Statement::Utf8At(int column) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

Value Statement::ValueAt(int column) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return IntAt(column);
    case SQLITE_FLOAT: return RealAt(column);
    default: return TextAt(column);
  }
}

}  // namespace db

namespace db {

Value Statement::ValueAt(int column, TStorage storage) const {
  switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
      if (storage == TStorage::Integer) return IntAt(column);
      break;
    case SQLITE_FLOAT:
      if (storage == TStorage::Real) return RealAt(column);
      break;
    default:
      if (storage == TStorage::Text) return TextAt(column);
  }
  // SQLite's own storage class differs from the field's, so SQLite's column conversion is used
  // instead. For example, the text '12' in an Integer field reads as 12.
  switch (storage) {
    case TStorage::Integer: return IntAt(column);
    case TStorage::Real: return RealAt(column);
    case TStorage::Text: return TextAt(column);
  }
  return {};
}

}  // namespace db
