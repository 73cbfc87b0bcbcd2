// Thai above vowels and tone marks in the standard controls, at the sizes and fonts the windows
// give them: every mark drawn whole and apart from the letter under or beside it.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include "platform/rtl/Text.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/WinApi.h"
#include "tests/platform/vcl/FormBuilding.h"
#include "tests/support/MarkInk.h"

using namespace vcl;

namespace {

// The Qt text goes through UTF-8 into rtl::T, which yields the AnsiString the controls' SetText
// and SetCaption take.
rtl::AnsiString To874(const QString& text) { return rtl::T(text.toStdString()); }

// The font of a height and style as a window's description gives it.
void SetFont(TControl& control, int height, bool bold) {
  control.Font()->SetHeight(height);
  // The style is a bit set indexed by fsBold, so false writes 0 and clears every style bit, not
  // only bold.
  control.Font()->SetStyle(bold ? 1u << fsBold : 0u);
}

QImage Grab(QWidget* widget, const QRect& r = QRect()) {
  // A null rectangle grabs the whole widget; every shot is converted to RGB32 so all the images
  // compared share one pixel format.
  return (r.isNull() ? widget->grab() : widget->grab(r)).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ThaiFont, TheWindowsFaceDrawsThaiInNotoSansThaiAndLatinInNotoSans) {
  // Font lookups through QFontInfo and QTextLayout need a running Qt application, so it is made
  // sure of before the font is built.
  EnsureQtApplication();
  TFont font;  // "MS Sans Serif", -11
  const QFont f = ToQFont(font);
  EXPECT_EQ(QFontInfo(f).family().toStdString(), "Noto Sans Thai");
  QTextLayout layout(QString::fromUtf8("ที่นี่ C:\\ORV45C 2024"), f);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList faces;
  for (const QGlyphRun& run : layout.glyphRuns()) faces << run.rawFont().familyName();
  faces.removeDuplicates();
  faces.sort();
  // Duplicates are removed and the list sorted so the check holds whatever order the runs come in:
  // the Thai letters fall to one face, the Latin letters, digits and punctuation to the other.
  EXPECT_EQ(faces.join(", ").toStdString(), "Noto Sans, Noto Sans Thai");
  // The line spans the stacked marks: a tone mark over an above vowel lies within the ascent.
  EXPECT_GE(QFontMetrics(f).ascent(), QFontMetrics(f).boundingRect(QString::fromUtf8("ญี่ปุ่น")).top() * -1);
}

class ThaiMarks : public ::testing::Test {
 protected:
  void SetUp() override { form = NewForm(420, 260); }
  // Every word of the table drawn by RENDER in the control's font and text colour TEXT.
  void ExpectShown(TControl& control, const std::function<QImage(const QString&)>& render, QColor text = Qt::black) {
    // The control's own font and the expected text colour go with the render callback, which sets
    // each word in the control and returns its shot.
    markink::ExpectMarksShown(render, ToQFont(*control.Font()), text);
  }
  std::unique_ptr<TForm> form;
};

TEST_F(ThaiMarks, EditAndMaskEditFieldsShowThemWhole) {
  auto* edit = PlaceOn<TEdit>(*form, 8, 8, 321, 21);
  auto* mask = PlaceOn<TMaskEdit>(*form, 8, 40, 321, 21);
  auto* button = PlaceOn<TButton>(*form, 8, 80, 75, 25);
  form->Show();
  button->SetFocus();  // no caret in the fields
  // The casts give the braced list one element type so the loop can walk both fields through
  // TCustomEdit.
  for (TCustomEdit* e : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(mask)}) {
    SCOPED_TRACE(e->ClassName());
    ExpectShown(*e, [&](const QString& t) {
      e->SetText(To874(t));
      return Grab(e->Widget());
    });
  }
}

TEST_F(ThaiMarks, LabelsShowThemAtEveryHeightTheWindowsGive) {
  struct Case {
    int height;
    bool bold;
    bool autoSize;
  };
  // The windows' text, the title of the transfer window, and the fixed labels of the upgrade window.
  for (const Case c : {Case{-11, false, true}, Case{-24, true, true}, Case{-9, true, false}}) {
    SCOPED_TRACE(c.height);
    auto* label = PlaceOn<TLabel>(*form, 8, 8, 343, 13);
    // With autoSize false (the -9 case) the label keeps the 343 by 13 it was placed with, so the
    // marks must fit that fixed box.
    label->SetAutoSize(c.autoSize);
    SetFont(*label, c.height, c.bold);
    form->Show();
    ExpectShown(*label, [&](const QString& t) {
      label->SetCaption(To874(t));
      return Grab(form->Widget(), QRect(label->Left(), label->Top(), label->Width(), label->Height()));
    });
    // Each case places a fresh label and deletes it here, so the next case starts without it on
    // the form.
    delete label;
  }
}

TEST_F(ThaiMarks, ButtonsShowThem) {
  for (int height : {25, 33}) {
    SCOPED_TRACE(height);
    auto* button = PlaceOn<TButton>(*form, 8, 8, 105, height);
    form->Show();
    ExpectShown(*button, [&](const QString& t) {
      button->SetCaption(To874(t));
      return Grab(button->Widget());
    });
    delete button;
  }
}

TEST_F(ThaiMarks, RadioGroupsShowThemInTheirCaptionAndItems) {
  auto* group = PlaceOn<TRadioGroup>(*form, 8, 8, 321, 49);
  group->SetColumns(2);
  group->Items()->Add(rtl::T("โอนย้ายทั้งหมด"));
  form->Show();
  {
    SCOPED_TRACE("items");
    ExpectShown(*group, [&](const QString& t) {
      group->Items()->Clear();
      group->Items()->Add(To874(t));
      return Grab(group->Widget());
    });
  }
  SCOPED_TRACE("caption");
  // The group's items are cleared so the shot of the caption holds only the caption's text.
  group->Items()->Clear();
  ExpectShown(*group, [&](const QString& t) {
    group->SetCaption(To874(t));
    return Grab(group->Widget());
  });
}

TEST_F(ThaiMarks, ListBoxesAndPopupListsShowThemInTheirItems) {
  auto* list = PlaceOn<TListBox>(*form, 8, 8, 321, 33);
  auto* edit = PlaceOn<TEdit>(*form, 8, 60, 120, 20);
  auto* popup = new TListBox(form.get());
  popup->SetPopupList(true);
  popup->SetVisible(false);
  popup->SetParent(edit);
  popup->SetIntegralHeight(true);
  form->Show();
  {
    SCOPED_TRACE("list box");
    ExpectShown(*list, [&](const QString& t) {
      list->Items()->Clear();
      list->Items()->Add(To874(t));
      const TRect r = list->ItemRect(0);
      // ItemRect is in the list's client coordinates, which are the viewport's, so the shot is
      // taken from the viewport and not the whole list widget.
      return Grab(static_cast<QListWidget*>(list->Widget())->viewport(), QRect(r.Left, r.Top, r.Width(), r.Height()));
    });
  }
  // The second item is the selected one: its text in the highlight colours.
  for (const int item : {0, 1}) {
    SCOPED_TRACE(item == 1 ? "selected item of the popup list" : "item of the popup list");
    ExpectShown(*popup, [&](const QString& t) {
      popup->Items()->Clear();
      popup->Items()->Add(To874(t));
      popup->Items()->Add(To874(t));
      popup->Items()->Add(To874(t));
      popup->SetItemIndex(1);
      popup->SetWidth(edit->Width());
      // Three identical items with index 1 selected: item 0 is checked against the window text
      // colour, item 1 against the highlight text colour; three item heights plus 4 leaves room
      // for exactly three rows.
      popup->SetHeight(3 * popup->ItemHeight() + 4);
      SetWindowPos(popup, HWND_TOP, 40, 200, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      const TRect r = popup->ItemRect(item);
      const int frame = popup->FrameWidth();
      // The grab is in widget coordinates while ItemRect is client coordinates, so the rectangle
      // is moved by the frame width.
      return Grab(popup->Widget(), QRect(frame + r.Left, frame + r.Top, r.Width(), r.Height()));
    }, ToQColor(item == 1 ? clHighlightText : clWindowText));
  }
}

TEST(ThaiMarksInAMessageBox, TheMessageShowsThem) {
  TMessageForm* box = nullptr;
  auto render = [&](const QString& t) {
    // Each call deletes the box of the previous word before building a new one; on the first call
    // box is null and the delete does nothing.
    delete box;
    box = new TMessageForm(To874(t), "", mtInformation, MsgButtons({mbOK}), mbOK, mbOK);
    box->Show();
    auto* message = dynamic_cast<TControl*>(box->FindComponent("Message"));
    return Grab(box->Widget(), QRect(message->Left(), message->Top(), message->Width(), message->Height()));
  };
  // A first render builds a box so that box->Font() can be read when the expectation is set up.
  render(QStringLiteral("x"));
  markink::ExpectMarksShown(render, ToQFont(*box->Font()), Qt::black);
  delete box;
}

}  // namespace
