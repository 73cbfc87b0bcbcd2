// Start-up: the window as its description lays it out, the working copies of the path
// fields, and the two failures that end the program before the window exists.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "platform/rtl/Text.h"
#include "platform/vcl/UserInput.h"
#include "platform/xbase/EngineLibrary.h"
#include "tests/transfer/TransferFixture.h"

using rtl::T;

namespace transfer_test {
namespace {

// Uses the shared transfer fixture unchanged; each test builds the windows itself.
class Startup : public TransferFixture {};

// Each path label mirrors its edit's text, and Show clears the caption that the description sets
// to the window's name.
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

// Only the company folder exists, so making the windows must throw with a message naming MAP.mdb.
TEST_F(Startup, WithoutTheMappingDatabaseTheWindowIsNotMade) {
  MakeDosFolder("C:\\ORV45C\\DATASMPL");
  try {
    CreateWindows();
    ADD_FAILURE() << "the window was made without MAP.mdb";
  } catch (const rtl::Exception& e) {
    EXPECT_NE(e.Message().find("MAP.mdb"), std::string::npos) << e.Message();
  }
}

TEST_F(Startup, WithoutTheEngineLibraryTheWindowIsNotMade) {
  MakeMap();
  ::setenv(xbase::kEngineLibraryVariable, (workDir_ + "/missing/libsde50.so").c_str(), 1);
  try {
    CreateWindows();
    ADD_FAILURE() << "the window was made without the engine library";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message(), "APOLLO: Unable to load required SDE50.DLL");
  }
  ::unsetenv(xbase::kEngineLibraryVariable);
}

// Enter moves focus forward and Up moves it back; two Enters from the first field reach Button1
// without clicking it, which the empty list of shown boxes confirms.
TEST_F(Startup, EnterAndUpMoveThroughThePathFieldsAndTheStartButton) {
  CreateWindowsWithDefaults();
  TTRANFRM& w = *tranfrm_;
  w.Show();
  EXPECT_EQ(w.FocusedControl(), w.OMaskEdit1);
  vcl::PressKey(w, vcl::VK_RETURN);
  EXPECT_EQ(w.FocusedControl(), w.OMaskEdit2);
  vcl::PressKey(w, vcl::VK_UP);
  EXPECT_EQ(w.FocusedControl(), w.OMaskEdit1);
  vcl::PressKey(w, vcl::VK_RETURN);
  vcl::PressKey(w, vcl::VK_RETURN);
  EXPECT_EQ(w.FocusedControl(), w.Button1);
  EXPECT_EQ(w.OMaskEdit1->Text(), "C:\\ORV45C\\DATASMPL");
  EXPECT_EQ(w.OMaskEdit2->Text(), "C:\\ORVWIN\\DATA2002.MDB");
  EXPECT_TRUE(modal.ShownWindows().empty()) << "Enter reached the start button's click";

  // Typing copies the whole text into the working copy, also text written in code.
  w.OMaskEdit1->SetFocus();
  // End moves the caret past the existing text so the typed 2 is appended.
  vcl::PressKey(w, vcl::VK_END);
  vcl::TypeText(*w.OMaskEdit1, "2");
  EXPECT_EQ(w.DosLabel->Caption(), "C:\\ORV45C\\DATASMPL2");
  // Setting the text in code updates the working copy just as typing does, Thai text included.
  w.OMaskEdit2->SetText(T("D:\\ข้อมูล\\A.MDB"));
  EXPECT_EQ(w.MdbLabel->Caption(), T("D:\\ข้อมูล\\A.MDB"));
}

TEST_F(Startup, TheWindowIsLaidOutAsStored) {
  CreateWindowsWithDefaults();
  TTRANFRM& w = *tranfrm_;
  w.Show();
  // The rendering goes under the test's root folder, and its width must equal the client width.
  const std::string png = root_ + "/TRANFRM.png";
  ASSERT_TRUE(vcl::RenderToPng(w, png));
  QImage shot(QString::fromStdString(png));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.width(), w.ClientWidth());
  // Masking with 0xFFFFFF drops the alpha byte so only the colour is compared.
  EXPECT_EQ(shot.pixel(w.ClientWidth() / 2, 4) & 0xFFFFFF, 0x408080u);  // the header band
  EXPECT_EQ(w.Width(), 627);
  EXPECT_EQ(w.Height(), 290);
  EXPECT_EQ(w.Panel1->Height(), 73);
  // Path rows below the band, the choice and button at the bottom left, the bar and step
  // label at the bottom right; the hidden controls stay hidden.
  EXPECT_GT(w.OMaskEdit1->Top(), w.Panel1->Height());
  EXPECT_GT(w.OMaskEdit2->Top(), w.OMaskEdit1->Top());
  EXPECT_GT(w.RadioGroup1->Top(), w.OMaskEdit2->Top());
  // STAT1 lies wholly to the right of the choice box.
  EXPECT_GT(w.STAT1->Left(), w.RadioGroup1->Left() + w.RadioGroup1->Width());
  for (vcl::TControl* hidden : std::initializer_list<vcl::TControl*>{w.DosLabel, w.MdbLabel, w.ListBox1, w.ListBox2,
                                                                      w.ListBox3, w.GRID})
    EXPECT_FALSE(hidden->Showing()) << hidden->Name();
  // Setting ORV_KEEP_RENDERING to a path writes one more rendering there for inspection.
  if (const char* keep = std::getenv("ORV_KEEP_RENDERING")) {
    EXPECT_TRUE(vcl::RenderToPng(w, keep));
  }
}

}  // namespace
}  // namespace transfer_test
