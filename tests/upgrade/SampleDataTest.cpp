// The sample data folder, built by its script, upgraded as "Upgrade All DB" does it. Expected
// values are those of sample/refitra/README.md.
#include "UpgradeFolder.h"

namespace {

class SampleFolder : public ::testing::Test {
 protected:
  // UpgradeAllDatabases works on the current folder, since RecordingRun's working folder is
  // GetCurrentDir. The test therefore steps into the built folder before the run, and every test
  // reads the result of that one run.
  void SetUp() override {
    BuildSampleFolder(dir.File("data"));
    saved = rtl::GetCurrentDir();
    rtl::SetCurrentDir(dir.File("data"));
    run.UpgradeAllDatabases();
  }
  // The previous folder is restored so that later tests do not run inside this fixture's temporary
  // folder.
  void TearDown() override { rtl::SetCurrentDir(saved); }
  std::string File(const std::string& name) { return dir.File("data/" + name); }
  // Each PTR row comes in stored order, as user, form, group, line and set joined by spaces,
  // followed by the five condition flags run together.
  Texts Rights(const std::string& file) {
    db::TDAODatabase d;
    OpenDb(d, File(file));
    db::TDAOTable t;
    OpenTable(t, d, "PTR");
    Texts out;
    for (; !t.Eof(); t.Next()) {
      std::string row;
      for (const char* f : {"PASSWORD", "FORMREP", "GROUP", "LINE", "SET"}) row += t.FieldByName(f).AsString() + " ";
      for (const char* f : {"COND1", "COND2", "COND3", "COND4", "COND5"}) row += t.FieldByName(f).AsString();
      out.push_back(row);
    }
    return out;
  }
  TempFolder dir;
  rtl::AnsiString saved;
  RecordingRun run;
};

}  // namespace

// A clean run gives a single completion message, closes the window, and leaves neither the
// 0OLD.MDB rename copy nor the COMP.MDB compaction file behind.
TEST_F(SampleFolder, BothCompaniesAreUpgraded) {
  EXPECT_EQ(run.messages, (std::vector<rtl::AnsiString>{"UPGRADE COMPLETE"}));
  EXPECT_TRUE(run.closed);
  EXPECT_FALSE(std::filesystem::exists(File("0OLD.MDB")));
  EXPECT_FALSE(std::filesystem::exists(File("COMP.MDB")));

  const std::string a = File("DATA2001.MDB");
  EXPECT_EQ(Column(a, "ARMST", "ACCID"), (Texts{"CASH", "A001", "A002"}));
  EXPECT_EQ(Column(a, "ARMST", "NAME")[0], rtl::T("ลูกค้าเงินสด"));
  EXPECT_EQ(Column(a, "ARMST", "CREDITLIM"), (Texts{"0", "0", "0"}));
  // OLDNOTE is dropped by the rebuild. BUDGET is present but empty, and ADJCODE1 holds the three
  // codes expected here.
  EXPECT_ERROR(Column(a, "OLDNOTE", "DOCNO"), rtl::EDatabaseError, "table OLDNOTE of database " + a + ": does not exist in the database");
  EXPECT_EQ(Column(a, "BUDGET", "GLID"), Texts{});
  EXPECT_EQ(Column(a, "ADJCODE1", "CODE"), (Texts{"01", "02", "03"}));
  EXPECT_EQ(Column(a, "INVMST", "PRNREMARK"), (Texts{"Y", "Y", "Y"}));
  EXPECT_EQ(Column(a, "INVCARD", "DOCNO"), (Texts{"AJ0001", "AJ0002", "IV0001"}));
  EXPECT_EQ(Column(a, "INVCARD", "MQUANIN"), (Texts{"5", "0", "0"}));
  EXPECT_EQ(Column(a, "INVCARD", "MQUANOUT"), (Texts{"0", "2", "10"}));
  EXPECT_EQ(Column(a, "GLTR", "GLID"), (Texts{"1100", "4100", "1100", "4100"}));
  // The debit of 1070.26 on account 1100 is balanced by the same credit on 4100 in the next row.
  EXPECT_EQ(Column(a, "GLTR", "DEBIT"), (Texts{"1070.26", "0", "25.5", "0"}));
  EXPECT_EQ(Column(a, "GLTR", "CREDIT"), (Texts{"0", "1070.26", "0", "25.5"}));
  // Added rows keep counting LINE within each group across users. Group A runs 1 to 3 for ADMIN
  // and 4 to 6 for USER1, and groups B and C go on at 3 and 4 for USER1.
  EXPECT_EQ(Rights("DATA2001.MDB"), (Texts{
                                        "ADMIN ARMST A 1 1 NNNNN",
                                        "ADMIN GLTR C 1 0 NNNNN",
                                        "ADMIN SALETR A 2 4 NNNNX",
                                        "ADMIN RECTR A 3 2 NNNNN",
                                        "ADMIN INVMST B 1 1 NXXXX",
                                        "ADMIN ADJUST B 2 4 NNNNX",
                                        "ADMIN RPTGL C 2 1 NXXXX",
                                        "USER1 ARMST A 4 1 NXXXX",
                                        "USER1 SALETR A 5 4 NNNNX",
                                        "USER1 RECTR A 6 2 NNNNN",
                                        "USER1 INVMST B 3 1 NXXXX",
                                        "USER1 ADJUST B 4 4 NNNNX",
                                        "USER1 GLTR C 3 0 NNNNN",
                                        "USER1 RPTGL C 4 1 NXXXX",
                                    }));

  // The second company is upgraded in the same run. It has one adjustment card, and its APMST id
  // keeps its dashes.
  const std::string b = File("DATA2002.MDB");
  EXPECT_EQ(Column(b, "INVCARD", "DOCNO"), (Texts{"AJ0001"}));
  EXPECT_EQ(Column(b, "INVCARD", "MQUANIN"), (Texts{"3"}));
  EXPECT_EQ(Column(b, "GLTR", "DEBIT"), (Texts{"5000", "0"}));
  EXPECT_EQ(Column(b, "APMST", "ACCID"), (Texts{"AP-X-Z"}));
  // This company has one user only, so its seven rows are ADMIN's, one per menu form.
  EXPECT_EQ(Rights("DATA2002.MDB"), (Texts{
                                        "ADMIN ARMST A 1 1 NXXXX",
                                        "ADMIN SALETR A 2 4 NNNNX",
                                        "ADMIN RECTR A 3 2 NNNNN",
                                        "ADMIN INVMST B 1 1 NXXXX",
                                        "ADMIN ADJUST B 2 4 NNNNX",
                                        "ADMIN GLTR C 1 0 NNNNN",
                                        "ADMIN RPTGL C 2 1 NXXXX",
                                    }));
}
