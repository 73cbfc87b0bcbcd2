// The Clipper fixture indexes: their headers and trees read by the engine's index reader,
// their order and seeks through TApolloTable, against the facts their notes give.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/xbase/ApolloTable.h"
#include "platform/xbase/engine/NtxIndex.h"
#include "platform/xbase/engine/NtxKey.h"
#include "tests/platform/xbase/TestSupport.h"

namespace xbase {
namespace {

using test::FixturePath;
using test::Unescape;

// One row per fixture index: the header fields expected, the depth of its tree, how many keys it
// holds, and facts about the order those keys give.
struct IndexFact {
  const char* file;
  const char* expression;
  // itemSize is not listed because the test expects keySize + 8, which is 16 for the 8-byte key of
  // CUST.NTX. In every row halfPage is half of maxItem.
  unsigned keySize, keyDecimals, version, maxItem, halfPage;
  std::uint32_t root;
  unsigned depth;
  // Counts every entry the raw walk meets, deleted records included. CUST.NTX, for example, holds
  // 160 keys.
  std::size_t keys;
  const char* fingerprintAll;  // the notes give the whole order only as this
  // How many keys equal the key just before them in index order.
  std::size_t equalToPrevious;
  // Where equal keys stand out of record order (record, the record after it), as the notes list them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> outOfRecordOrder;
  std::vector<std::pair<std::uint32_t, const char*>> firstKeys, lastKeys;  // record, key bytes
};

// Built once on the first call and shared by both tests that walk the fixtures.
const std::vector<IndexFact>& IndexFacts() {
  static const std::vector<IndexFact> facts = {
      {"CUST.NTX", "CODE", 8, 0, 2, 54, 27, 4096, 2, 160, "01ac63c85adea47877e667d05ce656a8", 3, {{150, 5}},
       {{7, "        "}, {31, R"(K-\xA101   )"}, {40, "K0001   "}, {118, "K0105   "}, {120, "K0135   "}},
       {{53, "W8452   "}, {88, "W8888888"}, {141, "W9094   "}, {130, "W9990   "}, {23, "k0555   "}}},
      {"CUSTB.NTX", "BAL", 12, 2, 3, 44, 22, 4096, 2, 160, "a69768e6f8d4c28125bcc37b88b75c53", 22, {{138, 2}},
       {{21, ",########.##"}, {126, ",,,,,'$#$.'$"}, {112, ",,,,,'+#,.)#"}},
       {{53, "000023617.72"}, {81, "000023670.13"}, {20, "099999999.99"}}},
      {"CUSTD.NTX", "OPENED", 8, 0, 2, 54, 27, 4096, 2, 160, "eba85beefe627f206fd962b0a1092bab", 28,
       {{160, 9}, {140, 70}},
       {{3, "        "}, {12, "        "}, {13, "        "}, {24, "        "}, {44, "        "}},
       {{159, "20000102"}, {81, "20000123"}, {144, "20000124"}, {11, "20000204"}, {50, "20000229"}}},
      {"DOCS.NTX", "DOCNO", 10, 0, 27, 50, 25, 56320, 3, 1565, "7b60cc4771ecb439077b9a36fcd29884", 1056, {{1565, 40}},
       {{137, "PO4700001 "}, {138, "PO4700001 "}, {139, "PO4700001 "}, {140, "PO4700001 "}, {1435, "PO4700002 "}},
       {{1408, "QU4700479 "}, {1409, "QU4700479 "}, {1410, "QU4700480 "}, {1411, "QU4700480 "}, {1412, "QU4700480 "}}},
  };
  return facts;
}

// The deleted records of the fixture tables, as the notes list them.
const std::set<std::uint32_t>& DeletedOf(const std::string& indexFile) {
  // Chosen by the first four letters of the index file name: "DOCS.NTX" gets the docs set, and
  // every other name gets the CUST set.
  static const std::set<std::uint32_t> cust = {3, 12, 41, 77, 100, 119}, docs = {300, 600, 900, 923, 1200, 1455, 1500};
  return indexFile.substr(0, 4) == "DOCS" ? docs : cust;
}

// Writes each record number in decimal followed by "\n", so {7, 31} becomes "7\n31\n", and returns
// the MD5 of that text, the form in which fingerprintAll is given.
std::string Fingerprint(const std::vector<std::uint32_t>& recnos) {
  std::string text;
  for (std::uint32_t r : recnos) text += std::to_string(r) + "\n";
  return test::Md5(text);
}

TEST(FixtureIndexes, HeadersTreesAndKeyOrder) {
  for (const IndexFact& f : IndexFacts()) {
    SCOPED_TRACE(f.file);
    // The index is read straight from its file, without a table, so this test sees the raw tree
    // and every key in it.
    NtxIndex index(OpenFileSource(FixturePath(f.file), f.file));
    const NtxHeader& h = index.Header();
    EXPECT_EQ(h.signature, 6);
    EXPECT_EQ(h.version, f.version);
    EXPECT_EQ(h.root, f.root);
    EXPECT_EQ(h.freeList, 0u);
    EXPECT_EQ(h.itemSize, f.keySize + 8);
    EXPECT_EQ(h.keySize, f.keySize);
    EXPECT_EQ(h.keyDecimals, f.keyDecimals);
    EXPECT_EQ(h.maxItem, f.maxItem);
    EXPECT_EQ(h.halfPage, f.halfPage);
    EXPECT_EQ(h.expression, f.expression);
    EXPECT_EQ(h.forExpression, "");
    EXPECT_FALSE(h.unique);
    EXPECT_FALSE(h.descending);
    EXPECT_EQ(index.Depth(), f.depth);

    std::vector<std::uint32_t> recnos;
    std::vector<std::string> keys;
    // Walks from the first key until AtEnd, collecting record numbers and key bytes in index
    // order.
    for (index.First(); !index.AtEnd(); index.Next()) {
      recnos.push_back(index.RecNo());
      keys.emplace_back(index.Key());
    }
    // Fatal here, because the first-key and last-key checks below index into recnos and keys.
    ASSERT_EQ(recnos.size(), f.keys);
    EXPECT_EQ(Fingerprint(recnos), f.fingerprintAll);
    // The keys ascend as bytes; equal keys keep the order they were stored in.
    std::size_t equal = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> outOfOrder;
    // Starts at 1 to compare each key with the one before it. Equal neighbours are counted, and
    // any pair whose record numbers fall is kept to match outOfRecordOrder.
    for (std::size_t i = 1; i < keys.size(); ++i) {
      EXPECT_LE(keys[i - 1], keys[i]) << i;
      if (keys[i - 1] != keys[i]) continue;
      ++equal;
      if (recnos[i - 1] > recnos[i]) outOfOrder.emplace_back(recnos[i - 1], recnos[i]);
    }
    EXPECT_EQ(equal, f.equalToPrevious);
    EXPECT_EQ(outOfOrder, f.outOfRecordOrder);
    for (std::size_t i = 0; i < f.firstKeys.size(); ++i) {
      EXPECT_EQ(recnos[i], f.firstKeys[i].first);
      EXPECT_EQ(keys[i], Unescape(f.firstKeys[i].second));
    }
    for (std::size_t i = 0; i < f.lastKeys.size(); ++i) {
      // The expected last entries sit at the tail: with 160 keys and five expected, i from 0 to 4
      // gives positions 155 to 159.
      const std::size_t at = recnos.size() - f.lastKeys.size() + i;
      EXPECT_EQ(recnos[at], f.lastKeys[i].first);
      EXPECT_EQ(keys[at], Unescape(f.lastKeys[i].second));
    }
  }
}

// Each value is made into a 12-byte key with 2 decimals and then read back. Positives are
// zero-padded, and negatives come out as keys that sort below every non-negative one, so byte
// order follows numeric order.
TEST(FixtureIndexes, NumericAndDateKeyEncoding) {
  const struct { double value; const char* key; } numeric[] = {
      {-99999999.99, ",########.##"}, {3719.56, "000003719.56"}, {-5898.58, ",,,,,'$#$.'$"},
      {-0.01, ",,,,,,,,,.,+"},        {0, "000000000.00"},      {0.01, "000000000.01"},
      {1500, "000001500.00"},         {12345.67, "000012345.67"}, {99999999.99, "099999999.99"},
  };
  for (const auto& n : numeric) {
    EXPECT_EQ(NumericKey(n.value, 12, 2), n.key) << n.value;
    double back = 0;
    ASSERT_TRUE(NumericKeyValue(n.key, back)) << n.key;
    EXPECT_DOUBLE_EQ(back, n.value);
  }
  EXPECT_EQ(NumericKey(-0.001, 12, 2), "000000000.00");  // rounds to zero: sorts as zero
  EXPECT_GT(NumericKey(1e15, 12, 2), std::string("099999999.99"));  // too wide: above every key
  EXPECT_LT(NumericKey(-1e15, 12, 2), std::string(",########.##"));
}

// Opens a fixture table together with an index; env_ holds the soft seek and deleted switches that
// the tests below change.
class FixtureSeeks : public test::ComponentTest {
 protected:
  std::unique_ptr<TApolloTable> Open(const char* table, const char* index) {
    return OpenTable(test::FixtureDir(), table, index);
  }
};

// A table following an index must visit records in the same order as the raw walk of that index
// file.
TEST_F(FixtureSeeks, IndexOrderThroughTheTable) {
  for (const IndexFact& f : IndexFacts()) {
    SCOPED_TRACE(f.file);
    // The table is found from the first four letters of the index name, as in DeletedOf.
    const std::string table = std::string(f.file).substr(0, 4) == "DOCS" ? "DOCS" : "CUST";
    auto t = Open(table.c_str(), f.file);
    std::vector<std::uint32_t> all, live;
    for (t->First(); !t->Eof(); t->Next()) all.push_back(static_cast<std::uint32_t>(t->RecNo()));
    EXPECT_EQ(Fingerprint(all), f.fingerprintAll);
    // Hiding the deleted records leaves the same order without them.
    env_->SetDeleted(true);
    for (t->First(); !t->Eof(); t->Next()) live.push_back(static_cast<std::uint32_t>(t->RecNo()));
    // Turned back off so the next index starts with every record shown.
    env_->SetDeleted(false);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t r : all)
      if (!DeletedOf(f.file).count(r)) expected.push_back(r);
    EXPECT_EQ(live, expected);
  }
  // Reset again so the position walk below counts deleted records too, 1565 positions in all.
  env_->SetDeleted(false);
  auto docs = Open("DOCS", "DOCS");  // every 250th position
  const std::pair<int, const char*> spots[] = {{196, "QU4700042"}, {1457, "QU4700124"}, {665, "QU4700207"},
                                              {896, "QU4700291"}, {1126, "QU4700373"}, {1351, "QU4700461"}};
  // pos counts positions from 1. The check fires at 250, 500 and so on up to 1500 for the six
  // spots, and the loop stops once all six are seen.
  int pos = 0;
  std::size_t next = 0;
  for (docs->First(); !docs->Eof() && next < std::size(spots); docs->Next())
    if (++pos == 250 * static_cast<int>(next + 1)) {
      EXPECT_EQ(docs->RecNo(), spots[next].first) << pos;
      EXPECT_EQ(docs->FieldByName("DOCNO").AsString(), spots[next].second) << pos;
      ++next;
    }
  // Fails if the walk ended before reaching the sixth spot.
  EXPECT_EQ(next, std::size(spots));
}

// One row of the seek tables: the value sought, soft seek and deleted switches, then where the
// seek lands: found, at the end, and the record there.
struct SeekCase {
  TKeyValue value;
  // hide is the deleted switch, and true hides deleted records; rows that end at eof expect RecNo
  // 0.
  bool soft, hide, found, eof;
  int recno;
};

// The four rows of one value, in the notes' order: soft off/on with deleted shown, then hidden.
std::vector<SeekCase> Four(TKeyValue v, std::array<std::tuple<bool, bool, int>, 4> rows) {
  std::vector<SeekCase> out;
  // Each tuple in rows is (found, eof, recno), matched by position to the four switch settings.
  const bool soft[] = {false, true, false, true}, hide[] = {false, false, true, true};
  for (int i = 0; i < 4; ++i) {
    auto [found, eof, recno] = rows[static_cast<std::size_t>(i)];
    out.push_back({v, soft[i], hide[i], found, eof, recno});
  }
  return out;
}

// The exact key was found at record r.
constexpr std::tuple<bool, bool, int> Hit(int r) { return {true, false, r}; }
// Not found, but soft seek leaves the table on record r, the next key above the value.
constexpr std::tuple<bool, bool, int> Soft(int r) { return {false, false, r}; }
// Not found and at the end, where RecNo reads 0.
constexpr std::tuple<bool, bool, int> End() { return {false, true, 0}; }

// For each row this sets both switches on env, moves to the first record so no earlier position
// carries over, seeks, and checks the result, Eof and RecNo. keysThere[i] is the key-field text
// expected where the row lands; it is read only when the row is not at the end, so end rows hold
// "".
void RunSeeks(TApolloEnv& env, TApolloTable& t, const char* keyField, const std::vector<SeekCase>& cases,
              const std::vector<const char*>& keysThere) {
  ASSERT_EQ(cases.size(), keysThere.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const SeekCase& c = cases[i];
    SCOPED_TRACE(testing::Message() << "row " << i << " soft " << c.soft << " deleted hidden " << c.hide);
    env.SetSoftSeek(c.soft);
    env.SetDeleted(c.hide);
    t.First();
    EXPECT_EQ(t.Seek(c.value), c.found);
    EXPECT_EQ(t.Eof(), c.eof);
    EXPECT_EQ(t.RecNo(), c.recno);
    if (!c.eof) {
      EXPECT_EQ(t.FieldByName(keyField).AsString(), keysThere[i]);
    }
  }
}

// Seeking "W2792" lands on record 12 while deleted records are shown; when they are hidden, 12 is
// skipped as deleted and the next equal key, 58, is found. A shorter text matches as a prefix:
// "K1" lands on 97, whose code is "K1058". Both "" and eight blanks land on record 7, whose blank
// code is first in the index.
TEST_F(FixtureSeeks, CharacterKeysOfCust) {
  std::vector<SeekCase> cases;
  auto add = [&](std::vector<SeekCase> four) { cases.insert(cases.end(), four.begin(), four.end()); };
  add(Four("K1340", {Hit(33), Hit(33), Hit(33), Hit(33)}));
  add(Four("K5000", {End(), Soft(14), End(), Soft(14)}));
  add(Four("z", {End(), End(), End(), End()}));
  add(Four("K1", {Hit(97), Hit(97), Hit(97), Hit(97)}));
  add(Four("W88", {Hit(88), Hit(88), Hit(88), Hit(88)}));
  add(Four("W2792", {Hit(12), Hit(12), Hit(58), Hit(58)}));
  add(Four("", {Hit(7), Hit(7), Hit(7), Hit(7)}));
  add(Four("        ", {Hit(7), Hit(7), Hit(7), Hit(7)}));
  add(Four("K0862", {Hit(150), Hit(150), Hit(150), Hit(150)}));
  // The expected key texts are built in the same groups of four as the cases, so keys[i] lines up
  // with cases[i].
  auto four = [](const char* k) { return std::vector<const char*>(4, k); };
  std::vector<const char*> keys;
  for (auto k : {four("K1340"), std::vector<const char*>{"", "K5033", "", "K5033"}, four(""), four("K1058"),
                 four("W8888888"), four("W2792"), four(""), four(""), four("K0862")})
    keys.insert(keys.end(), k.begin(), k.end());
  auto t = Open("CUST", "CUST.NTX");
  RunSeeks(*env_, *t, "CODE", cases, keys);
}

// For value 0, record 3 is hit while deleted records are shown and record 17 when they are hidden,
// since 3 is deleted. -100 has no key of its own, and soft seek lands on record 10, holding -0.01,
// the next key above it.
TEST_F(FixtureSeeks, NumericKeysOfCustb) {
  std::vector<SeekCase> cases;
  auto add = [&](std::vector<SeekCase> four) { cases.insert(cases.end(), four.begin(), four.end()); };
  add(Four(TKeyValue::Number(1500), {Hit(1), Hit(1), Hit(1), Hit(1)}));
  add(Four(TKeyValue::Number(1234.56), {End(), Soft(1), End(), Soft(1)}));
  add(Four(TKeyValue::Number(500000000), {End(), End(), End(), End()}));
  add(Four(TKeyValue::Number(0), {Hit(3), Hit(3), Hit(17), Hit(17)}));
  add(Four(TKeyValue::Number(-0.01), {Hit(10), Hit(10), Hit(10), Hit(10)}));
  add(Four(TKeyValue::Number(-100), {End(), Soft(10), End(), Soft(10)}));
  add(Four(TKeyValue::Number(-99999999.99), {Hit(21), Hit(21), Hit(21), Hit(21)}));
  const std::vector<const char*> keys = {
      "1500.00", "1500.00", "1500.00", "1500.00", "", "1500.00", "", "1500.00", "", "", "", "",
      "0.00", "0.00", "0.00", "0.00", "-0.01", "-0.01", "-0.01", "-0.01", "", "-0.01", "", "-0.01",
      "-99999999.99", "-99999999.99", "-99999999.99", "-99999999.99"};
  auto t = Open("CUST", "CUSTB");
  RunSeeks(*env_, *t, "BAL", cases, keys);
  env_->SetSoftSeek(false);
  env_->SetDeleted(false);
  EXPECT_TRUE(t->Seek("1500"));  // a text on a numeric index is read as a number
  EXPECT_EQ(t->RecNo(), 1);
  // A text that is not a number throws EConvertError rather than returning false.
  EXPECT_THROW(t->Seek("abc"), rtl::EConvertError);
}

// Date(0) seeks the blank date. The first blank keys are records 3, 12 and 13, so hiding the
// deleted 3 and 12 moves the hit to 13. Dates read back as dd/mm/yyyy text, and a blank date as
// "".
TEST_F(FixtureSeeks, DateKeysOfCustd) {
  std::vector<SeekCase> cases;
  auto add = [&](std::vector<SeekCase> four) { cases.insert(cases.end(), four.begin(), four.end()); };
  add(Four(TKeyValue::Date(rtl::EncodeDate(1996, 4, 9)), {Hit(140), Hit(140), Hit(140), Hit(140)}));
  add(Four(TKeyValue::Date(rtl::EncodeDate(1997, 1, 1)), {End(), Soft(56), End(), Soft(56)}));
  add(Four(TKeyValue::Date(rtl::EncodeDate(2030, 1, 1)), {End(), End(), End(), End()}));
  add(Four(TKeyValue::Date(0), {Hit(3), Hit(3), Hit(13), Hit(13)}));
  add(Four(TKeyValue::Date(rtl::EncodeDate(1992, 12, 31)), {Hit(155), Hit(155), Hit(155), Hit(155)}));
  const std::vector<const char*> keys = {
      "09/04/1996", "09/04/1996", "09/04/1996", "09/04/1996", "", "06/04/1997", "", "06/04/1997", "", "", "", "",
      "", "", "", "", "31/12/1992", "31/12/1992", "31/12/1992", "31/12/1992"};
  auto t = Open("CUST", "CUSTD");
  RunSeeks(*env_, *t, "OPENED", cases, keys);
}

// DOCS.NTX has a tree of depth 3. The record holding "QU4700301", 923, is deleted and no live
// record holds that key. So when deleted records are hidden, a plain seek ends at the end and a
// soft seek lands on 924, "QU4700302".
TEST_F(FixtureSeeks, ThreeLevelIndexOfDocs) {
  std::vector<SeekCase> cases;
  auto add = [&](std::vector<SeekCase> four) { cases.insert(cases.end(), four.begin(), four.end()); };
  add(Four("QU4700200", {Hit(644), Hit(644), Hit(644), Hit(644)}));
  add(Four("QU4700013", {End(), Soft(121), End(), Soft(121)}));
  add(Four("QU4799999", {End(), End(), End(), End()}));
  add(Four("QU47001", {Hit(1448), Hit(1448), Hit(1448), Hit(1448)}));
  add(Four("PO", {Hit(137), Hit(137), Hit(137), Hit(137)}));
  add(Four("QU4700124", {Hit(1455), Hit(1455), Hit(1456), Hit(1456)}));
  add(Four("QU4700301", {Hit(923), Hit(923), End(), Soft(924)}));
  auto four = [](const char* k) { return std::vector<const char*>(4, k); };
  std::vector<const char*> keys;
  for (auto k : {four("QU4700200"), std::vector<const char*>{"", "QU4700014", "", "QU4700014"}, four(""),
                 four("QU4700100"), four("PO4700001"), four("QU4700124"),
                 std::vector<const char*>{"QU4700301", "QU4700301", "", "QU4700302"}})
    keys.insert(keys.end(), k.begin(), k.end());
  auto t = Open("DOCS", "DOCS.NTX");
  RunSeeks(*env_, *t, "DOCNO", cases, keys);
}

// From the first match of a prefix seek, the loop steps on while the field still starts with the
// key. The last record reached shows where the run of equal keys ends, which follows stored order
// rather than record number: "W2792", first hit at 12, ends at 135, and the prefix "QU47001" ends
// at 643 on "QU4700199".
TEST_F(FixtureSeeks, LastOfTheEqualKeysFollowsTheStoredOrder) {
  const struct { const char* table; const char* index; const char* field; const char* key; int last; const char* lastKey; } cases[] = {
      {"CUST", "CUST", "CODE", "W2792", 135, "W2792"},
      {"CUST", "CUST", "CODE", "K0862", 5, "K0862"},
      {"DOCS", "DOCS", "DOCNO", "QU4700472", 40, "QU4700472"},
      {"DOCS", "DOCS", "DOCNO", "QU47001", 643, "QU4700199"},
      {"DOCS", "DOCS", "DOCNO", "QU46", 1422, "QU4600500"},
  };
  for (const auto& c : cases) {
    auto t = Open(c.table, c.index);
    ASSERT_TRUE(t->Seek(c.key)) << c.key;
    int last = 0;
    rtl::AnsiString lastKey;
    // rfind(key, 0) == 0 is a starts-with test; the loop also stops at the end of the table.
    for (; !t->Eof() && t->FieldByName(c.field).AsString().rfind(c.key, 0) == 0; t->Next()) {
      last = t->RecNo();
      lastKey = t->FieldByName(c.field).AsString();
    }
    EXPECT_EQ(last, c.last) << c.key;
    EXPECT_EQ(lastKey, c.lastKey) << c.key;
  }
}

// Soft seek is switched on, yet a FindKey that misses leaves the table at the end, not on the next
// key.
TEST_F(FixtureSeeks, FindKeyIsExactWhateverSoftSeekSays) {
  auto t = Open("DOCS", "DOCS");
  env_->SetSoftSeek(true);
  EXPECT_TRUE(t->FindKey({"QU4700200"}));
  EXPECT_EQ(t->RecNo(), 644);
  EXPECT_FALSE(t->FindKey({"QU4700013"}));
  EXPECT_TRUE(t->Eof());
  EXPECT_TRUE(env_->SoftSeek());  // the engine's switch is left as it was
  EXPECT_TRUE(t->FindKey({"QU47", "00200"}));  // values joined into one key
  EXPECT_EQ(t->RecNo(), 644);
  EXPECT_FALSE(t->FindKey({"QU47001"}));  // the whole key, where a seek takes a prefix
  EXPECT_TRUE(t->Eof());
  auto cust = Open("CUST", "CUST");
  // "K1" is only a prefix of codes such as "K1058", so FindKey fails where Seek landed on 97.
  EXPECT_FALSE(cust->FindKey({"K1"}));
  EXPECT_TRUE(cust->FindKey({"K1058"}));
  EXPECT_EQ(cust->RecNo(), 97);
  auto byBalance = Open("CUST", "CUSTB");
  // Numeric keys are given as TKeyValue::Number, as for Seek.
  EXPECT_TRUE(byBalance->FindKey({TKeyValue::Number(-0.01)}));
  EXPECT_EQ(byBalance->RecNo(), 10);
}

}  // namespace
}  // namespace xbase
