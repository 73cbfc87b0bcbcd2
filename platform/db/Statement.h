#pragma once
// A prepared SQLite statement: binds values, steps through rows, reads columns.
// Texts cross the boundary as UTF-8 on the SQLite side and 874 on ours.
#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldKind.h"
#include "platform/db/Value.h"

namespace db {

class Connection;

class Statement {
 public:
  // SQL is UTF-8. A statement SQLite cannot prepare raises the connection's database error.
  Statement(Connection& connection, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1.
  void Bind(int index, const Value& value);
  // VALUES to parameters 1, 2... of a statement run again and again with every parameter bound:
  // the statement keeps each value in a buffer of its own (a text that is not plain ASCII
  // converted), and a value equal to the one it keeps for its parameter (same storage, same
  // value; texts byte for byte) is not bound again. Any other binding of the parameter, and
  // Reset, forget the value kept. With the speed machinery off (TDBEngine::Speedups), each value
  // is bound as Bind binds it.
  void BindKept(const std::vector<Value>& values);
  // A text that is UTF-8 already (a host path).
  void BindUtf8(int index, const std::string& utf8);
  // True when a row is ready; false when done. A failure raises (see Connection::Fail).
  bool Step();
  // Runs the statement to its end and resets it; returns the SQLite result code
  // (SQLITE_DONE, or the failure's code when it is a constraint).
  int Run();
  void Reset();

  int ColumnCount() const;
  bool IsNullAt(int column) const;
  std::int64_t IntAt(int column) const;
  double RealAt(int column) const;
  rtl::AnsiString TextAt(int column) const;
  // The text as SQLite holds it (UTF-8), for SQL that SQLite gave.
  std::string Utf8At(int column) const;
  // The column as SQLite holds it: integer, real or text (blobs read as text).
  Value ValueAt(int column) const;
  // The column in the storage of a field kind: a value another program stored in another
  // storage class is brought to the field's own.
  Value ValueAt(int column, TStorage storage) const;

  const std::string& Sql() const { return sql_; }
  // SQLite's words for the last refusal that Run returned.
  const std::string& LastRefusal() const { return lastRefusal_; }

 private:
  Connection& connection_;
  std::string sql_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string lastRefusal_;
  // What BindKept bound to one parameter; SQLite holds a text's bytes from here.
  struct Kept {
    std::size_t storage = kNothing;  // the alternative of Value bound, or kNothing
    std::int64_t integer = 0;
    double real = 0;
    std::string text;  // in 874
    std::string utf8;  // the text converted, when it is not plain ASCII
    // Equal as SQLite would be given them: the same storage, numbers bit for bit, texts byte
    // for byte.
    bool Holds(const Value& value) const {
      if (storage != value.index()) return false;
      if (const auto* i = std::get_if<std::int64_t>(&value)) return integer == *i;
      if (const auto* t = std::get_if<rtl::AnsiString>(&value)) return text == *t;
      if (const auto* d = std::get_if<double>(&value))
        return std::bit_cast<std::uint64_t>(real) == std::bit_cast<std::uint64_t>(*d);
      return true;
    }
  };
  static constexpr std::size_t kNothing = std::variant_npos;
  void BindOne(int index, const Value& value, std::string_view utf8, sqlite3_destructor_type lifetime);
  // BindKept with the speed machinery off: out of the way of the kept bindings' loop.
  [[gnu::cold, gnu::noinline]] void BindEach(const std::vector<Value>& values);
  void Keep(int index, Kept& k, const Value& value);
  void Forget(int index);
  std::vector<Kept> kept_;  // by parameter
};

}  // namespace db
