// Files of the project's writer read back by the readers: every field kind, and indexes of
// several levels whose walks and seeks are checked against a plain sorted list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUse.h"
#include "platform/rtl/Files.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/engine/NtxIndex.h"
#include "platform/xbase/engine/NtxKey.h"
#include "tests/platform/xbase/TestSupport.h"
#include "tests/support/ExpectError.h"
#include "tools/xbasewriter/DbfWriter.h"
#include "tools/xbasewriter/NtxWriter.h"

namespace xbase {
namespace {

// Each test writes its files with DbfWriter and NtxWriter into its own scratch folder, dir_, and
// then reads them back through the components that ComponentTest sets up.
class WrittenFiles : public test::ComponentTest {
 protected:
  // Opens a table of the scratch folder by its bare name, with an index name when one is given.
  std::unique_ptr<TApolloTable> Open(const char* table, const char* index = "") {
    return OpenTable(dir_.Path(), table, index);
  }
  test::ScratchDir dir_;
};

TEST_F(WrittenFiles, EveryFieldKindWithMemoAndLongText) {
  const std::string thai = rtl::T("บริษัท ทดสอบ");
  // The text is 293 bytes in a field 300 wide, wider than one byte can count up to, so the Size()
  // check and the full read show that the wide field is carried whole.
  const std::string longText = std::string(290, 'x') + "END";
  {
    DbfWriter w(dir_.File("ALL.DBF"), {{"NAME", 'C', 20}, {"LONG", 'C', 300}, {"AMT", 'N', 14, 4}, {"RATE", 'F', 8, 3},
                                       {"DAY", 'D', 8}, {"OK", 'L', 1}, {"BODY", 'M', 10}});
    // AMT is written as NumberText's text 14 wide with 4 decimals, RATE as an 8-wide text that is
    // already aligned, DAY as YYYYMMDD and OK as "y".
    w.Append({thai, longText, DbfWriter::NumberText(-1234.5678, 14, 4), "   1.125", "20020315", "y", "memo " + thai});
    // The second record is marked deleted, and its NAME keeps its leading spaces. Its empty
    // numeric field reads as null and its empty memo as "".
    w.Append({"  lead", "", "", "", "", "", ""}, true);
    // The third record has all-zero date digits, which read as date 0, a false logical value, and
    // a memo of 1500 bytes.
    w.Append({"", "", "0", "0", "00000000", "n", std::string(1500, 'm')});
  }
  auto t = Open("ALL");
  EXPECT_EQ(t->FieldByName("LONG").Size(), 300);
  EXPECT_EQ(t->FieldByName("NAME").AsString(), thai);
  EXPECT_EQ(t->FieldByName("LONG").AsString(), longText);
  // The currency keeps four decimals: -1234.5678 times 10000 is -12345678.
  EXPECT_EQ(t->FieldByName("AMT").AsCurrency().Scaled(), -12345678);
  // AsInteger rounds to the nearest whole number, so -1234.5678 gives -1235 and not the truncated
  // -1234.
  EXPECT_EQ(t->FieldByName("AMT").AsInteger(), -1235);
  EXPECT_DOUBLE_EQ(t->FieldByName("RATE").AsFloat(), 1.125);
  EXPECT_EQ(t->FieldByName("RATE").AsInteger(), 1);
  EXPECT_EQ(t->FieldByName("DAY").AsDateTime(), rtl::EncodeDate(2002, 3, 15));
  EXPECT_TRUE(t->FieldByName("OK").AsBoolean());
  EXPECT_EQ(t->FieldByName("BODY").AsString(), "memo " + thai);
  t->Next();
  EXPECT_EQ(t->FieldByName("NAME").AsString(), "  lead");
  EXPECT_TRUE(t->FieldByName("AMT").IsNull());
  EXPECT_EQ(t->FieldByName("BODY").AsString(), "");
  // Once deleted records are hidden, First and then Next step over the deleted record 2 and land
  // on record 3.
  env_->SetDeleted(true);
  t->First();
  t->Next();
  EXPECT_EQ(t->RecNo(), 3);
  EXPECT_EQ(t->FieldByName("NAME").AsString(), "");
  EXPECT_EQ(t->FieldByName("DAY").AsDateTime(), 0);
  EXPECT_FALSE(t->FieldByName("OK").AsBoolean());
  EXPECT_EQ(t->FieldByName("BODY").AsString(), std::string(1500, 'm'));
}

// Names are found without regard to the case of a to z only: the bytes next to the letters,
// Thai letters 0x20 apart and names alike in their first eight bytes stay apart.
TEST_F(WrittenFiles, FieldNamesFoundByTheirLettersInEitherCase) {
  // The names come in pairs that must stay apart. "A@" and "A`", "A[" and "A{", and the two-byte
  // names each differ by 0x20 in one byte, and the AMOUNT_BA names differ only in their last byte.
  // "NOTE" is written twice.
  const std::vector<std::string> names = {"AMOUNT_BA1", "AMOUNT_BA2", "AMT", "A@", "A`", "A[", "A{", "Z_9",
                                          "\xC1\xD2", "\xE1\xD2", "x", "NOTE", "NOTE"};
  std::vector<FieldDef> fields;
  std::vector<std::string> values;
  for (std::size_t i = 0; i < names.size(); ++i) {
    fields.push_back({names[i], 'C', 4});
    // Each field holds its own position as text, so the value that is read back tells which field
    // a lookup found. For example, "note" reads "11" and not "12".
    values.push_back(std::to_string(i));
  }
  {
    DbfWriter w(dir_.File("NAMES.DBF"), fields);
    w.Append(values);
  }
  auto t = Open("NAMES");
  // Only a to z fold. "a@" still finds "A@" (value 3) and not "A`" (value 4), even though '@' and
  // '`' are 0x20 apart.
  const struct { std::string name; const char* value; } cases[] = {
      {"amount_ba1", "0"}, {"Amount_Ba2", "1"}, {"amt", "2"}, {"A@", "3"}, {"a@", "3"}, {"A`", "4"}, {"a`", "4"},
      {"A[", "5"}, {"a[", "5"}, {"A{", "6"}, {"a{", "6"}, {"z_9", "7"}, {"\xC1\xD2", "8"}, {"\xE1\xD2", "9"},
      {"X", "10"}, {"note", "11"},  // a repeated name finds the first field of that name
  };
  for (const auto& c : cases) {
    TApolloField* f = t->FindField(c.name);
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->AsString(), c.value) << c.name;
  }
  // A lookup must match a whole name. Prefixes, longer names, and "AMT" with a trailing NUL or
  // space all fail, as does the empty name.
  for (const std::string& missing : {std::string("A"), std::string("AM"), std::string("AMOUNT_BA"),
                                    std::string("AMOUNT_BA12"), std::string("AMOUNT_BA1AMOUNT_BA1"), std::string("A`x"),
                                    std::string("Aa"), std::string("\xC1\xF2"), std::string(),
                                    std::string("AMT\0", 4), std::string("AMT ")})
    EXPECT_EQ(t->FindField(missing), nullptr) << missing;
}

// Character and memo fields read as numbers, dates and logical values: the text without the
// bytes of code 32 or less around it, read as the conversions of texts read it.
TEST_F(WrittenFiles, TextFieldsReadInOtherKinds) {
  {
    DbfWriter w(dir_.File("TEXTS.DBF"), {{"TEXT", 'C', 14}, {"BODY", 'M', 10}});
    // " 1500.25" reads as currency 15002500, but it cannot be an integer because of its fraction.
    // The memo's trailing CR LF is cut, so "12.5" gives 125000.
    w.Append({" 1500.25", "  12.5\r\n"});
    // The tab before "42" and the byte 0x01 after it are both of code 32 or less, so the text
    // reads as the integer 42.
    w.Append({"\t42\x01", "7"});
    // With the spaces around it removed, the character text reads as the date 31 December 2002,
    // and " yes " reads as true.
    w.Append({" 31/12/2002 ", " yes "});
    w.Append({"No", ""});
    // "maybe" is no logical value, and the space inside "1 2" is not cut, so neither text
    // converts. The errors name the field, the file and record 5.
    w.Append({"maybe", "1 2"});
    // Empty texts read as zero, date 0 and false, not as errors.
    w.Append({"", ""});
  }
  auto t = Open("TEXTS");
  TApolloField& text = t->FieldByName("TEXT");
  TApolloField& body = t->FieldByName("BODY");
  EXPECT_EQ(text.AsCurrency().Scaled(), 15002500);
  EXPECT_DOUBLE_EQ(text.AsFloat(), 1500.25);
  EXPECT_EQ(body.AsCurrency().Scaled(), 125000);
  EXPECT_THROW(text.AsInteger(), rtl::EConvertError);
  t->Next();
  EXPECT_EQ(text.AsInteger(), 42);
  EXPECT_EQ(body.AsInteger(), 7);
  EXPECT_ERROR(body.AsDateTime(), rtl::EConvertError, "'7' is not a valid date");
  t->Next();
  EXPECT_EQ(text.AsDateTime(), rtl::EncodeDate(2002, 12, 31));
  EXPECT_TRUE(body.AsBoolean());
  t->Next();
  EXPECT_FALSE(text.AsBoolean());
  EXPECT_FALSE(body.AsBoolean());
  EXPECT_EQ(body.AsCurrency().Scaled(), 0);
  t->Next();
  EXPECT_ERROR(text.AsBoolean(), rtl::EConvertError, "'maybe' in field TEXT of ", "TEXTS.DBF, record 5, is not a logical value");
  EXPECT_ERROR(body.AsCurrency(), rtl::EConvertError, "'1 2' is not a valid floating point value");
  EXPECT_ERROR(text.AsCurrency(), rtl::EConvertError, "'maybe' is not a valid floating point value");
  t->Next();
  EXPECT_EQ(text.AsCurrency().Scaled(), 0);
  EXPECT_EQ(text.AsInteger(), 0);
  EXPECT_EQ(text.AsDateTime(), 0);
  EXPECT_FALSE(text.AsBoolean());
  EXPECT_EQ(body.AsFloat(), 0);
}

// While the table is open, both of its files are reported in use and cannot be deleted. After
// Close, the table file is free and the index can be deleted.
TEST_F(WrittenFiles, OpenFilesAreInUse) {
  {
    DbfWriter w(dir_.File("U.DBF"), {{"CODE", 'C', 4}});
    w.Append({"A"});
  }
  NtxWriter index({"CODE", 4});
  index.Add("A", 1);
  index.Write(dir_.File("U.NTX"));
  auto t = Open("U", "U");
  for (const char* file : {"U.DBF", "U.NTX"}) {
    EXPECT_TRUE(rtl::IsFileInUse(dir_.File(file))) << file;
    EXPECT_FALSE(rtl::DeleteFile(dir_.File(file))) << file;
  }
  t->Close();
  EXPECT_FALSE(rtl::IsFileInUse(dir_.File("U.DBF")));
  EXPECT_TRUE(rtl::DeleteFile(dir_.File("U.NTX")));
}

TEST_F(WrittenFiles, DbaseFourMemoBlocks) {
  {
    DbfWriter w(dir_.File("M4.DBF"), {{"BODY", 'M', 10}}, {0x8B});
    w.Append({"placeholder"});
  }
  // The memo file is built by hand and written over the one the writer made. The text sits in the
  // block at offset 512, where the test expects the record's memo to be found.
  std::string dbt(1024, '\0');
  const std::string text = "dBase IV text\x1A with a stop byte inside";
  // Each block has an 8-byte header whose fifth byte is the length, counting the header. The text
  // is 38 bytes, so that byte is 46. The read must stop by this length and not at the 0x1A inside
  // the text.
  dbt.replace(512, 8, std::string("\xFF\xFF\x08\x00", 4) + std::string(1, static_cast<char>(text.size() + 8)) +
                          std::string(3, '\0'));
  // The text starts right after the 8-byte block header, at 520.
  dbt.replace(520, text.size(), text);
  test::WriteBytes(dir_.File("M4.DBT"), dbt);
  EXPECT_EQ(Open("M4")->FieldByName("BODY").AsString(), text);
}

// The model the seeks are checked against: the written keys in index order.
struct ModelKey {
  // The key text as it is written to the index, padded to the field's width.
  std::string key;
  int recno;
  bool deleted;
};

// First walks the index with deleted records shown and then hidden, and compares the record
// numbers with the model's order. It then seeks each value with soft seek off and on. The expected
// place is the first model key whose leading bytes are not below the value, skipping deleted keys
// when they are hidden. A seek is found when that key starts with the value. It expects record 0
// when nothing is found and soft seek is off or the place is past the end.
void CheckAgainstModel(TApolloEnv& env, TApolloTable& t, const std::vector<ModelKey>& model,
                       const std::vector<std::string>& values, bool numeric) {
  for (bool hide : {false, true}) {
    env.SetDeleted(hide);
    std::vector<int> walk, expected;
    for (t.First(); !t.Eof(); t.Next()) walk.push_back(t.RecNo());
    for (const ModelKey& k : model)
      if (!hide || !k.deleted) expected.push_back(k.recno);
    ASSERT_EQ(walk, expected) << "hide " << hide;
    for (bool soft : {false, true}) {
      env.SetSoftSeek(soft);
      for (const std::string& v : values) {
        std::size_t i = 0;
        while (i < model.size() && model[i].key.substr(0, v.size()) < v) ++i;
        while (hide && i < model.size() && model[i].deleted) ++i;
        const bool found = i < model.size() && model[i].key.compare(0, v.size(), v) == 0;
        // Example: with soft seek on, "0" sorts before every "A..." key, so the seek fails but
        // lands on the first shown key. "B" is past every key, so even a soft seek gives record 0.
        const int recno = found || (soft && i < model.size()) ? model[i].recno : 0;
        double number = 0;
        // Numeric indexes are sought by the number that the key text gives, and the model then
        // compares the key texts. This relies on the numeric keys sorting as their numbers do.
        const bool result = numeric && NumericKeyValue(v, number) ? t.Seek(TKeyValue::Number(number)) : t.Seek(v);
        EXPECT_EQ(result, found) << v << " soft " << soft << " hide " << hide;
        EXPECT_EQ(t.RecNo(), recno) << v << " soft " << soft << " hide " << hide;
      }
    }
  }
}

TEST_F(WrittenFiles, CharacterIndexOfThreeLevelsAgreesWithTheSortedKeys) {
  // A fixed seed gives the same 300 records every run. The codes A000 to A149 repeat, and about
  // one record in five is deleted.
  std::mt19937 random(7);
  std::vector<ModelKey> model;
  {
    DbfWriter w(dir_.File("C.DBF"), {{"CODE", 'C', 6}});
    for (int r = 1; r <= 300; ++r) {
      char code[8];
      std::snprintf(code, sizeof code, "A%03u", static_cast<unsigned>(random() % 150));
      const bool deleted = random() % 5 == 0;
      w.Append({code}, deleted);
      // The 4-character code plus two spaces fills the 6-wide field, as the index stores it.
      model.push_back({std::string(code) + "  ", r, deleted});
    }
  }
  // With these settings and 300 keys, the tree has at least the three levels that the Depth check
  // below requires.
  NtxWriter w({"CODE", 6, 0, false, false, 6});
  for (const ModelKey& k : model) w.Add(k.key, static_cast<std::uint32_t>(k.recno));
  w.Write(dir_.File("C.NTX"));
  // The sort is stable, so equal keys stay in record order. The walk check therefore expects
  // duplicates in ascending record number.
  std::stable_sort(model.begin(), model.end(), [](const ModelKey& a, const ModelKey& b) { return a.key < b.key; });
  EXPECT_GE(NtxIndex(OpenFileSource(dir_.File("C.NTX"), "C.NTX")).Depth(), 3u);

  // "A15" matches no key, because the last codes are "A149  ". "A0755" falls between "A075  " and
  // "A076  ". "" finds the first key.
  std::vector<std::string> values = {"", "A", "A0", "A00", "A1", "A149", "A15", "B", "A075  ", "A0755", "0"};
  for (int i = 0; i < 150; i += 7) values.push_back(rtl::Format("A%03d", i));
  auto t = Open("C", "C");
  CheckAgainstModel(*env_, *t, model, values, false);
}

TEST_F(WrittenFiles, NumericDateAndDescendingIndexes) {
  std::vector<ModelKey> numbers, dates;
  {
    DbfWriter w(dir_.File("N.DBF"), {{"AMT", 'N', 9, 2}, {"DAY", 'D', 8}});
    for (int r = 1; r <= 120; ++r) {
      // The amounts run from -62.5 to 62.5 in steps of 1.25. For example, record 1 gives (37 - 50)
      // * 1.25 = -16.25, and record 101 gives -62.5.
      const double amount = (r * 37 % 101 - 50) * 1.25;
      // Every ninth record has an empty date, which the model keys as eight spaces. Record 1 gets
      // month 2 and day 2, that is 19990202.
      const std::string day = r % 9 == 0 ? "" : rtl::Format("1999%02d%02d", r % 12 + 1, r % 28 + 1);
      const bool deleted = r % 7 == 0;
      w.Append({DbfWriter::NumberText(amount, 9, 2), day}, deleted);
      numbers.push_back({NumericKey(amount, 9, 2), r, deleted});
      dates.push_back({day.empty() ? std::string(8, ' ') : day, r, deleted});
    }
  }
  NtxWriter byAmount({"AMT", 9, 2, false, false, 4});
  for (const ModelKey& k : numbers) byAmount.Add(k.key, static_cast<std::uint32_t>(k.recno));
  byAmount.Write(dir_.File("NA.NTX"));
  NtxWriter byDay({"DAY", 8, 0, false, false, 4});
  for (const ModelKey& k : dates) byDay.Add(k.key, static_cast<std::uint32_t>(k.recno));
  byDay.Write(dir_.File("ND.NTX"));
  auto byKey = [](const ModelKey& a, const ModelKey& b) { return a.key < b.key; };
  std::stable_sort(numbers.begin(), numbers.end(), byKey);
  std::stable_sort(dates.begin(), dates.end(), byKey);

  std::vector<std::string> amounts;
  // -62.0 and 0.01 are not steps of 1.25, and -100 and 100 lie outside the range, so these values
  // test the misses.
  for (double v : {-62.5, -62.0, -1.25, 0.0, 0.01, 1.25, 10.0, 62.5, 100.0, -100.0})
    amounts.push_back(NumericKey(v, 9, 2));
  auto t = Open("N", "NA");
  CheckAgainstModel(*env_, *t, numbers, amounts, true);
  t->Close();
  // The table is closed before the index name changes and then opened again, so the date index
  // takes effect.
  t->SetIndexName("ND.NTX");
  t->Open();
  // Eight spaces find the blank dates, which sort first. "1998" sorts after them and before every
  // 1999 date, so a soft seek lands on the first 1999 key.
  CheckAgainstModel(*env_, *t, dates, {"        ", "19990101", "19990615", "1999", "199912", "20000101", "1998"},
                    false);
  env_->SetSoftSeek(false);
  env_->SetDeleted(false);
  EXPECT_TRUE(t->Seek(TKeyValue::Date(rtl::EncodeDate(1999, 2, 2))));  // record 1
  EXPECT_EQ(t->FieldByName("DAY").AsDateTime(), rtl::EncodeDate(1999, 2, 2));
  t->Close();

  // The fifth setting asks for a descending tree, and the header check below confirms it.
  NtxWriter descending({"DAY", 8, 0, false, true, 4});
  for (const ModelKey& k : dates) descending.Add(k.key, static_cast<std::uint32_t>(k.recno));
  descending.Write(dir_.File("DD.NTX"));
  EXPECT_TRUE(NtxIndex(OpenFileSource(dir_.File("DD.NTX"), "DD.NTX")).Header().descending);
  t->SetIndexName("DD");
  t->Open();
  std::vector<rtl::TDateTime> walked;
  for (t->First(); !t->Eof(); t->Next()) walked.push_back(t->FieldByName("DAY").AsDateTime());
  // Read from the back, the dates never fall. The blank dates read as 0, so they come last.
  EXPECT_TRUE(std::is_sorted(walked.rbegin(), walked.rend()));
  EXPECT_EQ(walked.size(), 120u);
  EXPECT_TRUE(t->Seek("199906"));
  // The date reads back as dd/mm/yyyy, so after the day and slash the text is the sought month.
  EXPECT_EQ(t->FieldByName("DAY").AsString().substr(3), "06/1999");
  env_->SetSoftSeek(true);
  EXPECT_FALSE(t->Seek("1999999"));  // between June's and the later months in descending order
}

}  // namespace
}  // namespace xbase
