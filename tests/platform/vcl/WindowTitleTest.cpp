// Forms under a real X server: the title a window manager reads from the window's properties.
// An empty caption is an empty title there, not the application's name that Qt puts in its
// place; any other caption is the title as it is.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "tests/platform/vcl/FormBuilding.h"
#include "tests/support/XServer.h"

namespace {

const bool usesXServer = xserver::UseOwnXServer();

// The window's name properties once the X server has seen everything the program sent.
struct Names {
  xserver::Property netName, name;
};
Names NamesOf(vcl::TForm& form) {
  QGuiApplication::sync();
  const unsigned long window = form.Widget()->winId();
  return {xserver::ReadProperty(window, "_NET_WM_NAME"), xserver::ReadProperty(window, "WM_NAME")};
}

TEST(WindowTitle, TheXServerIsOurs) {
  ASSERT_TRUE(usesXServer);
  vcl::EnsureQtApplication();
  EXPECT_EQ(QGuiApplication::platformName(), "xcb");
}

TEST(WindowTitle, AnEmptyCaptionIsAnEmptyTitleInEveryNameProperty) {
  auto form = NewForm(200, 100);
  form->SetCaption("TRANFRM");
  form->Show();
  EXPECT_EQ(NamesOf(*form).netName.value, "TRANFRM");
  // Emptied once shown, as the programs do, and shown afresh: no name comes back.
  form->SetCaption("");
  for (int showing = 0; showing < 2; ++showing) {
    const Names names = NamesOf(*form);
    EXPECT_EQ(names.netName.type, "UTF8_STRING") << showing;
    EXPECT_EQ(names.netName.value, "") << showing;
    EXPECT_EQ(names.name.value, "") << showing;
    const unsigned long window = form->Widget()->winId();
    for (const std::string& property : xserver::PropertyNames(window)) {
      if (property == "WM_CLASS") continue;  // the program's class, not a title
      EXPECT_EQ(xserver::ReadProperty(window, property).value.find("orvanta"), std::string::npos) << property;
    }
    form->Hide();
    form->Show();
  }
  // A caption set again is the title again, Thai letters in UTF-8.
  form->SetCaption(rtl::T("โอนย้าย"));
  EXPECT_EQ(NamesOf(*form).netName.value, "โอนย้าย");
}

TEST(WindowTitle, AFormCreatedWithAnEmptyCaptionIsShownWithoutAName) {
  auto form = NewForm(200, 100);
  form->SetCaption("");
  form->Show();
  const Names names = NamesOf(*form);
  EXPECT_EQ(names.netName.value, "");
  EXPECT_EQ(names.name.value, "");
}

}  // namespace
