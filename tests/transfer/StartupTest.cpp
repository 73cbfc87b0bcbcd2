// Start-up: the window as its description lays it out, the working copies of the path
// fields, and the two failures that end the program before the window exists.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/rtl/Text.h"
#include "tests/transfer/TransferFixture.h"

using rtl::T;

namespace transfer_test {
namespace {

class Startup : public TransferFixture {};

TEST_F(Startup, TheWindowHoldsItsStoredSettings) {
  CreateWindowsWithDefaults();
  TTRANFRM& w = *tranfrm_;
  EXPECT_EQ(w.OMaskEdit1->Text(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(w.OMaskEdit2->Text(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_EQ(w.DosLabel->Caption(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(w.MdbLabel->Caption(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_EQ(w.RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(w.ListBox3->Items()->Count(), 12);
  EXPECT_EQ(w.ListBox2->Items()->Count(), 35);
  EXPECT_EQ(w.FAccMonth, 1);
  EXPECT_TRUE(w.MAPMDB->Connected());
  EXPECT_TRUE(w.ApolloEnv1->Deleted());
  EXPECT_EQ(w.GRID->ColCount(), 5);
  EXPECT_EQ(w.GRID->Columns()->Count(), 5);
  EXPECT_EQ(w.Caption(), "TRANFRM");
  w.Show();
  EXPECT_EQ(w.Caption(), "");
}

}  // namespace
}  // namespace transfer_test
