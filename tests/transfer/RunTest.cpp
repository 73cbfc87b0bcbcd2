// The run, driven from the start button: the target made from the template, the fixed rows,
// the compaction and the window's state afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/UserInput.h"
#include "tests/platform/db/TestDb.h"
#include "tests/transfer/TransferFixture.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

class Run : public TransferFixture {};

TEST_F(Run, TheDefaultPathsCreateFillAndCompactTheTarget) {
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  ClickStart();
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, T("โอนย้ายข้อมูลเรียบร้อย"));
  EXPECT_TRUE(Exists("C:\\ORVWIN\\DATA2002.MDB"));
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "C:\\ORVWIN\\DATA2002");
  EXPECT_EQ(tranfrm_->ListBox1->Items()->Count(), 47);
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(tranfrm_->STAT1->Position(), 0);
  EXPECT_EQ(tranfrm_->Label4->Caption(), "");
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID", "NAME", "GROUP", "NATURE"}),
            (std::vector<std::vector<AnsiString>>{{"3999", T("กำไรขาดทุนยังไม่ได้จัดสรร"), "O04", "C"}}));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "CONFIG", {"COMPNAME", "SPLINYEAR"}),
            (std::vector<std::vector<AnsiString>>{{"Template company", "3999"}}));
  EXPECT_TRUE(TableRows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).empty());
}

TEST_F(Run, TheSampleCompanyRunsThroughOnItsTemplate) {
  MakeSampleWorld(ORV_SOURCE_DIR);
  CreateWindows();
  tranfrm_->Show();
  ClickStart();
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, T("โอนย้ายข้อมูลเรียบร้อย"));
  // The converted chart of accounts, then the fixed row.
  const auto ledger = TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID", "GROUP"});
  ASSERT_GT(ledger.size(), 1u);
  EXPECT_EQ(ledger.back(), (std::vector<AnsiString>{"3999", "O04"}));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "CONFIG", {"SPLINYEAR"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
}

TEST_F(Run, MasterFilesOnlyListTheTwelveTablesAndWriteTheLedgerRowAndTheMark) {
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  tranfrm_->RadioGroup1->SetFocus();
  vcl::PressKey(*tranfrm_, vcl::VK_LEFT);
  ASSERT_EQ(tranfrm_->RadioGroup1->ItemIndex(), 0);
  ClickStart();
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, T("โอนย้ายข้อมูลเรียบร้อย"));
  std::vector<AnsiString> listed;
  for (int i = 0; i < tranfrm_->ListBox1->Items()->Count(); ++i) listed.push_back(tranfrm_->ListBox1->Items()->Get(i));
  EXPECT_EQ(listed, (std::vector<AnsiString>{"ARMST", "APMST", "GLMST", "SALEMST", "JOBMST", "DEPARTME", "BANKMST",
                                             "INVMST", "INVLOC", "FIXMST", "FIXTR", "ADJCODE"}));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "CONFIG", {"SPLINYEAR"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
  EXPECT_TRUE(TableRows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).empty());
}

TEST_F(Run, TheRunHoldsTheButtonAndResetsTheCompanionTable) {
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  tranfrm_->UNPR->SetTableName("INVCARD");
  tranfrm_->UNPR->SetIndexName("COST");
  tranfrm_->FHasCashExpense = true;  // from an earlier run: cleared when the run starts
  bool enabledDuringRun = true;
  modal.Answer([&](vcl::TCustomForm& box) {
    enabledDuringRun = tranfrm_->Button1->Enabled();
    vcl::PressKey(box, vcl::VK_RETURN);
  });
  vcl::Click(*tranfrm_->Button1);
  EXPECT_FALSE(enabledDuringRun);
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_FALSE(tranfrm_->FHasCashExpense);
  EXPECT_EQ(tranfrm_->UNPR->TableName(), "UNPR");
  EXPECT_EQ(tranfrm_->UNPR->IndexName(), "");
  EXPECT_FALSE(tranfrm_->ORVMDB->Connected());
  EXPECT_EQ(tranfrm_->ADBF->DatabaseName(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(tranfrm_->ORVMDB->DatabaseName(), "C:\\ORVWIN\\DATA2002");
  EXPECT_TRUE(TableRows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).empty()) << "no cash expense in this run";
}

TEST_F(Run, ASecondRunOnTheSameTargetEndsAtTheDuplicateLedgerRow) {
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  ClickStart();
  // The same paths again: the target exists now; OK converts into it, and the template's key
  // refuses a second ledger row 3999, which ends the run with the error's text.
  const auto dosBefore = FolderContents("C:\\ORV45C");
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  vcl::Click(*tranfrm_->Button1);
  EXPECT_EQ(FolderContents("C:\\ORV45C"), dosBefore);
  ASSERT_EQ(modal.ShownWindows().size(), 3u);
  EXPECT_EQ(modal.ShownWindows()[1].text, T("ฐานข้อมูลนี้มีอยู่แล้ว เลือก OK เพื่อยืนยันการโอนย้าย"));
  EXPECT_NE(modal.ShownWindows()[2].text.find("GLMST"), std::string::npos) << modal.ShownWindows()[2].text;
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "C:\\ORVWIN\\DATA2002");
  // The window is idle again, the target released with what the run had posted.
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_FALSE(tranfrm_->ORVMDB->Connected());
  EXPECT_FALSE(tranfrm_->ORVTB->Active());
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
  tranfrm_->Close();
  EXPECT_FALSE(tranfrm_->ORVTB->Active());
}

// A target table whose close raises while it stands on the ledger, once it is asked to.
class TableFailingAtClose : public db::TDAOTable {
 public:
  bool fail = false;

 protected:
  void CloseCursor() override {
    db::TDAOTable::CloseCursor();
    if (fail && TableName() == "GLMST") throw rtl::EDatabaseError("ORVTB cannot be closed");
  }
};

TEST_F(Run, AFailedCloseAfterAnErrorStillReleasesTheTargetAndTheRunsErrorIsShown) {
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  ClickStart();
  // The second run on the same target ends at the duplicate ledger row with ORVTB open on
  // GLMST, and ORVTB's close then raises too.
  TableFailingAtClose failing;
  failing.SetDatabase(tranfrm_->ORVMDB);
  failing.fail = true;
  db::TDAOTable* const original = tranfrm_->ORVTB;
  tranfrm_->ORVTB = &failing;
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  vcl::Click(*tranfrm_->Button1);
  failing.fail = false;
  tranfrm_->ORVTB = original;
  ASSERT_EQ(modal.ShownWindows().size(), 3u);
  EXPECT_NE(modal.ShownWindows()[2].text.find("GLMST"), std::string::npos) << modal.ShownWindows()[2].text;
  EXPECT_FALSE(failing.Active());
  EXPECT_FALSE(tranfrm_->ADBF->Active());
  EXPECT_FALSE(tranfrm_->A2DBF->Active());
  EXPECT_FALSE(tranfrm_->ORVMDB->Connected());
  EXPECT_EQ(tranfrm_->UNPR->TableName(), "UNPR");
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  // Released: another program may take the file for itself.
  db::TDAODatabase other;
  other.SetExclusive(true);
  other.SetDatabaseName("C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_NO_THROW(other.Open());
}

TEST_F(Run, AnErrorLeavesTheWindowReadyAndTheDosFolderAsItWasForASecondTry) {
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  // No CONFIG.DAT in the company folder or its parent: the settings step fails after the
  // template copy has set the step label and the bar.
  rtl::DeleteFile("C:\\ORV45C\\DATASMPL\\CONFIG.DAT");
  const auto dosBefore = FolderContents("C:\\ORV45C");
  ClickStart();
  ASSERT_EQ(modal.ShownWindows().size(), 1u);
  EXPECT_EQ(modal.ShownWindows()[0].text, "File not found");
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
  EXPECT_EQ(tranfrm_->Label4->Caption(), "");
  EXPECT_EQ(tranfrm_->STAT1->Position(), 0);
  EXPECT_FALSE(tranfrm_->ORVMDB->Connected());
  EXPECT_EQ(tranfrm_->UNPR->TableName(), "UNPR");
  EXPECT_EQ(FolderContents("C:\\ORV45C"), dosBefore);

  // The settings put back and another target typed: the same window runs to its end.
  WriteFile("C:\\ORV45C\\DATASMPL\\CONFIG.DAT", "SACCMTH;1\r\n");
  TypeInto(*tranfrm_->OMaskEdit2, "c:\\orvwin\\data2003");
  ClickStart();
  ASSERT_EQ(modal.ShownWindows().size(), 2u);
  EXPECT_EQ(modal.ShownWindows()[1].text, T("โอนย้ายข้อมูลเรียบร้อย"));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2003.MDB", "GLMST", {"GLID"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
  EXPECT_TRUE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crDefault);
}

TEST_F(Run, AFolderTypedWithATrailingBackslashRunsAsWithout) {
  // The company folder's parent holds the lists; its line for the company gives the year.
  MakeDosFolder("C:\\DOS\\ORVDOS\\COMPA");
  WriteFile("C:\\DOS\\ORVDOS\\DBFPRO.TBL", "OTHER;A;B;1999\r\nCOMPA;A;B;2003\r\n");
  MakeTemplate("C:\\ORVWIN\\");
  MakeMap();
  CreateWindows();
  tranfrm_->Show();
  const struct {
    const char* typed;
    const char* folder;  // as the run takes it
    const char* year;
  } cases[] = {
      {"C:\\DOS\\ORVDOS\\COMPA\\", "C:\\DOS\\ORVDOS\\COMPA", "2003"},
      {"C:\\DOS\\ORVDOS\\COMPA", "C:\\DOS\\ORVDOS\\COMPA", "2003"},
      {"c:\\dos\\orvdos\\compa\\\\", "c:\\dos\\orvdos\\compa", "2003"},
      {"C:\\DOS\\ORVDOS\\COMPA/", "C:\\DOS\\ORVDOS\\COMPA", "2003"},
  };
  const auto dosBefore = FolderContents("C:\\DOS");
  int run = 0;
  for (const auto& c : cases) {
    const AnsiString target = "C:\\ORVWIN\\RUN" + rtl::IntToStr(++run);
    TypeInto(*tranfrm_->OMaskEdit1, c.typed);
    TypeInto(*tranfrm_->OMaskEdit2, target);
    ClickStart();
    ASSERT_EQ(modal.ShownWindows().size(), static_cast<std::size_t>(run)) << c.typed;
    EXPECT_EQ(modal.ShownWindows().back().text, T("โอนย้ายข้อมูลเรียบร้อย")) << c.typed;
    EXPECT_EQ(tranfrm_->DosLabel->Caption(), c.typed);
    EXPECT_EQ(tranfrm_->ADBF->DatabaseName(), c.folder);
    EXPECT_EQ(tranfrm_->FDosParentDir, AnsiString(c.folder).substr(0, AnsiString(c.folder).size() - 6)) << c.typed;
    EXPECT_EQ(TableRows(target + ".MDB", "CONFIG", {"ACCYR"}), (std::vector<std::vector<AnsiString>>{{c.year}}))
        << c.typed;
    EXPECT_EQ(TableRows(target + ".MDB", "APMST", {"ACCID"}).size(), 0u);
  }
  EXPECT_EQ(FolderContents("C:\\DOS"), dosBefore);
}

// As in DOS, a folder without a drive is taken against the current folder, and one that
// begins with a backslash from the root of the current drive; so are the lists of a bare
// company name, whose parent is empty: they lie at the root.
TEST_F(Run, FoldersWithoutADriveAreTakenAsDosTakesThem) {
  MakeDosFolder("C:\\ORV45C\\DATASMPL");
  WriteFile("C:\\ORV45C\\DBFPRO.TBL", "DATASMPL;A;B;2003\r\n");
  WriteFile("C:\\DBFPRO.TBL", "DATASMPL;A;B;2004\r\n");
  for (const char* list : {"MODEINV.TBL", "MODEAR.TBL", "MODEQUO.TBL", "TYPEFIX.TBL"}) WriteFile(AnsiString("C:\\") + list, "");
  MakeTemplate("C:\\ORVWIN\\");
  MakeMap();
  CreateWindows();
  tranfrm_->Show();
  const struct {
    const char* current;
    const char* dos;
    const char* target;
    const char* made;
    const char* year;
  } cases[] = {
      {"C:\\ORV45C", "DATASMPL", "C:\\ORVWIN\\RUN1", "C:\\ORVWIN\\RUN1.MDB", "2004"},
      {"C:\\", "ORV45C\\DATASMPL", "ORVWIN\\RUN2", "C:\\ORVWIN\\RUN2.MDB", "2003"},
      {"C:\\ORVWIN", "\\ORV45C\\DATASMPL", "\\ORVWIN\\RUN3", "C:\\ORVWIN\\RUN3.MDB", "2003"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(rtl::SetCurrentDir(c.current)) << c.current;
    TypeInto(*tranfrm_->OMaskEdit1, c.dos);
    TypeInto(*tranfrm_->OMaskEdit2, c.target);
    ClickStart();
    ASSERT_FALSE(modal.ShownWindows().empty()) << c.dos;
    EXPECT_EQ(modal.ShownWindows().back().text, T("โอนย้ายข้อมูลเรียบร้อย")) << c.dos;
    EXPECT_EQ(TableRows(c.made, "CONFIG", {"ACCYR"}), (std::vector<std::vector<AnsiString>>{{c.year}})) << c.dos;
    EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB")) << c.dos;
  }
  EXPECT_EQ(modal.ShownWindows().size(), 3u);
}

TEST_F(Run, ADriveRootKeepsItsBackslashAndIsItsOwnParent) {
  // The company lies at the root of D:, the lists beside it; their line with an empty folder
  // name is the company's.
  MakeDosFolder("D:\\");
  WriteFile("D:\\DBFPRO.TBL", "COMPA;A;B;1999\r\n;A;B;2004\r\n");
  MakeTemplate("C:\\ORVWIN\\");
  MakeMap();
  CreateWindows();
  tranfrm_->Show();
  const auto dosBefore = FolderContents("D:\\");
  for (const char* typed : {"D:\\", "D:\\\\"}) {
    TypeInto(*tranfrm_->OMaskEdit1, typed);
    ClickStart();
    ASSERT_FALSE(modal.ShownWindows().empty());
    EXPECT_EQ(modal.ShownWindows().back().text, T("โอนย้ายข้อมูลเรียบร้อย")) << typed;
    EXPECT_EQ(tranfrm_->ADBF->DatabaseName(), "D:\\");
    EXPECT_EQ(tranfrm_->FDosParentDir, "D:");
    EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "CONFIG", {"ACCYR"}), (std::vector<std::vector<AnsiString>>{{"2004"}}));
    rtl::DeleteFile("C:\\ORVWIN\\DATA2002.MDB");
  }
  EXPECT_EQ(FolderContents("D:\\"), dosBefore);
}

TEST_F(Run, AnExistingTargetWithADamagedTableEndsAtTheCompactionNotWithTheCompletion) {
  // The damage lies in a table the run never reads: the compaction, which reads every page,
  // is where it is met.
  CreateWindowsWithDefaults();
  BuildDatabase("C:\\ORVWIN\\DATA2002.MDB", std::string(kTemplateSchema) + "\nTABLE UNUSED\nFIELD X LONG\nROW 1\n");
  DamageFirstPageOf(Host("C:\\ORVWIN\\DATA2002.MDB"), "UNUSED");
  tranfrm_->Show();
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });  // OK: convert into it
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  vcl::Click(*tranfrm_->Button1);
  ASSERT_EQ(modal.ShownWindows().size(), 2u);
  const AnsiString error = modal.ShownWindows()[1].text;
  EXPECT_NE(error.find("Cannot compact"), std::string::npos) << error;
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  // The converted data go back under the target's name, as after any failed compaction.
  EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID"}), (std::vector<std::vector<AnsiString>>{{"3999"}}));
  vcl::Screen->SetCursor(vcl::crDefault);
}

TEST_F(Run, ATableLackingAColumnItsLayoutNamesEndsTheRunWithFieldNotFound) {
  // The column dropped by another program; the file's layout still names it. The sample
  // company, whose records would otherwise go in with every converted field empty.
  const struct {
    const char* what;
    const char* table;
    const char* column;
  } cases[] = {
      {"MAP.mdb", "NEWDB", "CONSTANT_I"},
      {"C:\\ORVWIN\\STDDB\\NEW.MDB", "ARMST", "TEL"},
  };
  MakeSampleWorld(ORV_SOURCE_DIR);
  const std::string map = workDir_ + "/MAP.mdb", newMdb = Host("C:\\ORVWIN\\STDDB\\NEW.MDB");
  for (const std::string& file : {map, newMdb}) std::filesystem::copy_file(file, file + ".whole");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& file : {map, newMdb})
      std::filesystem::copy_file(file + ".whole", file, std::filesystem::copy_options::overwrite_existing);
    DropColumn(std::string(c.what) == "MAP.mdb" ? map : Host(c.what), c.table, c.column);
    rtl::DeleteFile("C:\\ORVWIN\\DATA2002.MDB");
    const std::size_t before = modal.ShownWindows().size();
    CreateWindows();
    tranfrm_->Show();
    ClickStart();
    ASSERT_EQ(modal.ShownWindows().size(), before + 1);
    const AnsiString error = modal.ShownWindows().back().text;
    EXPECT_NE(error, T("โอนย้ายข้อมูลเรียบร้อย"));
    EXPECT_NE(error.find(std::string("table ") + c.table), std::string::npos) << error;
    EXPECT_NE(error.find(std::string("field ") + c.column + " not found"), std::string::npos) << error;
    DestroyWindows();
    vcl::Screen->SetCursor(vcl::crDefault);
  }
}

}  // namespace
}  // namespace transfer_test
