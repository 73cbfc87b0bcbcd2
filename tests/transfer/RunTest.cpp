// The run, driven from the start button: the target made from the template, the fixed rows,
// the compaction and the window's state afterwards.
#include <gtest/gtest.h>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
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
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
  vcl::Click(*tranfrm_->Button1);
  ASSERT_EQ(modal.ShownWindows().size(), 3u);
  EXPECT_EQ(modal.ShownWindows()[1].text, T("ฐานข้อมูลนี้มีอยู่แล้ว เลือก OK เพื่อยืนยันการโอนย้าย"));
  EXPECT_NE(modal.ShownWindows()[2].text.find("GLMST"), std::string::npos) << modal.ShownWindows()[2].text;
  EXPECT_EQ(tranfrm_->MdbLabel->Caption(), "C:\\ORVWIN\\DATA2002");
  EXPECT_FALSE(tranfrm_->Button1->Enabled());
  EXPECT_EQ(vcl::Screen->Cursor(), vcl::crHourGlass);
  EXPECT_TRUE(tranfrm_->ORVMDB->Connected());
  // Closing the window closes the tables; the database goes with the window.
  tranfrm_->Close();
  EXPECT_FALSE(tranfrm_->ORVTB->Active());
  vcl::Screen->SetCursor(vcl::crDefault);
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

}  // namespace
}  // namespace transfer_test
