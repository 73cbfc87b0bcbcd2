// Rights rows added for every user and menu item the user has none for.
#include "UpgradeFolder.h"
#include "tests/support/ExpectError.h"

namespace {

// Menu rows stored out of order: the merge reads them by GROUP, LINE. FRM1 stands twice.
const char* kMenu = R"(
ROW "B", 2, "FRM1", "N", "0"
ROW "A", 2, "FRM2", "N", "4"
ROW "A", 1, "FRM1", "Y", "1"
ROW "B", 3, "FRM4", "N", "4"
ROW "B", 1, "FRM3", "Y", "2"
)";

const std::string kCompanyTables = kPheadLayout + "ROW \"U1\", \"สมชาย\"\nROW \"U2\", \"สมหญิง\"\n" + kPtrLayout + R"(
ROW "U9", "FRM9", "A", 1, "N", 0, "N", "N", "N", "N", "N"
ROW "U9", "FRM8", "A", 2, "N", 0, "N", "N", "N", "N", "N"
ROW "U2", "FRM2", "Z", 1, "N", 2, "N", "N", "N", "N", "N"
)" + kInvmstLayout + kInvcardLayout + kGltrLayout;

class RightsMerge : public ::testing::Test {
 protected:
  void Merge(const std::string& menu, const std::string& company) {
    folder.BuildConfig(menu);
    folder.Build("DATA.MDB", company);
    FixDatabase(run, folder.File("DATA.MDB"));
  }
  // Each rights row as "user form group line flag set conditions".
  Texts Rows() {
    db::TDAODatabase d;
    OpenDb(d, folder.File("DATA.MDB"));
    db::TDAOTable t;
    OpenTable(t, d, "PTR");
    Texts out;
    for (; !t.Eof(); t.Next()) {
      std::string row;
      for (const char* f : {"PASSWORD", "FORMREP", "GROUP", "LINE", "OTFLAG", "SET"}) row += t.FieldByName(f).AsString() + " ";
      for (const char* f : {"COND1", "COND2", "COND3", "COND4", "COND5"}) row += t.FieldByName(f).AsString();
      out.push_back(row);
    }
    return out;
  }
  DataFolder folder;
  RecordingRun run;
};

}  // namespace

TEST_F(RightsMerge, AddsMissingRowsInMenuOrderNumberedAcrossUsers) {
  Merge(kMenu, kCompanyTables);
  EXPECT_EQ(Rows(), (Texts{
                        "U9 FRM9 A 1 N 0 NNNNN",
                        "U9 FRM8 A 2 N 0 NNNNN",
                        "U2 FRM2 Z 1 N 2 NNNNN",
                        // U1 has no rows: one per FORMREP, the first FRM1 of the menu.
                        "U1 FRM1 A 3 Y 1 NXXXX",
                        "U1 FRM2 A 4 N 4 NNNNX",
                        "U1 FRM3 B 1 Y 2 NNNNN",
                        "U1 FRM4 B 2 N 4 NNNNX",
                        // U2 keeps its FRM2 row of another group; LINE goes on rising.
                        "U2 FRM1 A 5 Y 1 NXXXX",
                        "U2 FRM3 B 3 Y 2 NNNNN",
                        "U2 FRM4 B 4 N 4 NNNNX",
                    }));
}

TEST_F(RightsMerge, NoUsersNoRows) {
  std::string company = kCompanyTables;
  const std::size_t from = company.find("ROW \"U1\"");
  company.erase(from, company.find("TABLE PTR") - from);
  Merge(kMenu, company);
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(RightsMerge, RightsSetThatIsNoNumberEndsTheRun) {
  EXPECT_ERROR(Merge("ROW \"A\", 1, \"FRM1\", \"Y\", \"one\"\n", kCompanyTables), rtl::EDatabaseError,
               "Field PASSWORD of query on table MENUITEM", "'one' is not a valid integer value");
}
