// Damaged and unusual files: each gives a clear error naming the file and what is wrong, or
// is read as the DOS programs read it; never a crash, a hang or a read outside the file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/engine/DbfTable.h"
#include "platform/xbase/engine/LittleEndian.h"
#include "platform/xbase/engine/NtxIndex.h"
#include "platform/xbase/engine/Workarea.h"
#include "tests/platform/xbase/TestSupport.h"
#include "tests/support/ExpectError.h"
#include "tools/xbasewriter/DbfWriter.h"
#include "tools/xbasewriter/NtxWriter.h"

namespace xbase {
namespace {

using test::FixturePath;

// Base fixture for the damaged-file tests; every test builds its files in a fresh scratch folder
// and opens them through the shared engine environment.
class DamagedFiles : public test::ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // With this switch on, deleted records are skipped, so walks of T.DBF show C1, C2, C4 and C5
    // but never C3; tests that must visit deleted records turn it off themselves.
    env_->SetDeleted(true);
  }

  // T.DBF: CODE C(8), AMT N(10,2), DAY D, OK L; five records, the third deleted.
  std::string WriteTable(DbfWriteOptions options = {}) {
    // The record length follows from the fields: 1 delete-flag byte + 8 + 10 + 8 + 1 = 28, and the
    // header is 32 + 4 descriptors of 32 + 1 terminator = 161, the offsets the damage cases below
    // rely on.
    DbfWriter w(dir_.File("T.DBF"), {{"CODE", 'C', 8}, {"AMT", 'N', 10, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}}, options);
    // Record i holds code "Ci", amount i * 1.25 (record 2 is 2.50), date 2002010i and a true
    // logical; only i == 3 is written as deleted.
    for (int i = 1; i <= 5; ++i)
      w.Append({"C" + std::to_string(i), DbfWriter::NumberText(i * 1.25, 10, 2), "2002010" + std::to_string(i), "T"},
               i == 3);
    w.Finish();
    // The sound bytes are returned so each case can damage its own copy and write it back over
    // T.DBF.
    return FileBytes(dir_.File("T.DBF"));
  }
  std::unique_ptr<TApolloTable> Open(const char* table, const char* index = "") {
    // An empty index name opens the table in record order, without an index.
    return OpenTable(dir_.Path(), table, index);
  }
  std::vector<std::string> Codes(TApolloTable& t) {
    std::vector<std::string> codes;
    // Reading CODE on every visible record makes the walk touch each record, so a damaged record
    // or index fails inside this loop rather than at Open.
    for (t.First(); !t.Eof(); t.Next()) codes.push_back(t.FieldByName("CODE").AsString());
    return codes;
  }

  // Each test gets its own folder, so files written by one test never reach another.
  test::ScratchDir dir_;
};

TEST_F(DamagedFiles, Broken1CutShortReadsItsWholeRecordsThenSaysWhatIsMissing) {
  // The header claims 160 records but the file holds whole bytes for only 96; the raw table keeps
  // both counts and reports the shortfall.
  DbfTable raw(OpenFileSource(FixturePath("BROKEN1.DBF"), "BROKEN1.DBF"));
  EXPECT_EQ(raw.HeaderRecordCount(), 160u);
  EXPECT_EQ(raw.RecordCount(), 96u);
  EXPECT_TRUE(raw.IsCutShort());

  TApolloTable t(*env_);
  t.SetDatabaseName(test::FixtureDir());
  t.SetTableName("BROKEN1");
  // Deleted records are shown here so the walk visits every one of the 96 whole records and the
  // count checked below is exact.
  env_->SetDeleted(false);
  t.Open();
  EXPECT_EQ(t.RecordCount(), 96);
  int visited = 0;
  const auto readAll = [&] {
    for (t.First(); !t.Eof(); t.Next()) {
      ++visited;
      // The last whole record is still read correctly before the error, which comes only on the
      // step past it.
      if (t.RecNo() == 96) {
        EXPECT_EQ(t.FieldByName("CODE").AsString(), "W2773/2");
        EXPECT_EQ(t.FieldByName("BAL").AsCurrency().Scaled(), 31560900);
        EXPECT_EQ(t.FieldByName("OPENED").AsDateTime(), rtl::EncodeDate(1994, 7, 23));
      }
    }
  };
  // The message names the file, the kind of damage and the range of records the header promised
  // but the file lacks (97 to 160).
  EXPECT_ERROR(readAll(), rtl::EDatabaseError, "BROKEN1.DBF is damaged", "cut short", "records 97 to 160 are missing");
  EXPECT_EQ(visited, 96);
}

TEST_F(DamagedFiles, Broken2ChildPointerOutsideTheFile) {
  TApolloTable t(*env_);
  t.SetDatabaseName(test::FixtureDir());
  t.SetTableName("CUST");
  t.SetIndexName("BROKEN2");
  env_->SetDeleted(false);
  // Opening reads only the leftmost path from the root, which is sound, so the bad pointer is met
  // only when the walk reaches it.
  t.Open();  // the leftmost path is sound
  const auto walk = [&] {
    for (t.First(); !t.Eof(); t.Next()) {
    }
  };
  EXPECT_ERROR(walk(), rtl::EDatabaseError, "BROKEN2.NTX is damaged",
               "pointer 16384 (0x4000) read at file offset 4208 does not address a page inside the 6144-byte file");
  // A seek for a key in the leaf behind the bad pointer fails with the very message the walk
  // gives.
  EXPECT_EQ(MessageOf<rtl::Exception>([&] { t.Seek("K3000"); }), MessageOf<rtl::EDatabaseError>(walk));  // in the lost leaf
  // A key whose path avoids the bad page is still found, so the damage stays local to the lost
  // leaf.
  EXPECT_TRUE(t.Seek("K1963"));                        // found without the bad page
  EXPECT_EQ(t.RecNo(), 109);
}

TEST_F(DamagedFiles, TableHeadersThatDoNotFitTheirFields) {
  // Each case breaks one header rule; the error must quote the case's text and the full DOS-style
  // path of the table.
  const std::string good = WriteTable();  // header 32 + 4 * 32 + 1 = 161, record 28
  const struct { const char* what; std::function<void(std::string&)> damage; const char* error; } cases[] = {
      {"tiny file", [](std::string& s) { s.resize(20); }, "too short for its header"},
      {"unknown version", [](std::string& s) { s[0] = 0x30; }, "is not a dBase III or IV table (version byte 0x30)"},
      {"header length too short", [](std::string& s) { PutU16(s, 8, 40); }, "header length 40 is too short"},
      {"header length past the end", [](std::string& s) { PutU16(s, 8, 60000); }, "header length 60000 is past the end"},
      {"record length too short", [](std::string& s) { PutU16(s, 10, 20); }, "record length 20 does not fit the fields, which need 28 bytes"},
      {"record length too long", [](std::string& s) { PutU16(s, 10, 29); }, "record length 29 does not fit"},
      {"header length cuts the fields", [](std::string& s) { PutU16(s, 8, 32 + 2 * 32 + 1); }, "record length 28 does not fit the fields, which need 19 bytes"},
      {"date of length 5", [](std::string& s) { s[32 + 2 * 32 + 16] = 5; }, "field DAY (D, length 5, decimals 0) is a date field"},
      {"field without name", [](std::string& s) { std::memset(&s[32], 0, 11); s[32] = ' '; }, "field 1 has no name"},
      {"numeric decimals above length", [](std::string& s) { s[32 + 32 + 17] = 12; }, "field AMT (N, length 10, decimals 12)"},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    // Damage is applied to a fresh copy of the sound bytes, so each case breaks exactly one thing.
    c.damage(bytes);
    test::WriteBytes(dir_.File("T.DBF"), bytes);
    EXPECT_ERROR(Open("T"), rtl::EDatabaseError, c.error, dir_.Path() + "\\T.DBF");
  }
}

TEST_F(DamagedFiles, RecordCountDisagreeingWithTheSizeTrustsTheSize) {
  std::string bytes = WriteTable();
  // Five whole records follow the 161-byte header, so the count of 3 is overruled by the file size
  // and the walk still shows all four visible records.
  PutU32(bytes, 4, 3);  // two more whole records than the header counts: all are read
  test::WriteBytes(dir_.File("T.DBF"), bytes);
  EXPECT_EQ(Codes(*Open("T")), (std::vector<std::string>{"C1", "C2", "C4", "C5"}));

  PutU32(bytes, 4, 0);  // a header never updated
  test::WriteBytes(dir_.File("T.DBF"), bytes);
  EXPECT_EQ(Open("T")->RecordCount(), 5);

  bytes = WriteTable();
  // With the count at 9 and the end byte removed, the file holds 161 + 5 * 28 = 301 bytes, so five
  // records are counted and the walk fails on records 6 to 9.
  PutU32(bytes, 4, 9);  // the header counts records the file lacks
  bytes.pop_back();     // and the end byte is gone
  test::WriteBytes(dir_.File("T.DBF"), bytes);
  auto t = Open("T");
  EXPECT_EQ(t->RecordCount(), 5);
  EXPECT_ERROR(Codes(*t), rtl::EDatabaseError, "records 6 to 9 are missing");

  bytes = WriteTable();
  // Bytes after the end marker form no whole record of 28 bytes, so the count stays 5.
  bytes += std::string(5, '\x1A');  // padding after the end byte is no record
  test::WriteBytes(dir_.File("T.DBF"), bytes);
  EXPECT_EQ(Open("T")->RecordCount(), 5);
}

TEST_F(DamagedFiles, HeaderLayoutsOfOtherWriters) {
  DbfWriteOptions noEnd;
  noEnd.endMarker = false;
  const std::string good = WriteTable(noEnd);  // no end-of-file byte at all
  test::WriteBytes(dir_.File("T.DBF"), good);
  EXPECT_EQ(Codes(*Open("T")).size(), 4u);

  std::string zeroEnded = good;
  // Byte 160 is the last header byte, the descriptor terminator; a zero there is accepted as well.
  zeroEnded[160] = '\0';  // descriptors ended by a zero byte
  test::WriteBytes(dir_.File("T.DBF"), zeroEnded);
  EXPECT_EQ(Codes(*Open("T")).size(), 4u);

  // Dropping byte 160 removes the terminator, so the header length is set to 160 to match the
  // shorter layout.
  std::string noTerminator = good.substr(0, 160) + good.substr(161);  // no terminator, header 160
  PutU16(noTerminator, 8, 160);
  test::WriteBytes(dir_.File("T.DBF"), noTerminator);
  EXPECT_EQ(Codes(*Open("T")), (std::vector<std::string>{"C1", "C2", "C4", "C5"}));

  // Each of these version bytes is accepted and gives the same four visible records.
  for (std::uint8_t version : {0x04, 0x8B, 0xF5, 0xFB}) {  // dBase IV, FoxBASE: the same records
    std::string other = good;
    other[0] = static_cast<char>(version);
    test::WriteBytes(dir_.File("T.DBF"), other);
    EXPECT_EQ(Codes(*Open("T")).size(), 4u) << int(version);
  }
}

TEST_F(DamagedFiles, FieldContentsThatAreNotTheirKind) {
  std::string bytes = WriteTable();
  // Record 2 starts after the header and one record: 161 + 28 = 189.
  const std::size_t record2 = 161 + 28;  // delete flag, CODE @1, AMT @9, DAY @19, OK @27
  std::memcpy(&bytes[record2 + 9], "**********", 10);
  std::memcpy(&bytes[record2 + 19], "20021399", 8);
  bytes[record2 + 27] = 'X';
  const std::size_t record4 = 161 + 3 * 28;
  // A code padded with NULs reads as "AB", and an all-NUL amount reads as 0 and null, so
  // NUL-filled fields are treated as empty rather than as errors.
  std::memcpy(&bytes[record4 + 1], "AB\0\0\0\0\0\0", 8);
  std::memcpy(&bytes[record4 + 9], "\0\0\0\0\0\0\0\0\0\0", 10);
  std::memcpy(&bytes[record4 + 19], "00000000", 8);
  bytes[record4 + 27] = '?';
  const std::size_t record5 = 161 + 4 * 28;
  // Digits followed by letters make the amount fail both integer and float conversion.
  std::memcpy(&bytes[record5 + 9], "    12AB  ", 10);
  test::WriteBytes(dir_.File("T.DBF"), bytes);
  auto t = Open("T");
  t->First();
  t->Next();  // record 2
  EXPECT_ERROR(t->FieldByName("AMT").AsCurrency(), rtl::EConvertError,
               "'**********' in field AMT of " + dir_.Path() + "\\T.DBF, record 2, is not a number");
  EXPECT_EQ(t->FieldByName("AMT").AsString(), "**********");
  EXPECT_ERROR(t->FieldByName("DAY").AsDateTime(), rtl::EConvertError, "is not a date");
  EXPECT_ERROR(t->FieldByName("OK").AsBoolean(), rtl::EConvertError, "is not a logical value");
  // Deleted records are hidden, so the step from record 2 lands on record 4.
  t->Next();  // record 4 (3 is deleted)
  EXPECT_EQ(t->RecNo(), 4);
  EXPECT_EQ(t->FieldByName("CODE").AsString(), "AB");
  EXPECT_EQ(t->FieldByName("AMT").AsCurrency().Scaled(), 0);
  EXPECT_TRUE(t->FieldByName("AMT").IsNull());
  EXPECT_EQ(t->FieldByName("DAY").AsDateTime(), 0);
  EXPECT_FALSE(t->FieldByName("OK").AsBoolean());
  t->Next();
  EXPECT_THROW(t->FieldByName("AMT").AsInteger(), rtl::EConvertError);
  EXPECT_THROW(t->FieldByName("AMT").AsFloat(), rtl::EConvertError);
}

TEST_F(DamagedFiles, ValuesQuotedInErrorsShowTheirControlBytes) {
  // A value holding a NUL or another control byte is quoted whole, each such byte as \xHH,
  // and the message goes on after it with the field, the file and the record.
  const struct {
    std::size_t at;  // field offset in the record
    std::string bytes;
    // The read expected to fail on the damaged bytes of record 2.
    std::function<void(TApolloTable&)> read;
    std::string quoted;
    const char* field;
    const char* what;
  } cases[] = {
      {9, std::string("  12\0AB\x01  ", 10), [](TApolloTable& t) { t.FieldByName("AMT").AsCurrency(); },
       "'  12\\x00AB\\x01  '", "AMT", "is not a number"},
      {9, std::string("\0\0\0\0\x7F"" 5.25", 10), [](TApolloTable& t) { t.FieldByName("AMT").AsInteger(); },
       "'\\x00\\x00\\x00\\x00\\x7F 5.25'", "AMT", "is not a number"},
      {19, std::string("2002\0\x1F""01", 8), [](TApolloTable& t) { t.FieldByName("DAY").AsDateTime(); },
       "'2002\\x00\\x1F01'", "DAY", "is not a date"},
  };
  for (const auto& c : cases) {
    std::string bytes = WriteTable();
    // The bytes go into record 2, at 161 + 28 plus the field offset; record 1 stays sound.
    std::memcpy(&bytes[161 + 28 + c.at], c.bytes.data(), c.bytes.size());  // record 2
    test::WriteBytes(dir_.File("T.DBF"), bytes);
    auto t = Open("T");
    // Open leaves the table on record 1, so one step reaches the damaged record.
    t->Next();
    EXPECT_ERROR(c.read(*t), rtl::EConvertError,
                 c.quoted + " in field " + c.field + " of " + dir_.Path() + "\\T.DBF, record 2, " + c.what);
    // The message itself carries no raw NUL, since every control byte is written as \xHH.
    EXPECT_EQ(MessageOf<rtl::EConvertError>([&] { c.read(*t); }).find('\0'), std::string::npos) << c.quoted;
  }
}

TEST_F(DamagedFiles, MemoFileMissingOrPointingPastItsEnd) {
  {
    DbfWriter w(dir_.File("M.DBF"), {{"NID", 'C', 4}, {"BODY", 'M', 10}});
    w.Append({"N1", "first memo"});
    w.Append({"N2", "second"});
  }
  std::string dbf = FileBytes(dir_.File("M.DBF"));
  auto t = Open("M");
  EXPECT_EQ(t->FieldByName("BODY").AsString(), "first memo");
  t->Close();

  // The table's last byte is the end marker and the 10 bytes before it are the memo field of the
  // last record, record 2.
  std::memcpy(&dbf[dbf.size() - 1 - 10], "        99", 10);  // record 2's pointer
  test::WriteBytes(dir_.File("M.DBF"), dbf);
  t = Open("M");
  t->Next();
  EXPECT_ERROR(t->FieldByName("BODY").AsString(), rtl::EDatabaseError,
               dir_.Path() + "\\M.DBT is damaged: memo block 99 of field BODY of record 2 lies outside");
  // A pointer that is not a number gives its own error, distinct from a block outside the memo
  // file.
  std::memcpy(&dbf[dbf.size() - 1 - 10], "      x1  ", 10);
  test::WriteBytes(dir_.File("M.DBF"), dbf);
  t = Open("M");
  t->Next();
  EXPECT_ERROR(t->FieldByName("BODY").AsString(), rtl::EDatabaseError, "which is no memo block number");
  t->Close();

  std::filesystem::remove(dir_.File("M.DBT"));
  // Without its memo file the table still opens; only a read of the memo field fails, naming both
  // files.
  t = Open("M");  // opens, and reads its other fields
  EXPECT_EQ(t->FieldByName("NID").AsString(), "N1");
  EXPECT_ERROR(t->FieldByName("BODY").AsString(), rtl::EDatabaseError,
               "The memo file of " + dir_.Path() + "\\M.DBF cannot be read", dir_.Path() + "\\M.DBT");
}

TEST_F(DamagedFiles, IndexesThatCannotBeWalked) {
  WriteTable();
  // A limit of 4 keys per page splits the 5 keys into two leaves under one root, four 1024-byte
  // pages with the header.
  NtxWriteOptions options{"CODE", 8, 0, false, false, 4};  // 5 keys: one branch, two leaves
  NtxWriter w(options);
  for (std::uint32_t r = 1; r <= 5; ++r) w.Add("C" + std::to_string(r), r);
  w.Write(dir_.File("T.NTX"));
  const std::string good = FileBytes(dir_.File("T.NTX"));
  ASSERT_EQ(good.size(), 4u * 1024);  // header, leaf 1024, leaf 2048, root 3072
  // Items begin after a 2-byte key count and five 2-byte item offsets (four keys plus one): 2 + 2
  // * 5 = 12.
  const std::size_t firstItem = 2 + 2 * 5;
  const struct { const char* what; std::function<void(std::string&)> damage; const char* error; } cases[] = {
      {"signature", [](std::string& s) { PutU16(s, 0, 0x41); }, "is not a Clipper index (signature 65)"},
      {"key too long", [](std::string& s) { PutU16(s, 14, 600); PutU16(s, 12, 608); }, "key length 600 does not fit a page"},
      {"too many keys per page", [](std::string& s) { PutU16(s, 18, 60); }, "60 keys of 8 bytes do not fit a page"},
      {"item size", [](std::string& s) { PutU16(s, 12, 9); }, "item size 9 does not match the key length 8"},
      {"root outside", [](std::string& s) { PutU32(s, 4, 9000); }, "pointer 9000 (0x2328) read at file offset 4"},
      {"root not on a page", [](std::string& s) { PutU32(s, 4, 1030); }, "pointer 1030"},
      {"page count", [](std::string& s) { PutU16(s, 1024, 7); }, "holds 7 keys, more than the 4 a page can hold"},
      {"item outside", [=](std::string& s) { PutU16(s, 1024 + 2, 1020); }, "item 0 of the page at offset 1024 lies at 1020"},
      {"back up the tree", [=](std::string& s) { PutU32(s, 1024 + firstItem, 3072); }, "leads back up the tree to the page at offset 3072"},
      {"record number", [=](std::string& s) { PutU32(s, 1024 + firstItem + 4, 77); }, "T.NTX is damaged: it refers to record 77, but"},
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    c.damage(bytes);
    test::WriteBytes(dir_.File("T.NTX"), bytes);
    EXPECT_ERROR(Codes(*Open("T", "T")), rtl::EDatabaseError, c.error, dir_.Path() + "\\T.NTX");
  }
  // Cut at 3000 bytes, the root page at 3072 lies outside the file, so the failure comes at Open
  // rather than during the walk.
  std::string truncated = good.substr(0, 3000);
  test::WriteBytes(dir_.File("T.NTX"), truncated);
  EXPECT_ERROR(Open("T", "T"), rtl::EDatabaseError, "does not address a page inside the 3000-byte file");
}

// An index of eight pages of four keys in which every item of every branch page points at
// the same page below: a walk would revisit the pages exponentially.
std::string SharedChildrenIndex() {
  // One header page and eight tree pages; the root is page 8, and each page's five items point at
  // the page below, so page 1 is reached 5^7 = 78125 times by a walk that does not check for
  // shared pages.
  std::string ntx(9 * 1024, '\0');
  // The fields set at offsets 0, 4, 12, 14 and 18 are the signature, the root offset (page 8), the
  // item size (16), the key length (8) and the keys per page (4), the same ones the cases above
  // damage.
  PutU16(ntx, 0, 6);
  PutU32(ntx, 4, 8 * 1024);
  PutU16(ntx, 12, 16);
  PutU16(ntx, 14, 8);
  PutU16(ntx, 18, 4);
  PutU16(ntx, 20, 2);
  std::memcpy(&ntx[22], "CODE", 4);
  for (int page = 1; page <= 8; ++page) {
    const std::size_t at = static_cast<std::size_t>(page) * 1024;
    PutU16(ntx, at, 4);
    for (int i = 0; i <= 4; ++i) {
      const std::size_t item = at + 12 + static_cast<std::size_t>(i) * 16;
      // The offset table after the 2-byte count gives each item's place; item i sits at 12 + 16 *
      // i within its page.
      PutU16(ntx, at + 2 + 2 * static_cast<std::size_t>(i), static_cast<unsigned>(item - at));
      // Page 1's items have no page below, so it is the leaf level; every other page points wholly
      // at its lower neighbour.
      PutU32(ntx, item, page == 1 ? 0 : static_cast<std::uint32_t>(page - 1) * 1024);
      PutU32(ntx, item + 4, 1);
      std::memcpy(&ntx[item + 8], "C1      ", 8);
    }
  }
  return ntx;
}

TEST_F(DamagedFiles, PagesReachedOverAndOverStillEnd) {
  // The index is read from memory, so the failure comes from the tree alone, not from the file.
  NtxIndex index(OpenMemorySource(SharedChildrenIndex(), "LOOP.NTX"));
  const auto walk = [&] {
    for (index.First(); !index.AtEnd(); index.Next()) {
    }
  };
  EXPECT_ERROR(walk(), rtl::EDatabaseError, "LOOP.NTX is damaged: the tree reaches some of its pages more than once");
}

TEST_F(DamagedFiles, SharedPagesFailWithinTheIndexsRealSizeHoweverLargeTheFileLooks) {
  // The same eight pages padded with a hole to 4 GB: the walk is bounded by the pages it
  // meets, not by the size the file claims.
  const std::string path = dir_.File("LOOP.NTX");
  test::WriteBytes(path, SharedChildrenIndex());
  // Truncating to 4 GiB (4 << 30) leaves the eight pages and a hole, so the file claims a size far
  // beyond its real pages.
  ASSERT_EQ(::truncate(path.c_str(), off_t{4} << 30), 0);
  NtxIndex index(OpenFileSource(path, "LOOP.NTX"));
  constexpr unsigned kKeysInTheFile = 8 * 4;
  unsigned walked = 0;
  const auto walk = [&] {
    // The bound of 100 * 32 = 3200 steps stops the loop if the check fails, so the test cannot
    // hang.
    for (index.First(); !index.AtEnd() && walked <= 100 * kKeysInTheFile; index.Next()) ++walked;
  };
  EXPECT_ERROR(walk(), rtl::EDatabaseError, "LOOP.NTX is damaged: the tree reaches some of its pages more than once");
  // Fewer steps than the 32 keys the pages hold shows the repeat is caught on the first revisit,
  // not after a long walk.
  EXPECT_LE(walked, kKeysInTheFile);
  // A seek into the shared pages, then on from there: the same.
  walked = 0;
  const auto fromSeek = [&] {
    for (index.Seek("C1"); !index.AtEnd() && walked <= 100 * kKeysInTheFile; index.Next()) ++walked;
  };
  EXPECT_ERROR(fromSeek(), rtl::EDatabaseError, "the tree reaches some of its pages more than once");
  EXPECT_LE(walked, kKeysInTheFile);
}

// What xbasedump prints (stdout and stderr) for its arguments, and its exit status.
struct DumpResult {
  // Standard output and standard error together, in the order the program wrote them.
  std::string output;
  // Stays -1 when the program could not be started or did not exit normally.
  int status = -1;
};
DumpResult RunDump(const std::string& arguments) {
  DumpResult r;
  // The shell's 2>&1 merges error output into the pipe, so messages printed on stderr land in
  // output too.
  FILE* p = ::popen((std::string(XBASEDUMP_EXE) + " " + arguments + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.output.append(buffer, n);
  const int wait = ::pclose(p);
  r.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  return r;
}

TEST_F(DamagedFiles, ASelfPointingRootIsALoopAndTheDumpSaysSoAndFails) {
  WriteTable();
  NtxWriter w(NtxWriteOptions{"CODE", 8, 0, false, false, 4});
  for (std::uint32_t r = 1; r <= 5; ++r) w.Add("C" + std::to_string(r), r);
  w.Write(dir_.File("T.NTX"));
  const std::string good = FileBytes(dir_.File("T.NTX"));
  ASSERT_EQ(good.size(), 4u * 1024);  // root at 3072
  std::string looped = good;
  // Root item 0's offset is read from the root page's offset table, which follows the 2-byte count
  // at 3072.
  const unsigned rootItem0 = ReadU16(reinterpret_cast<const std::uint8_t*>(&looped[3072 + 2]));
  // Item 0 of the root is made to point at the root itself, a one-page loop.
  PutU32(looped, 3072 + rootItem0, 3072);
  test::WriteBytes(dir_.File("LOOPED.NTX"), looped);
  // T.NTX is written back sound, so the dump cases compare a sound index with the looped copy.
  test::WriteBytes(dir_.File("T.NTX"), good);

  NtxIndex index(OpenFileSource(dir_.File("LOOPED.NTX"), "LOOPED.NTX"));
  // Finding the depth already follows the root's first pointer, so the loop is reported there,
  // with the offset of the pointer read.
  EXPECT_ERROR(index.Depth(), rtl::EDatabaseError,
               "LOOPED.NTX is damaged: the pointer read at file offset " + std::to_string(3072 + rootItem0) +
                   " leads back up the tree to the page at offset 3072");
  EXPECT_ERROR(index.First(), rtl::EDatabaseError, "leads back up the tree to the page at offset 3072");

  const struct {
    std::string arguments;
    int status;
    const char* shows;
  } cases[] = {
      {dir_.File("T.DBF") + " " + dir_.File("T.NTX") + " C3", 0, "seek \"C3\" soft seek off, deleted shown : found"},
      {dir_.File("T.NTX"), 0, "levels 2"},
      {dir_.File("LOOPED.NTX"), 1, "leads back up the tree to the page at offset 3072"},
      {dir_.File("T.DBF") + " " + dir_.File("LOOPED.NTX"), 1, "leads back up the tree to the page at offset 3072"},
      {FixturePath("BROKEN1.DBF"), 1, "records 97 to 160 are missing"},
      {dir_.File("NOSUCH.NTX"), 1, "Cannot open"},
  };
  for (const auto& c : cases) {
    const DumpResult dump = RunDump(c.arguments);
    EXPECT_EQ(dump.status, c.status) << c.arguments << "\n" << dump.output;
    EXPECT_NE(dump.output.find(c.shows), std::string::npos) << dump.output;
    // No case may report a depth limit; the loop must be named as a loop.
    EXPECT_EQ(dump.output.find("deeper than"), std::string::npos) << dump.output;
  }
}

TEST_F(DamagedFiles, EveryFailingReadIsReportedWithTheFileName) {
  WriteTable();
  // A numeric index on AMT, so the walk and the numeric seek below both read the index pages and
  // the records.
  NtxWriter w({"AMT", 10, 2});
  for (std::uint32_t r = 1; r <= 5; ++r) w.Add(std::to_string(r), r);
  w.Write(dir_.File("T.NTX"));
  const auto readAll = [&] {
    // The table and its index are opened afresh on every call, so each pass makes the same
    // sequence of reads.
    auto t = Open("T", "T");
    Codes(*t);
    t->Seek(TKeyValue::Number(2.5));
  };
  // The reads the whole walk makes, counted by a failure set beyond them.
  constexpr long kFar = 1000000;
  // A failure set far beyond the walk never fires; what is left of the countdown afterwards gives
  // the number of reads made.
  env_->Api().FailNthReadForTesting(kFar);
  readAll();
  const long reads = kFar - env_->Api().ReadsLeftForTesting();
  env_->Api().FailNthReadForTesting(0);
  EXPECT_GE(reads, 4);  // headers and pages of both files, and the records
  // Each pass fails one read, from the first to the last, so every read site must report the error
  // with a T. file in the named folder.
  for (long n = 1; n <= reads; ++n) {
    env_->Api().FailNthReadForTesting(n);
    SCOPED_TRACE("read " + std::to_string(n));
    EXPECT_ERROR(readAll(), rtl::EInOutError, "Read error in " + dir_.Path() + "\\T.");
    const long left = env_->Api().ReadsLeftForTesting();
    env_->Api().FailNthReadForTesting(0);
    // A countdown left at 0 shows the failing read was really reached and consumed in this pass.
    EXPECT_EQ(left, 0);
  }
}

TEST_F(DamagedFiles, MissingFilesNameThemselves) {
  WriteTable();
  EXPECT_ERROR(Open("NOSUCH"), rtl::EInOutError, "Cannot open " + dir_.Path() + "\\NOSUCH.DBF");
  EXPECT_ERROR(Open("T", "NOSUCH"), rtl::EInOutError, "Cannot open " + dir_.Path() + "\\NOSUCH.NTX");
  // The name is matched to T.DBF without regard to case, and the error quotes the name as it was
  // given.
  auto t = Open("t.dbf");  // the folder's file is found without regard to case
  EXPECT_ERROR(t->Seek("C1"), rtl::EDatabaseError, dir_.Path() + "\\t.dbf has no index to seek in");
}

}  // namespace
}  // namespace xbase
