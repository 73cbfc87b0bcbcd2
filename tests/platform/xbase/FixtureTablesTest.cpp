// The Clipper fixture tables read through TApolloTable and the engine's table reader,
// against the facts their notes give.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/HostPath.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/engine/DbfTable.h"
#include "tests/platform/xbase/TestSupport.h"
#include "tests/support/ExpectError.h"

namespace xbase {
namespace {

using test::FixturePath;
using test::Unescape;

// Opens fixture tables without an index, so the visit order is file order. RecNos walks from First
// to Eof and returns the record numbers in that order.
class FixtureTables : public test::ComponentTest {
 protected:
  std::unique_ptr<TApolloTable> OpenTable(const char* name) { return ComponentTest::OpenTable(test::FixtureDir(), name); }
  std::vector<int> RecNos(TApolloTable& t) {
    std::vector<int> r;
    for (t.First(); !t.Eof(); t.Next()) r.push_back(t.RecNo());
    return r;
  }
};

struct FieldFact {
  const char* name;
  char type;
  // offset counts from the start of the record, and the first field starts at 1, after the
  // deletion byte. Each next offset adds the previous length: CODE at 1 plus 8 puts NAME at 9,
  // then BAL at 39, OPENED at 51 and ACTIVE at 59, giving recordLength 60.
  unsigned length, decimals, offset;
};

struct HeaderFact {
  const char* file;
  std::uint8_t version;
  std::uint32_t records;
  unsigned headerLength, recordLength;
  std::vector<FieldFact> fields;
  // Record numbers, counted from 1, that are marked deleted in the file.
  std::set<int> deleted;
};

const std::vector<HeaderFact>& HeaderFacts() {
  // NOTES, the only table here with a memo field of type 'M', has version byte 0x83; the other two
  // have 0x03.
  static const std::vector<HeaderFact> facts = {
      {"CUST.DBF", 0x03, 160, 194, 60,
       {{"CODE", 'C', 8, 0, 1}, {"NAME", 'C', 30, 0, 9}, {"BAL", 'N', 12, 2, 39}, {"OPENED", 'D', 8, 0, 51},
        {"ACTIVE", 'L', 1, 0, 59}},
       {3, 12, 41, 77, 100, 119}},
      {"DOCS.DBF", 0x03, 1565, 130, 43,
       {{"DOCNO", 'C', 10, 0, 1}, {"AMT", 'N', 12, 2, 11}, {"NOTE", 'C', 20, 0, 23}},
       {300, 600, 900, 923, 1200, 1455, 1500}},
      {"NOTES.DBF", 0x83, 8, 130, 35,
       {{"NID", 'C', 4, 0, 1}, {"SUBJ", 'C', 20, 0, 5}, {"BODY", 'M', 10, 0, 25}},
       {8}},
  };
  return facts;
}

TEST_F(FixtureTables, HeadersFieldsAndEndByte) {
  for (const HeaderFact& f : HeaderFacts()) {
    SCOPED_TRACE(f.file);
    // Read by the engine's table reader straight from the file, without the TApolloTable layer.
    DbfTable t(OpenFileSource(FixturePath(f.file), f.file));
    EXPECT_EQ(t.Version(), f.version);
    // Every fixture header carries the same last-update date.
    EXPECT_EQ(t.UpdateYear(), 2026);
    EXPECT_EQ(t.UpdateMonth(), 12);
    EXPECT_EQ(t.UpdateDay(), 16);
    EXPECT_EQ(t.HeaderRecordCount(), f.records);
    // The record count read agrees with the header's count, and the file is not cut short.
    EXPECT_EQ(t.RecordCount(), f.records);
    EXPECT_FALSE(t.IsCutShort());
    EXPECT_EQ(t.HeaderLength(), f.headerLength);
    EXPECT_EQ(t.RecordLength(), f.recordLength);
    ASSERT_EQ(t.Fields().size(), f.fields.size());
    for (std::size_t i = 0; i < f.fields.size(); ++i) {
      EXPECT_EQ(t.Fields()[i].name, f.fields[i].name);
      EXPECT_EQ(t.Fields()[i].type, f.fields[i].type);
      EXPECT_EQ(t.Fields()[i].length, f.fields[i].length);
      EXPECT_EQ(t.Fields()[i].decimals, f.fields[i].decimals);
      EXPECT_EQ(t.Fields()[i].offset, f.fields[i].offset);
    }
    // The last byte of each file is the end-of-file byte 0x1A.
    EXPECT_EQ(FileBytes(FixturePath(f.file)).back(), '\x1A');
  }
}

TEST_F(FixtureTables, FileOrderAndDeletedRecords) {
  for (const HeaderFact& f : HeaderFacts()) {
    SCOPED_TRACE(f.file);
    auto t = OpenTable(f.file);
    EXPECT_EQ(t->RecordCount(), static_cast<int>(f.records));
    std::vector<int> all = RecNos(*t);
    ASSERT_EQ(all.size(), f.records);
    // Without an index the walk visits records 1, 2, 3 and so on, with none skipped.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], static_cast<int>(i + 1));
    env_->SetDeleted(true);
    std::vector<int> visible = RecNos(*t);
    EXPECT_EQ(visible.size(), f.records - f.deleted.size());
    std::set<int> missing;
    // missing starts as every record number and loses each visible one; what remains must be
    // exactly the deleted set.
    for (int r = 1; r <= static_cast<int>(f.records); ++r) missing.insert(r);
    for (int r : visible) missing.erase(r);
    EXPECT_EQ(missing, f.deleted);
    // Switched back so the next table starts with every record shown.
    env_->SetDeleted(false);
  }
}

TEST_F(FixtureTables, SumsOfAmountsAsCurrency) {
  // Totals are given in cents. Scaled holds four decimals, so each total is multiplied by 100
  // before comparing. The lower-case "amt" is found although the field is named AMT.
  const struct { const char* file; const char* field; std::int64_t all, live; } sums[] = {
      {"CUST.DBF", "BAL", 118425447, 116917107},
      {"DOCS.DBF", "amt", 1614548593, 1605535738},
  };
  for (const auto& s : sums) {
    auto t = OpenTable(s.file);
    // Summed once with deleted records and once without.
    for (bool hide : {false, true}) {
      env_->SetDeleted(hide);
      rtl::Currency total;
      for (t->First(); !t->Eof(); t->Next()) total += t->FieldByName(s.field).AsCurrency();
      EXPECT_EQ(total.Scaled(), (hide ? s.live : s.all) * 100) << s.file << " hidden deleted " << hide;
    }
  }
}

// Splits yyyymmdd: 19970906 gives 1997, 9, 6, while 0 stands for an empty date and gives the
// serial 0.
rtl::TDateTime Ymd(int ymd) { return ymd ? rtl::EncodeDate(ymd / 10000, ymd / 100 % 100, ymd % 100) : 0; }

TEST_F(FixtureTables, CustSampleRecordsInEveryKind) {
  // Escaped byte strings go through Unescape before comparing. Record 7's blank CODE reads back as
  // "" because the padding is trimmed.
  const struct { int recno; const char* code; const char* name; std::int64_t balCents; int opened; bool active; } rows[] = {
      {1, "W8377", R"(\xC3\xE9\xD2\xB9\xE2\xAA\xA4\xB4\xD5\xBE\xD2\xB9\xD4\xAA)", 150000, 19970906, true},
      {2, "K3267", R"(\xB9\xD2\xC2\xBB\xC3\xD0\xE0\xCA\xC3\xD4\xB0 \xB8\xB9\xD2\xA1\xC3)", 0, 19960818, true},
      {3, "K7119", R"(\xA4\xD8\xB3\xCA\xC1\xBE\xA7\xC9\xEC \xE0\xA8\xC3\xD4\xAD\xBC\xC5)", 0, 0, false},
      {5, "K0862", R"(\xBA\xC3\xD4\xC9\xD1\xB7 \xBF\xE9\xD2\xE3\xCA \xA8\xD3\xA1\xD1\xB4)", 861919, 19950103, false},
      {6, "K1214", R"(\xB9\xD2\xC2\xBB\xC3\xD0\xE0\xCA\xC3\xD4\xB0 \xAA\xD9\xE0\xA1\xD5\xC2\xC3\xB5\xD4)", 922136, 19990123, false},
      {7, "", R"(\xB9\xD2\xA7\xC8\xD4\xC3\xD4\xBE\xC3 \xC4\xB7\xB8\xD4\xEC\xE0\xB4\xAA)", 558359, 19940607, true},
      {10, "W4164", R"(\xB9\xD2\xC2\xC7\xD4\xE4\xC5\xC7\xC3\xC3\xB3 \xBE\xC3\xCB\xC1\xC1\xD2)", -1, 19940126, true},
      {12, "W2792", R"(\xB9\xD2\xC2\xBB\xC3\xD0\xE0\xCA\xC3\xD4\xB0 \xC0\xD9\xE8\xC3\xD0\xCB\xA7\xC9\xEC)", 297525, 0, true},
      {20, "W3398", R"(\xB9\xD2\xA7\xB4\xC7\xA7\xE3\xA8 \xB7\xCD\xA7\xA4\xD3)", 9999999999, 19930826, true},
      {21, "K6602", R"(\xB9.\xCA.\xAA\xD1\xC2\xC7\xD1\xB2\xB9\xEC \xC1\xD1\xE8\xB9\xA4\xA7)", -9999999999, 19930412, true},
      {23, "k0555", R"(\xB9\xD2\xA7\xBE\xD4\xC1\xBE\xEC\xE3\xA8 \xE0\xBE\xAA\xC3\xC3\xD1\xB5\xB9\xEC)", 218797, 19950718, true},
      {31, R"(K-\xA101)", R"(\xBA\xA8\xA1. \xE4\xB7\xC2\xBE\xD1\xB2\xB9\xD2\xC7\xD1\xCA\xB4\xD8)", 1710305, 19990207, true},
      {58, "W2792", R"(\xB9.\xCA.\xE0\xA1\xC3\xD5\xC2\xA7\xE4\xA1\xC3 \xC4\xB7\xB8\xD4\xEC\xE0\xB4\xAA)", 1375954, 19990330, true},
      {88, "W8888888", R"(\xB9\xD2\xC2\xC7\xD4\xE4\xC5\xC7\xC3\xC3\xB3 \xE1\xCA\xA7\xB7\xCD\xA7)", 2262653, 19930203, true},
      {121, "K2789", R"(\xB9.\xCA.\xCD\xC3\xD8\xB3\xD5 \xE1\xCA\xA7\xB7\xCD\xA7)", 1284196, 19930110, false},
      {135, "W2792", R"(\xA4\xD8\xB3\xA1\xD2\xAD\xA8\xB9\xD2 \xC8\xC3\xD5\xCA\xD8\xA2)", -50110, 19980323, true},
      {160, "K2308", R"(\xB9\xD2\xC2\xB9\xA7\xC5\xD1\xA1\xC9\xB3\xEC \xE0\xBE\xAA\xC3\xC3\xD1\xB5\xB9\xEC)", 2237947, 0, true},
  };
  auto t = OpenTable("cust");  // a bare name gets ".DBF"; names are found without regard to case
  t->First();
  for (const auto& row : rows) {
    while (!t->Eof() && t->RecNo() < row.recno) t->Next();
    ASSERT_EQ(t->RecNo(), row.recno);
    SCOPED_TRACE(row.recno);
    EXPECT_EQ(t->FieldByName("CODE").AsString(), Unescape(row.code));
    EXPECT_EQ(t->FieldByName("name").AsString(), Unescape(row.name));
    // Cents times 100 give the scaled currency, and cents divided by 100 give the float: 150000
    // gives 15000000 and 1500.0.
    EXPECT_EQ(t->FieldByName("Bal").AsCurrency().Scaled(), row.balCents * 100);
    EXPECT_DOUBLE_EQ(t->FieldByName("BAL").AsFloat(), static_cast<double>(row.balCents) / 100);
    EXPECT_EQ(t->FieldByName("OPENED").AsDateTime(), Ymd(row.opened));
    // An empty OPENED field reads as date 0 and is null.
    EXPECT_EQ(t->FieldByName("OPENED").IsNull(), row.opened == 0);
    EXPECT_EQ(t->FieldByName("ACTIVE").AsBoolean(), row.active);
  }
}

TEST_F(FixtureTables, ValuesInOtherKinds) {
  auto t = OpenTable("CUST.DBF");
  t->First();  // record 1: BAL 1500.00, OPENED 1997-09-06, ACTIVE T
  EXPECT_EQ(t->FieldByName("BAL").AsString(), "1500.00");
  EXPECT_EQ(t->FieldByName("BAL").AsInteger(), 1500);
  // Date text is dd/mm/yyyy; AsFloat and AsInteger both give the date serial.
  EXPECT_EQ(t->FieldByName("OPENED").AsString(), "06/09/1997");
  EXPECT_EQ(t->FieldByName("OPENED").AsFloat(), rtl::EncodeDate(1997, 9, 6));
  EXPECT_EQ(t->FieldByName("OPENED").AsInteger(), static_cast<int>(rtl::EncodeDate(1997, 9, 6)));
  EXPECT_EQ(t->FieldByName("ACTIVE").AsString(), "T");
  EXPECT_THROW(t->FieldByName("CODE").AsCurrency(), rtl::EConvertError);  // "W8377" is no number
  EXPECT_THROW(t->FieldByName("ACTIVE").AsCurrency(), rtl::EConvertError);
  while (t->RecNo() != 6) t->Next();  // ACTIVE never written: a blank, read as false
  EXPECT_FALSE(t->FieldByName("ACTIVE").AsBoolean());
  EXPECT_TRUE(t->FieldByName("ACTIVE").IsNull());
  EXPECT_EQ(t->FieldByName("ACTIVE").AsString(), "");
  while (t->RecNo() != 9) t->Next();  // OPENED made empty: 8 blanks
  EXPECT_EQ(t->FieldByName("OPENED").AsString(), "");
  // The empty date reads as serial 0.
  EXPECT_EQ(t->FieldByName("OPENED").AsDateTime(), 0);
}

TEST_F(FixtureTables, TextViewsReadAsTheTexts) {
  // Every field of every record, character fields as views into the record, the other kinds
  // (numbers, dates, logical values, memos) through the buffer.
  for (const char* name : {"CUST", "DOCS", "NOTES"}) {
    SCOPED_TRACE(name);
    auto t = OpenTable(name);
    for (t->First(); !t->Eof(); t->Next()) {
      for (int i = 0; i < t->FieldCount(); ++i) {
        const TApolloField& f = t->Fields(i);
        rtl::AnsiString buffer;
        // The view may point into buffer, so buffer is declared first and lives as long as the
        // view is used.
        const std::string_view view = f.AsStringView(buffer);
        EXPECT_EQ(view, f.AsString()) << f.FieldName() << " of record " << t->RecNo();
        if (f.DataType() == 'C') {
          // For character fields the view points into the record itself, so the buffer is left
          // untouched.
          EXPECT_TRUE(buffer.empty()) << f.FieldName();
        }
      }
    }
  }
}

TEST_F(FixtureTables, FieldsByNameWithoutRegardToCase) {
  auto t = OpenTable("DOCS");
  // Lookups in any case return the very same field object.
  EXPECT_EQ(&t->FieldByName("docno"), &t->FieldByName("DOCNO"));
  EXPECT_EQ(t->FindField("DocNo"), &t->FieldByName("DOCNO"));
  // FindField returns nullptr for an unknown name, while FieldByName throws EDatabaseError naming
  // both the field and the file.
  EXPECT_EQ(t->FindField("MISSING"), nullptr);
  EXPECT_ERROR(t->FieldByName("MISSING"), rtl::EDatabaseError, "Field 'MISSING' not found", "DOCS.DBF");
  EXPECT_EQ(t->FieldCount(), 3);
  // Fields is counted from 0, so index 2 is the third field, NOTE.
  EXPECT_EQ(t->Fields(2).FieldName(), "NOTE");
  EXPECT_EQ(t->Fields(1).DataType(), 'N');
  EXPECT_EQ(t->Fields(1).Size(), 12);
  EXPECT_EQ(t->Fields(1).Decimals(), 2);
}

TEST_F(FixtureTables, DosFolderAndNamesInAnyCase) {
  // Maps drive Q to the fixture folder so that a DOS-style path resolves.
  rtl::SetDriveRoot('Q', test::FixtureDir());
  auto t = ComponentTest::OpenTable("Q:\\", "docs", "docs");
  // FileName keeps the folder and name as given and adds ".DBF".
  EXPECT_EQ(t->FileName(), "Q:\\docs.DBF");
  EXPECT_EQ(t->RecordCount(), 1565);
  // Opening with an index places the table on the first key, the same record 137 that heads
  // DOCS.NTX.
  EXPECT_EQ(t->RecNo(), 137);  // the first key of the index
  // The error message carries the path exactly as the table was opened.
  EXPECT_EQ(MessageOf<rtl::EDatabaseError>([&] { t->FieldByName("NOPE"); }), "Field 'NOPE' not found in Q:\\docs.DBF");
}

TEST_F(FixtureTables, DocsSampleRecords) {
  const struct { int recno; const char* docno; std::int64_t cents; const char* note; } rows[] = {
      {1, "QU4600471", 838562, R"(\xC1\xD1\xB4\xA8\xD3)"},
      {2, "QU4600473", 2112313, ""},
      {40, "QU4700472", 1318978, R"(\xA4\xD7\xB9\xCA\xD4\xB9\xA4\xE9\xD2)"},
      {300, "QU4700080", 1253185, R"(\xC2\xA1\xE0\xC5\xD4\xA1)"},
      {1565, "QU4700472", 103615, ""},
  };
  auto t = OpenTable("DOCS");
  t->First();
  // Same single forward pass as the CUST rows, so rows must ascend by record number.
  for (const auto& row : rows) {
    while (!t->Eof() && t->RecNo() < row.recno) t->Next();
    ASSERT_EQ(t->RecNo(), row.recno);
    EXPECT_EQ(t->FieldByName("DOCNO").AsString(), row.docno);
    EXPECT_EQ(t->FieldByName("AMT").AsCurrency().Scaled(), row.cents * 100);
    EXPECT_EQ(t->FieldByName("NOTE").AsString(), Unescape(row.note));
  }
}

TEST_F(FixtureTables, MemosReadAsTheirText) {
  // The whole text where the notes give it; else its length, its first bytes and the MD5 the notes give.
  const struct { int recno; std::size_t length; const char* md5; const char* start; } memos[] = {
      {1, 30, "f417a549fc18a3b60a12e133afb94e3a", R"(\xBB\xC3\xD0\xE0\xCA\xC3\xD4\xB0 \xBA\xD8\xAD\xC1\xD5: \xC3\xCD\xAA\xD3\xC3\xD0\x0D\x0A)"},
      {2, 0, nullptr, ""},
      {3, 512, "1008c6884a6cbe9d677bf1af901c1f0b", "line 1 AAAAAAAAAAAAAAAAA"},
      {4, 1291, "652e650a3d1dbb6c7ffb2fe70dbed46f", R"(01 \xC7\xD4\xE4\xC5\xC7\xC3\xC3\xB3 \xC3\xCD\xAA\xD3\xC3\xD0\x0D\x0A02 \xBB)"},
      {5, 702, "e0f2d86fc360abca33dfe242935116fb", "final text after rewrite"},
      {6, 9, nullptr, "short now"},
      {7, 0, nullptr, ""},
      {8, 35, "82d3ba91fed6bed0f1272cbb39826537", "memo of a deleted record"},
  };
  auto t = OpenTable("NOTES");
  t->First();
  for (const auto& m : memos) {
    // Records are visited in file order 1 to 8. Record 8, deleted in the file, is visited too, and
    // its memo is read.
    ASSERT_EQ(t->RecNo(), m.recno);
    const rtl::AnsiString body = t->FieldByName("BODY").AsString();
    EXPECT_EQ(body.size(), m.length) << m.recno;
    if (m.md5) {
      // Only the starting bytes are compared directly, after Unescape; the digest then covers the
      // rest.
      EXPECT_EQ(body.substr(0, Unescape(m.start).size()), Unescape(m.start)) << m.recno;
      EXPECT_EQ(test::Md5(body), m.md5) << m.recno;
    } else {
      EXPECT_EQ(body, m.start) << m.recno;
    }
    // An empty memo reads as null.
    EXPECT_EQ(t->FieldByName("BODY").IsNull(), m.length == 0);
    t->Next();
  }
  // After the eight records the table stands at its end.
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->FieldByName("BODY").AsString(), "");  // at the end every field is empty
}

}  // namespace
}  // namespace xbase
