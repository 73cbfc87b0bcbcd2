// The transfer's two windows under a real X server: their title bars show no text, as the
// window manager reads the title from each window's properties.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include "platform/vcl/UserInput.h"
#include "tests/support/XServer.h"
#include "tests/transfer/TransferFixture.h"

namespace transfer_test {
namespace {

const bool usesXServer = xserver::UseOwnXServer();

class TitleBar : public TransferFixture {
 protected:
  // The title of the form's window, as _NET_WM_NAME and WM_NAME give it.
  static std::vector<std::string> TitleOf(vcl::TCustomForm& form) {
    QGuiApplication::sync();
    const unsigned long window = form.Widget()->winId();
    return {xserver::ReadProperty(window, "_NET_WM_NAME").value, xserver::ReadProperty(window, "WM_NAME").value};
  }
};

TEST_F(TitleBar, BothWindowsShowAnEmptyTitle) {
  ASSERT_TRUE(usesXServer);
  CreateWindowsWithDefaults();
  tranfrm_->Show();
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  EXPECT_EQ(tranfrm_->Caption(), "");
  EXPECT_EQ(TitleOf(*tranfrm_), (std::vector<std::string>{"", ""}));
  std::vector<std::string> picker;
  modal.Answer([&](vcl::TCustomForm& form) {
    EXPECT_EQ(&form, dirfrm_.get());
    picker = TitleOf(form);
    form.Perform(vcl::WM_CLOSE, 0, 0);
  });
  vcl::Click(*tranfrm_->Sp1);
  EXPECT_TRUE(modal.AllAnswersUsed());
  EXPECT_EQ(picker, (std::vector<std::string>{"", ""}));
}

}  // namespace
}  // namespace transfer_test
