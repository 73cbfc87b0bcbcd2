// A disk that fills during a run, met through the start button: the run stops with the
// error, never with its completion message, and the DOS data are left as they were.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <climits>

#include "platform/db/Connection.h"
#include "platform/db/WriteFailureSeam.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/ConversionFixture.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

constexpr int kCustomers = 300;

class DiskFull : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    MakeDosFolder(kDosFolder);
    xbase::DbfWriter armst(Host(AnsiString(kDosFolder) + "\\ARMST.DBF"), {{"ACCID", 'C', 10, 0}, {"NAME", 'C', 30, 0}});
    for (int i = 1; i <= kCustomers; ++i) armst.Append({"C" + std::to_string(i), "Customer " + std::to_string(i)});
    armst.Finish();
    MakeTemplate("C:\\ORVWIN\\");
    MakeMap(MapRow("ARMST", "ACCID", "APMST", "ACCID", "T") + MapRow("ARMST", "NAME", "APMST", "COMP", "T"));
    // Every write commits its group: a clock that moves a second at each look.
    db::SetGroupClockForTesting([this] { return clock_ += std::chrono::seconds(1); });
    // The seam watches the files opened after it: in place before the run connects.
    db::CountWritesForTesting(Host("C:\\ORVWIN"));
  }
  void TearDown() override {
    db::StopFailingWritesForTesting();
    DestroyWindows();
    db::SetGroupClockForTesting(nullptr);
    TransferFixture::TearDown();
  }
  // A run from the start button on a new target, every box answered with Enter; the texts
  // of the boxes shown.
  std::vector<AnsiString> Run() {
    rtl::DeleteFile("C:\\ORVWIN\\DATA2002.MDB");
    rtl::DeleteFile("C:\\ORVWIN\\_COMP.MDB");
    const std::size_t before = modal.ShownWindows().size();
    CreateWindows();
    tranfrm_->Show();
    for (int i = 0; i < 3; ++i) modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    vcl::Click(*tranfrm_->Button1);
    std::vector<AnsiString> texts;
    for (std::size_t i = before; i < modal.ShownWindows().size(); ++i) texts.push_back(modal.ShownWindows()[i].text);
    DestroyWindows();
    return texts;
  }
 private:
  std::chrono::steady_clock::time_point clock_ = std::chrono::steady_clock::now();
};

TEST_F(DiskFull, TheRunStopsWithTheErrorWhereverTheDiskFills) {
  // Every file under the DOS folder's parent, where the lists shared by the companies lie.
  const auto dosBefore = FolderContents("C:\\ORV45C");
  // A run on a disk with room: how many writes it makes.
  ASSERT_EQ(Run(), std::vector<AnsiString>{T("โอนย้ายข้อมูลเรียบร้อย")});
  ASSERT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).size(), static_cast<std::size_t>(kCustomers));
  const int writes = db::WritesSeenForTesting();
  ASSERT_GT(writes, kCustomers);

  struct Case {
    const char* what;
    int nth;
    int failing;  // writes that fail from the Nth on
    int code;
    const char* reason;
    bool inConversion;
  };
  const int all = INT_MAX;
  const Case cases[] = {
      {"full at the settings, the first write of the run", 1, all, SQLITE_FULL, "the disk is full", false},
      {"full half way through the customers", writes / 2, all, SQLITE_FULL, "the disk is full", true},
      {"full for one write half way through the customers", writes / 2, 1, SQLITE_FULL, "the disk is full", true},
      {"a device error half way through the customers", writes / 2, 1, SQLITE_IOERR_WRITE, "cannot be read or written",
       true},
      {"full at the compaction, the last write of the run", writes, all, SQLITE_FULL, "the disk is full", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db::FailWritesForTesting(c.nth, c.code, Host("C:\\ORVWIN"), c.failing);
    const std::vector<AnsiString> shown = Run();
    db::StopFailingWritesForTesting();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(c.reason), std::string::npos) << shown[0];
    EXPECT_NE(shown[0], T("โอนย้ายข้อมูลเรียบร้อย"));
    EXPECT_EQ(FolderContents("C:\\ORV45C"), dosBefore);
    EXPECT_FALSE(Exists("C:\\ORVWIN\\_COMP.MDB"));
    if (c.inConversion) {
      // The run ended in the customers: part of them, and no closing rows that would make the
      // database look complete.
      const std::size_t customers = TableRows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).size();
      EXPECT_GT(customers, 0u);
      EXPECT_LT(customers, static_cast<std::size_t>(kCustomers));
      EXPECT_TRUE(TableRows("C:\\ORVWIN\\DATA2002.MDB", "GLMST", {"GLID"}).empty());
    }
  }
}

}  // namespace
}  // namespace transfer_test
