// The layer checks the rows it posts itself; SQLite's own column checks stay in the file for
// every other writer and are run again wherever a value is not in its field's storage.
#include <sqlite3.h>

#include <cmath>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOQuery.h"
#include "platform/db/DAOTable.h"
#include "platform/db/RecordRefused.h"
#include "platform/rtl/Exceptions.h"
#include "TestDb.h"
#include "tests/support/ExpectError.h"

namespace {

const char* kSchema = R"(
TABLE KINDS
FIELD NAME TEXT 5
FIELD NOTE MEMO
FIELD SMALL BYTE
FIELD SHORT INTEGER
FIELD WIDE LONG
FIELD RATIO SINGLE
FIELD RATE DOUBLE DEFAULT 0
FIELD AMOUNT CURRENCY
FIELD DAY DATETIME
FIELD DONE BOOLEAN
FIELD COUNT INTEGER
INDEX BYNAME UNIQUE ON NAME
)";

// One answer of SQL from a connection of its own (as another program would open the file).
std::string Ask(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  sqlite3_stmt* s = nullptr;
  std::string out = "(none)";
  if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) out = sqlite3_errmsg(raw);
  else if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(raw);
  return out;
}

// SQLite's answer to SQL run by another program: "ok" or its error.
std::string Apply(const std::string& file, const std::string& sql) {
  sqlite3* raw = nullptr;
  sqlite3_open(file.c_str(), &raw);
  char* error = nullptr;
  const int rc = sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &error);
  std::string out = rc == SQLITE_OK ? "ok" : error ? error : "failed";
  sqlite3_free(error);
  sqlite3_close(raw);
  return out;
}

class PostCheck : public ::testing::Test {
 protected:
  void SetUp() override { BuildDb(file, kSchema); }
  void Open() {
    OpenDb(database, file);
    OpenTable(t, database, "KINDS");
  }
  // Appends a row with FIELD set to TEXT: "posted", or where it was refused: "at the write"
  // (the field's error) or "at the post" (the table's).
  std::string Outcome(const char* field, const char* text) {
    t.Append();
    try {
      t.FieldByName(field).SetAsString(text);
    } catch (const db::ERecordRefused&) {
      throw;
    } catch (const rtl::EDatabaseError&) {
      t.Cancel();
      return "at the write";
    }
    try {
      t.Post();
      return "posted";
    } catch (const db::ERecordRefused&) {
      t.Cancel();
      return "at the post";
    }
  }
  bool Post(const char* field, const char* text) { return Outcome(field, text) == "posted"; }
  TempFolder dir;
  std::string file = dir.File("C.MDB");
  db::TDAODatabase database;
  db::TDAOTable t;
};

}  // namespace

TEST_F(PostCheck, EveryColumnCheckHoldsForPostedRowsAndStaysForOtherWriters) {
  Open();
  // A value the field cannot take is refused where it is written.
  struct Case {
    const char* field;
    const char* value;
    const char* outcome;
  };
  const char* const posted = "posted";
  const char* const write = "at the write";
  const Case cases[] = {
      {"NAME", "ABCDE", posted},       {"NAME", "ABCDEF", write},
      {"NOTE", "a long note, longer than any width", posted},
      {"SMALL", "255", posted},        {"SMALL", "256", write},        {"SMALL", "-1", write},
      {"SHORT", "-32768", posted},     {"SHORT", "32768", write},
      {"WIDE", "2147483647", posted},  {"WIDE", "2147483648", write},
      {"RATIO", "0.5", posted},        {"RATE", "12", posted},
      {"AMOUNT", "-922337203685477.5807", posted},
      {"DAY", "31/12/2001", posted},   {"DONE", "True", posted},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.field, c.value), c.outcome) << c.field << " " << c.value;
  database.Close();

  // SQLite's check of every row and column constraint passes on what was posted...
  EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(Ask(file, "SELECT count(*) FROM KINDS"), "10");
  EXPECT_EQ(Ask(file, "SELECT typeof(RATE) || typeof(RATIO) || typeof(AMOUNT) FROM KINDS LIMIT 1"), "realnullnull");
  // ...and the constraints are still the file's, for other programs.
  EXPECT_NE(Ask(file, "SELECT sql FROM sqlite_master WHERE name = 'KINDS'").find("CHECK"), std::string::npos);
  EXPECT_NE(Apply(file, "INSERT INTO KINDS (NAME) VALUES ('TOOLONG')"), "ok");
  EXPECT_NE(Apply(file, "INSERT INTO KINDS (SMALL) VALUES (300)"), "ok");

  // An action statement after the layer's posts is checked by SQLite.
  Open();
  ASSERT_TRUE(Post("NAME", "XY"));
  db::TDAOQuery q;
  q.SetDatabase(&database);
  q.SQL().Add("UPDATE KINDS SET NAME = \"TOOLONG\"");
  EXPECT_DB_ERROR(q.Execute(db::kFailOnError), "KINDS");
  q.Execute(0);
  EXPECT_EQ(q.RowsAffected(), 0);
  ASSERT_TRUE(Post("SMALL", "7"));
  database.Close();
  EXPECT_EQ(Ask(file, "SELECT count(*) FROM KINDS WHERE NAME = 'TOOLONG'"), "0");
  EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
}

TEST_F(PostCheck, AValueTheFieldCannotTakeRaisesAtItsWriteAndTheFieldKeepsWhatItHeld) {
  Open();
  struct Case {
    const char* field;
    std::function<void(db::TField&)> write;
    const char* message;
  };
  const Case cases[] = {
      {"SHORT", [](db::TField& f) { f.SetAsInteger(70000); },
       "C.MDB (integer) cannot take the value 70000: it is outside the field's range, -32768 to 32767"},
      {"SHORT", [](db::TField& f) { f.SetAsString("70000"); }, "Field SHORT of table KINDS of database"},
      {"SMALL", [](db::TField& f) { f.SetAsFloat(-0.6); }, "(byte) cannot take the value -0.6: it is outside"},
      {"WIDE", [](db::TField& f) { f.SetAsCurrency(rtl::Currency::FromInt(3000000000)); }, "cannot take the value 3000000000"},
      {"DONE", [](db::TField& f) { f.SetAsString("maybe"); }, "'maybe' is not a valid boolean value"},
      {"NAME", [](db::TField& f) { f.SetAsString("ABCDEF"); },
       "(text of 5 characters) cannot take the value \"ABCDEF\": it has 6 characters"},
      {"NAME", [](db::TField& f) { f.SetAsCurrency(rtl::Currency::FromInt(123456)); }, "it has 6 characters"},
      {"NAME", [](db::TField& f) { f.SetAsDateTime(rtl::EncodeDate(2002, 3, 31)); }, "cannot take the value"},
  };
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + ": " + c.message);
    t.Append();
    t.FieldByName("SHORT").SetAsInteger(1);
    t.FieldByName("SMALL").SetAsInteger(2);
    t.FieldByName("WIDE").SetAsInteger(3);
    t.FieldByName("DONE").SetAsBoolean(true);
    t.FieldByName("NAME").SetAsString("K" + std::to_string(++row));
    const std::string before = t.FieldByName(c.field).AsString();
    try {
      c.write(t.FieldByName(c.field));
      ADD_FAILURE() << "no error";
    } catch (const db::ERecordRefused& e) {
      ADD_FAILURE() << "refused as a row: " << e.Message();
    } catch (const rtl::EDatabaseError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    EXPECT_EQ(t.FieldByName(c.field).AsString(), before);
    // The row goes on as it was.
    t.Post();
  }
  database.Close();
  EXPECT_EQ(Ask(file, "SELECT count(*) FROM KINDS WHERE SHORT = 1 AND SMALL = 2 AND WIDE = 3 AND DONE = 1"),
            std::to_string(std::size(cases)));
}

TEST_F(PostCheck, ValuesOutsideTheirFieldsStorageAreLeftToSqlitesChecks) {
  // Defaults of another storage, as the bookkeeping of a file may give them: a whole number
  // for a number with fractions, texts for a whole number.
  struct Case {
    const char* defaultLiteral;  // as the bookkeeping keeps it, quoted for SQL
    bool taken;
    const char* stored;  // typeof and value of COUNT
  };
  const Case cases[] = {
      {"'''12'''", true, "integer 12"},
      {"'''x'''", false, ""},
      {"'''70000'''", false, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Apply(file, std::string("UPDATE _orv_columns SET default_value = ") + c.defaultLiteral +
                              " WHERE column_name = 'COUNT'"),
              "ok");
    Open();
    EXPECT_EQ(Post("NAME", "D"), c.taken) << c.defaultLiteral;
    // A row of the fields' own storage goes on being posted.
    t.Append();
    t.FieldByName("SHORT").SetAsInteger(5);
    t.FieldByName("COUNT").SetAsInteger(1);
    t.Post();
    database.Close();
    if (c.taken) {
      EXPECT_EQ(Ask(file, "SELECT typeof(COUNT) || ' ' || COUNT FROM KINDS WHERE NAME = 'D'"), c.stored);
    }
    EXPECT_EQ(Ask(file, "SELECT typeof(RATE) || ' ' || RATE FROM KINDS WHERE SHORT = 5"), "real 0.0");
    EXPECT_EQ(Apply(file, "DELETE FROM KINDS"), "ok");
  }
  EXPECT_EQ(Ask(file, "PRAGMA integrity_check"), "ok");
}

// Posts one after another on the statements of the table, which keep their bindings from
// post to post and bind only what changed: each row gets its own values, through two
// components sharing them, past rows refused at a write and after their values were bound, edits
// and a change of the file's layout, Thai texts of different lengths included.
TEST_F(PostCheck, RowsPostedOneAfterAnotherKeepEachTheirOwnValues) {
  Open();
  db::TDAOTable other;
  OpenTable(other, database, "KINDS");
  struct Row {
    db::TDAOTable* table;
    const char* name;   // "!": a name too wide, refused at its write; a name taken: refused by the index
    const char* shorts;  // "": left empty
    const char* rate;
    const char* amount;
    const char* note;  // UTF-8; "": left empty
  };
  const Row rows[] = {
      {&t, "A", "5", "1.5", "2", "ราคาสินค้าคงเหลือ"}, {&t, "B", "5", "1.5", "2", "ก"},
      {&other, "C", "5", "1.5", "2", "abc"},         {&t, "D", "", "1.5", "0", ""},
      {&t, "!", "6", "2.5", "3", "ขาย"},             {&t, "E", "6", "2.5", "3", "ขายเชื่อ"},
      {&other, "F", "", "0", "0", "ซื้อ"},            {&t, "G", "0", "0", "0", ""},
      {&t, "H", "0", "-1.5", "-2", "รับคืน"},        {&other, "I", "7", "1.5", "2", "x"},
      {&t, "A", "7", "1.5", "2", "รับ"},             {&t, "K", "7", "9", "2", "รับ"},
      {&t, "L", "7", "9", "2", "รับ"},               {&other, "M", "", "9", "2", "abcdef"},
      {&t, "N", "", "9", "2", "abc"},                {&t, "O", "7", "9", "2", "abc"},
  };
  for (const Row& r : rows) {
    r.table->Append();
    if (std::string(r.name) == "!") {
      EXPECT_ERROR(r.table->FieldByName("NAME").SetAsString("TOOWIDE"), rtl::EDatabaseError,
                   "Field NAME of ", "cannot take the value \"TOOWIDE\": it has 7 characters");
      r.table->Cancel();
      continue;
    }
    r.table->FieldByName("NAME").SetAsString(r.name);
    if (*r.shorts) r.table->FieldByName("SHORT").SetAsString(r.shorts);
    r.table->FieldByName("RATE").SetAsString(r.rate);
    r.table->FieldByName("AMOUNT").SetAsString(r.amount);
    if (*r.note) r.table->FieldByName("NOTE").SetAsString(rtl::FromUtf8(r.note));
    try {
      r.table->Post();
    } catch (const db::ERecordRefused&) {
      r.table->Cancel();
    }
  }
  // Edits between the appends, of two rows with the same new numbers.
  t.First();
  for (int edit = 0; edit < 2; ++edit, t.Next()) {
    t.Edit();
    t.FieldByName("SHORT").SetAsString("7");
    t.FieldByName("RATE").SetAsString("1.5");
    t.Post();
  }
  // SQLite prepares the statements again after a change of the file's layout.
  db::DatabaseTestAccess::Link(database).Exec("CREATE INDEX SCRATCH ON KINDS (RATE)");
  db::DatabaseTestAccess::Link(database).Exec("DROP INDEX SCRATCH");
  t.Append();
  t.FieldByName("NAME").SetAsString("J");
  t.FieldByName("SHORT").SetAsString("7");
  t.FieldByName("RATE").SetAsString("1.5");
  t.FieldByName("AMOUNT").SetAsString("2");
  // Every byte but the zero, read back as it was posted.
  std::string bytes;
  for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
  t.FieldByName("NOTE").SetAsString(bytes);
  t.Post();
  EXPECT_EQ(t.FieldByName("NOTE").AsString(), bytes);
  database.Close();
  EXPECT_EQ(Ask(file, "SELECT group_concat(ifnull(NOTE, '-'), '|') FROM (SELECT * FROM KINDS WHERE NAME <> 'J' ORDER BY rowid)"),
            "ราคาสินค้าคงเหลือ|ก|abc|-|ขายเชื่อ|ซื้อ|-|รับคืน|x|รับ|รับ|abcdef|abc|abc");
  EXPECT_EQ(Ask(file, "SELECT NOTE FROM KINDS WHERE NAME = 'J'"), rtl::ToUtf8(bytes));
  OpenDb(database, file);
  OpenTable(t, database, "KINDS");
  std::string seen;
  for (t.First(); !t.Eof(); t.Next()) {
    const std::string note = t.FieldByName("NOTE").AsString();
    seen += t.FieldByName("NAME").AsString() + ":" + t.FieldByName("SHORT").AsString() + ":" +
            t.FieldByName("RATE").AsString() + ":" + t.FieldByName("AMOUNT").AsString() + ":" +
            (note == bytes ? "(every byte)" : rtl::ToUtf8(note)) + " ";
  }
  EXPECT_EQ(seen,
            "A:7:1.5:2:ราคาสินค้าคงเหลือ B:7:1.5:2:ก C:5:1.5:2:abc D::1.5:0: E:6:2.5:3:ขายเชื่อ F::0:0:ซื้อ G:0:0:0: "
            "H:0:-1.5:-2:รับคืน I:7:1.5:2:x K:7:9:2:รับ L:7:9:2:รับ M::9:2:abcdef N::9:2:abc O:7:9:2:abc "
            "J:7:1.5:2:(every byte) ");
  database.Close();
  EXPECT_EQ(Ask(file, "SELECT group_concat(NAME || ':' || ifnull(SHORT, '-') || ':' || RATE || ':' || ifnull(AMOUNT, '-'), ' ') "
                      "FROM (SELECT * FROM KINDS ORDER BY rowid)"),
            "A:7:1.5:20000 B:7:1.5:20000 C:5:1.5:20000 D:-:1.5:0 E:6:2.5:30000 F:-:0.0:0 G:0:0.0:0 "
            "H:0:-1.5:-20000 I:7:1.5:20000 K:7:9.0:20000 L:7:9.0:20000 M:-:9.0:20000 N:-:9.0:20000 "
            "O:7:9.0:20000 J:7:1.5:20000");
}

// A value kept bound is bound again whenever it differs in the least (its storage: an empty
// text is no NULL, 1 no 1.0 nor "1"; a number's bits; a text's bytes), and whenever the
// parameter was given another value or the statement's bindings were cleared meanwhile.
TEST_F(PostCheck, KeptBindingsFollowEveryChangeOfStorageAndBytes) {
  Open();
  db::Connection& connection = db::DatabaseTestAccess::Link(database);
  connection.Exec("CREATE TEMP TABLE SEEN (V)");
  db::Statement& insert = connection.Cached("INSERT INTO SEEN (V) VALUES (?1)");
  enum class Before { Nothing, OtherBind, Reset };
  struct Case {
    Before before;
    db::Value value;
  };
  const rtl::AnsiString sale = rtl::FromUtf8("ขายเชื่อ"), saleStart = rtl::FromUtf8("ขาย");
  const rtl::AnsiString one("1"), empty, abc("abc"), abcdef("abcdef");
  const Case cases[] = {
      {Before::Nothing, std::int64_t{1}}, {Before::Nothing, 1.0},         {Before::Nothing, one},
      {Before::Nothing, one},             {Before::Nothing, std::int64_t{1}}, {Before::Nothing, empty},
      {Before::Nothing, db::Value{}},     {Before::Nothing, empty},       {Before::Nothing, 0.0},
      {Before::Nothing, -0.0},            {Before::Nothing, sale},        {Before::Nothing, sale},
      {Before::Nothing, saleStart},       {Before::Nothing, abcdef},      {Before::Nothing, abc},
      {Before::OtherBind, abc},           {Before::Reset, abc},           {Before::OtherBind, saleStart},
  };
  for (const Case& c : cases) {
    if (c.before == Before::OtherBind) insert.Bind(1, rtl::AnsiString("other"));
    if (c.before == Before::Reset) insert.Reset();
    insert.BindKept({c.value});
    ASSERT_EQ(insert.Run(), SQLITE_DONE);
  }
  db::Statement seen(connection,
                     "SELECT group_concat(typeof(V) || ' ' || quote(V), '|') FROM (SELECT V FROM SEEN ORDER BY rowid)");
  ASSERT_TRUE(seen.Step());
  EXPECT_EQ(seen.Utf8At(0),
            "integer 1|real 1.0|text '1'|text '1'|integer 1|text ''|null NULL|text ''|real 0.0|real 0.0|"
            "text 'ขายเชื่อ'|text 'ขายเชื่อ'|text 'ขาย'|text 'abcdef'|text 'abc'|text 'abc'|text 'abc'|text 'ขาย'");
  seen.Reset();
  db::Statement zero(connection, "SELECT V FROM SEEN WHERE rowid = 10");
  ASSERT_TRUE(zero.Step());
  EXPECT_TRUE(std::signbit(zero.RealAt(0)));  // -0.0, as bound
  zero.Reset();
}
