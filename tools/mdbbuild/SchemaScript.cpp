/*
 * Reads the line-based schema text into table scripts and turns scripts into a database file.
 * ParseSchema splits the text on newlines and runs a LineReader over each line. The reader
 * consumes names, words and literals and reports errors with the line number. FIELD defaults
 * become stored values while parsing, but ROW literals are kept and only assigned to fields in
 * BuildDatabase. BuildDatabase creates the file from all definitions first, then opens it
 * exclusively to append the rows. AddMissingColumns merges columns between parsed scripts by
 * case-insensitive table name.
 */
#include "tools/mdbbuild/SchemaScript.h"

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/db/DatabaseBuilder.h"
#include "platform/db/FieldConvert.h"
#include "platform/rtl/CodePage874.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/FormatSettings.h"

namespace mdbbuild {

namespace {

// A cursor over one line: each method advances at_ past what it consumed, and Fail prefixes the
// one-based line number.
class LineReader {
 public:
  LineReader(std::string_view line, int number) : line_(line), number_(number) {}

  [[noreturn]] void Fail(const rtl::AnsiString& why) const {
    throw rtl::EConvertError("line " + rtl::IntToStr(number_) + ": " + why);
  }
  // Any byte at or below space is blank, including a trailing '\r'. Bytes compare unsigned, so
  // UTF-8 bytes stay non-blank.
  void SkipBlanks() {
    while (at_ < line_.size() && static_cast<unsigned char>(line_[at_]) <= ' ') ++at_;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ >= line_.size();
  }
  bool Accept(char c) {
    SkipBlanks();
    if (at_ < line_.size() && line_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // A word or a [bracketed name], converted to 874.
  rtl::AnsiString Name() {
    SkipBlanks();
    if (Accept('[')) {
      const std::size_t close = line_.find(']', at_);
      if (close == std::string_view::npos) Fail("a [name] is not closed");
      const std::string_view n = line_.substr(at_, close - at_);
      at_ = close + 1;
      return rtl::FromUtf8(n);
    }
    const std::size_t start = at_;
    while (at_ < line_.size() && static_cast<unsigned char>(line_[at_]) > ' ' && line_[at_] != ',') ++at_;
    if (at_ == start) Fail("a name expected");
    return rtl::FromUtf8(line_.substr(start, at_ - start));
  }
  // Matches whole words case-insensitively, so "table" matches TABLE but "TABLES" does not. On a
  // mismatch the cursor returns to the word's start.
  bool AcceptWord(const char* word) {
    SkipBlanks();
    const std::size_t save = at_;
    std::size_t end = at_;
    while (end < line_.size() && static_cast<unsigned char>(line_[end]) > ' ' && line_[end] != ',') ++end;
    if (rtl::SameText(line_.substr(at_, end - at_), word)) {
      at_ = end;
      return true;
    }
    at_ = save;
    return false;
  }
  // Tried in order: quoted text, #date#, NULL, TRUE, FALSE, then a number. NULL returns the
  // default Literal, whose kind is Null.
  Literal Value() {
    SkipBlanks();
    Literal l;
    if (Accept('"')) {
      std::string text;
      for (;;) {
        if (at_ >= line_.size()) Fail("a text is not closed");
        if (line_[at_] == '"') {
          // A doubled quote inside text stands for one quote, so "a""b" gives a"b.
          if (at_ + 1 < line_.size() && line_[at_ + 1] == '"') {
            text += '"';
            at_ += 2;
            continue;
          }
          ++at_;
          break;
        }
        text += line_[at_++];
      }
      l.kind = Literal::Kind::Text;
      l.text = rtl::FromUtf8(text);
      return l;
    }
    if (Accept('#')) {
      const std::size_t close = line_.find('#', at_);
      if (close == std::string_view::npos) Fail("a #date# is not closed");
      const std::string d(line_.substr(at_, close - at_));
      at_ = close + 1;
      int y = 0, mo = 0, da = 0, h = 0, mi = 0, s = 0;
      // sscanf returns the number of fields read: "2002-03-15" gives 3 and "2002-03-15 10:30"
      // gives 5, but "2002-03-15 10" gives 4 and fails. Parts that are not read stay 0.
      const int n = std::sscanf(d.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &da, &h, &mi, &s);
      if (n != 3 && n != 5 && n != 6) Fail("the date #" + rtl::AnsiString(d) + "# is not yyyy-mm-dd [hh:mm[:ss]]");
      try {
        // Invalid calendar values from the encoders become line-numbered errors.
        l.date = rtl::EncodeDate(y, mo, da) + rtl::EncodeTime(h, mi, s, 0);
      } catch (const rtl::Exception& e) {
        Fail(e.Message());
      }
      l.kind = Literal::Kind::Date;
      return l;
    }
    if (AcceptWord("NULL")) return l;
    if (AcceptWord("TRUE")) {
      l.kind = Literal::Kind::Boolean;
      l.boolean = true;
      return l;
    }
    if (AcceptWord("FALSE")) {
      l.kind = Literal::Kind::Boolean;
      return l;
    }
    const std::size_t start = at_;
    // Only the characters are checked here; the text is kept as written and converted later.
    if (at_ < line_.size() && (line_[at_] == '-' || line_[at_] == '+')) ++at_;
    while (at_ < line_.size() && ((line_[at_] >= '0' && line_[at_] <= '9') || line_[at_] == '.')) ++at_;
    if (at_ == start) Fail("a value expected");
    l.kind = Literal::Kind::Number;
    l.text = rtl::AnsiString(line_.substr(start, at_ - start));
    return l;
  }
  int Number() {
    const Literal l = Value();
    if (l.kind != Literal::Kind::Number) Fail("a number expected");
    // atoi stops at the point, so "TEXT 10.5" gives width 10.
    return std::atoi(l.text.c_str());
  }

 private:
  std::string_view line_;
  int number_;
  std::size_t at_ = 0;
};

// A number as the text the conversions of the system read.
rtl::AnsiString LocalNumber(const rtl::AnsiString& text) {
  rtl::AnsiString out = text;
  for (char& c : out)
    if (c == '.') c = rtl::Settings().decimalSeparator;
  return out;
}

// Converts the literal for the field's kind, and any conversion error propagates to the caller.
// Null gives an empty value.
db::Value StoredDefault(const Literal& l, db::TFieldKind kind) {
  switch (l.kind) {
    case Literal::Kind::Null: return {};
    case Literal::Kind::Text: return db::TextToValue(kind, l.text);
    case Literal::Kind::Number: return db::TextToValue(kind, LocalNumber(l.text));
    case Literal::Kind::Boolean: return db::BooleanToValue(kind, l.boolean);
    case Literal::Kind::Date: return db::DateTimeToValue(kind, l.date);
  }
  return {};
}

}  // namespace

std::vector<TableScript> ParseSchema(std::string_view text) {
  std::vector<TableScript> tables;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    LineReader r(line, number);
    // Blank lines and lines starting with '#' are skipped. A final line without a newline is still
    // read.
    if (r.AtEnd() || r.Accept('#')) continue;
    if (r.AcceptWord("TABLE")) {
      TableScript t;
      t.def.name = r.Name();
      tables.push_back(std::move(t));
    } else if (tables.empty()) {
      r.Fail("TABLE expected");
    } else if (r.AcceptWord("FIELD")) {
      db::TColumnDef c;
      c.name = r.Name();
      const std::optional<db::TFieldKind> kind = db::KindFromName(r.Name());
      if (!kind) r.Fail("unknown kind of field " + c.name);
      c.kind = *kind;
      // Only TEXT fields read a width.
      if (c.kind == db::TFieldKind::fkText) c.width = r.Number();
      // Modifiers may come in any order and may repeat, with a later DEFAULT replacing an earlier
      // one.
      while (!r.AtEnd()) {
        if (r.AcceptWord("REQUIRED")) {
          c.required = true;
        } else if (r.AcceptWord("DEFAULT")) {
          try {
            c.defaultValue = StoredDefault(r.Value(), c.kind);
          } catch (const rtl::Exception& e) {
            r.Fail("the default of field " + c.name + ": " + e.Message());
          }
        } else {
          r.Fail("REQUIRED or DEFAULT expected");
        }
      }
      tables.back().def.columns.push_back(std::move(c));
    } else if (r.AcceptWord("INDEX")) {
      db::TIndexDef i;
      i.name = r.Name();
      // PRIMARY implies UNIQUE.
      if (r.AcceptWord("PRIMARY")) i.primary = i.unique = true;
      else if (r.AcceptWord("UNIQUE")) i.unique = true;
      if (!r.AcceptWord("ON")) r.Fail("ON expected");
      do i.columns.push_back(r.Name());
      while (r.Accept(','));
      tables.back().def.indexes.push_back(std::move(i));
    } else if (r.AcceptWord("ROW")) {
      std::vector<Literal> row;
      do row.push_back(r.Value());
      while (r.Accept(','));
      // Checked against the fields declared so far, so a ROW placed before some of its FIELD lines
      // can fail.
      if (row.size() > tables.back().def.columns.size()) r.Fail("more values than fields");
      tables.back().rows.push_back(std::move(row));
    } else {
      r.Fail("TABLE, FIELD, INDEX or ROW expected");
    }
    // Each statement must consume its whole line.
    if (!r.AtEnd()) r.Fail("unexpected text at the end of the line");
  }
  return tables;
}

void BuildDatabase(const rtl::AnsiString& fileName, std::vector<TableScript> tables) {
  std::vector<db::TTableDef> defs;
  for (const TableScript& t : tables) defs.push_back(t.def);
  // Creation sits outside the try, so a failure here, such as an existing file, leaves the file
  // alone.
  db::CreateDatabaseFile(fileName, defs);
  try {
    db::TDAODatabase database;
    database.SetDatabaseName(fileName);
    database.SetExclusive(true);
    database.Open();
    for (const TableScript& t : tables) {
      if (t.rows.empty()) continue;
      db::TDAOTable table;
      table.SetDatabase(&database);
      table.SetTableName(t.def.name);
      table.Open();
      for (const std::vector<Literal>& row : t.rows) {
        table.Append();
        for (std::size_t i = 0; i < row.size(); ++i) {
          // Literals go to fields by position; fields past the row's length are not touched by
          // this loop.
          db::TField& f = table.Fields(static_cast<int>(i));
          const Literal& l = row[i];
          switch (l.kind) {
            case Literal::Kind::Null: f.Clear(); break;
            case Literal::Kind::Text: f.SetAsString(l.text); break;
            case Literal::Kind::Number: f.SetAsString(LocalNumber(l.text)); break;
            case Literal::Kind::Boolean: f.SetAsBoolean(l.boolean); break;
            case Literal::Kind::Date: f.SetAsDateTime(l.date); break;
          }
        }
        table.Post();
      }
    }
    database.Close();
  } catch (...) {
    rtl::DeleteFile(fileName);
    throw;
  }
}

// Missing columns are appended in EXTRAS' order. The indexes and rows of EXTRAS, and its tables
// absent from TABLES, are ignored.
void AddMissingColumns(std::vector<TableScript>& tables, const std::vector<TableScript>& extras) {
  for (const TableScript& extra : extras)
    for (TableScript& table : tables)
      if (rtl::SameText(table.def.name, extra.def.name))
        for (const db::TColumnDef& column : extra.def.columns)
          if (table.def.ColumnIndex(column.name) < 0) table.def.columns.push_back(column);
}

}  // namespace mdbbuild
