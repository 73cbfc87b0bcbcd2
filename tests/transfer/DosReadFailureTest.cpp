// A DOS file that fails to read in the middle of a run, met through the start button: the
// run stops with the error naming the file, never with its completion message, wherever
// the read lies (a table's header, its first, middle or last records, a memo, an index page).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/rtl/Files.h"
#include "platform/vcl/UserInput.h"
#include "tests/transfer/ConversionFixture.h"
#include "tools/xbasewriter/NtxWriter.h"

using rtl::AnsiString;
using rtl::T;

namespace transfer_test {
namespace {

// Records of 201 bytes: three blocks of the engine's read-ahead.
constexpr int kCustomers = 700;

class DosReadFailure : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    MakeDosFolder(kDosFolder);
    const AnsiString dos = AnsiString(kDosFolder) + "\\";
    xbase::DbfWriter armst(Host(dos + "ARMST.DBF"), {{"ACCID", 'C', 10, 0}, {"NAME", 'C', 180, 0}, {"NOTE", 'M', 10, 0}});
    for (int i = 1; i <= kCustomers; ++i)
      armst.Append({"C" + std::to_string(i), "Customer " + std::to_string(i),
                    i == 1 || i == kCustomers ? "Memo of customer " + std::to_string(i) : ""});
    armst.Finish();
    xbase::DbfWriter header(Host(dos + "ARPAYHD.DBF"), {{"DOCNO", 'C', 12, 0}});
    header.Append({"BR1"});
    header.Finish();
    xbase::DbfWriter lines(Host(dos + "ARPAY.DBF"), {{"DOCNO", 'C', 12, 0}, {"RECAMT", 'N', 12, 2}, {"CASHAMT", 'N', 12, 2},
                                                     {"CHKAMT", 'N', 12, 2}, {"DISC", 'N', 12, 2}, {"INVRECAMT", 'N', 12, 2},
                                                     {"TAX", 'C', 10, 0}});
    lines.Append({"BR1", "100", "100", "0", "0", "100", ""});
    lines.Finish();
    xbase::NtxWriter index({"DOCNO", 12, 0});
    index.Add("BR1         ", 1);
    index.Write(Host(dos + "ARPAY.NTX"));
    MakeTemplate("C:\\ORVWIN\\", std::string(kTemplateSchema) +
                                     "\nTABLE ARPAYHD\nFIELD DOCNO TEXT 12\nFIELD RECAMT CURRENCY\nFIELD CASHAMT CURRENCY\n"
                                     "FIELD CHKAMT CURRENCY\nFIELD TAXPAID CURRENCY\nFIELD DISC CURRENCY\nFIELD DEBTAMT CURRENCY\n");
    MakeMap(MapRow("ARMST", "ACCID", "APMST", "ACCID", "T") + MapRow("ARMST", "NOTE", "APMST", "COMP", "T") +
            MapRow("ARPAYHD", "DOCNO", "ARPAYHD", "DOCNO", "T"));
  }
  void TearDown() override {
    if (api_) api_->FailNthReadForTesting(0);
    DestroyWindows();
    TransferFixture::TearDown();
  }
  // A run from the start button on a new target with the Nth read of the DOS files failing
  // (0: none; -1: none, and the reads counted into reads_); the texts of the boxes shown.
  std::vector<AnsiString> Run(long nth) {
    rtl::DeleteFile("C:\\ORVWIN\\DATA2002.MDB");
    const std::size_t before = modal.ShownWindows().size();
    CreateWindows();
    tranfrm_->Show();
    api_ = &tranfrm_->ApolloEnv1->Api();
    constexpr long kFar = 1000000000;
    api_->FailNthReadForTesting(nth < 0 ? kFar : nth);
    for (int i = 0; i < 3; ++i) modal.Answer([](vcl::TCustomForm& box) { vcl::PressKey(box, vcl::VK_RETURN); });
    vcl::Click(*tranfrm_->Button1);
    if (nth < 0) reads_ = kFar - api_->ReadsLeftForTesting();
    left_ = api_->ReadsLeftForTesting();
    api_->FailNthReadForTesting(0);
    std::vector<AnsiString> texts;
    for (std::size_t i = before; i < modal.ShownWindows().size(); ++i) texts.push_back(modal.ShownWindows()[i].text);
    DestroyWindows();
    vcl::Screen->SetCursor(vcl::crDefault);
    return texts;
  }
  const SdeApi* api_ = nullptr;
  long reads_ = 0;
  long left_ = 0;
};

TEST_F(DosReadFailure, EveryReadOfTheRunThatFailsEndsItWithTheErrorNamingTheFile) {
  ASSERT_EQ(Run(-1), std::vector<AnsiString>{T("โอนย้ายข้อมูลเรียบร้อย")});
  ASSERT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "APMST", {"ACCID"}).size(), static_cast<std::size_t>(kCustomers));
  EXPECT_EQ(TableRows("C:\\ORVWIN\\DATA2002.MDB", "ARPAYHD", {"DEBTAMT"}), (std::vector<std::vector<AnsiString>>{{"100"}}));
  ASSERT_GT(reads_, 10);

  const AnsiString dos = AnsiString(kDosFolder) + "\\";
  std::set<AnsiString> failed;  // "FILE at offset N"
  for (long n = 1; n <= reads_; ++n) {
    SCOPED_TRACE("read " + std::to_string(n));
    const std::vector<AnsiString> shown = Run(n);
    EXPECT_EQ(left_, 0);  // the read was made
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], T("โอนย้ายข้อมูลเรียบร้อย"));
    const std::size_t at = shown[0].find("Read error in " + dos);
    ASSERT_NE(at, std::string::npos) << shown[0];
    failed.insert(shown[0].substr(at + std::string("Read error in ").size() + dos.size()));
  }
  // Among them the three blocks of the table's records (its first, middle and last), a memo,
  // an index page past the index's header, and every other file of the run.
  const auto reads = [&](const std::string& file, bool pastHeader) {
    return std::count_if(failed.begin(), failed.end(), [&](const AnsiString& f) {
      return f.rfind(file + " at offset ", 0) == 0 && (!pastHeader || f != file + " at offset 0");
    });
  };
  EXPECT_EQ(reads("ARMST.DBF", true), 3);
  EXPECT_GE(reads("ARMST.DBT", false), 2);
  EXPECT_GE(reads("ARPAY.NTX", true), 1);
  for (const char* file : {"ARPAYHD.DBF", "ARPAY.DBF", "STKLOC.DBF"}) EXPECT_GE(reads(file, true), 1) << file;
}

}  // namespace
}  // namespace transfer_test
