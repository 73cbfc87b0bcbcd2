// The run, driven from the start button: the target made from the template, the fixed rows,
// the compaction and the window's state afterwards.
#include <gtest/gtest.h>

#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/rtl/Text.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/TransferFixture.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

class Run : public TransferFixture {
 protected:
  // The rows of TABLE in the target file, each as the texts of FIELDS.
  std::vector<std::vector<AnsiString>> Rows(const AnsiString& file, const AnsiString& table,
                                            std::vector<const char*> fields) {
    db::TDAODatabase database;
    database.SetDatabaseName(file);
    database.Open();
    db::TDAOTable t;
    t.SetDatabase(&database);
    t.SetTableName(table);
    t.Open();
    std::vector<std::vector<AnsiString>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
      rows.emplace_back();
      for (const char* f : fields) rows.back().push_back(t.FieldByName(f).AsString());
    }
    return rows;
  }
  void ClickStart() {
    modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    vcl::Click(*tranfrm_->Button1);
  }
};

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
  EXPECT_EQ(Rows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID", "NAME", "GROUP", "NATURE"}),
            (std::vector<std::vector<AnsiString>>{{"3999", T("กำไรขาดทุนยังไม่ได้จัดสรร"), "O04", "C"}}));
  EXPECT_EQ(Rows("C:\\ORVWIN\\DATA2002.MDB", "CONFIG", {"COMPNAME", "SPLINYEAR"}),
            (std::vector<std::vector<AnsiString>>{{"Template company", "3999"}}));
  EXPECT_TRUE(Rows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).empty());
}

}  // namespace
}  // namespace transfer_test
