// A list box as the list of a drop-down: a window of the desktop that works while the keyboard
// focus stays in the control that opened it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWidget>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/QtText.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"
#include "tests/platform/vcl/FormBuilding.h"

using namespace vcl;

namespace {

QWidget* ViewportOf(TCustomListBox& list) {
  return list.Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
}

// The point of an item's text, in the list's client coordinates.
QPoint InItem(TCustomListBox& list, int index) {
  const TRect r = list.ItemRect(index);
  return QPoint(r.Left + 4, r.Top + r.Height() / 2);
}

class PopupList : public ::testing::Test {
 protected:
  void SetUp() override {
    form = NewForm(300, 200);
    edit = PlaceOn<TEdit>(*form, 10, 10, 120, 21);
    other = PlaceOn<TEdit>(*form, 10, 60, 120, 21);
    // Set up as a cell editor sets up its pick list.
    list = new TListBox(form.get());
    list->SetPopupList(true);
    list->SetVisible(false);
    list->SetParent(edit);
    list->SetIntegralHeight(true);
    for (const char* s : {"Apple", "apricot", "Banana", "blueberry", "Cherry"}) list->Items()->Add(s);
    list->SetWidth(edit->Width());
    list->SetHeight(5 * list->ItemHeight() + 4);
    form->Show();
    edit->SetFocus();
  }
  void Open(int x = 40, int y = 300) {
    SetWindowPos(list, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  TEdit* other = nullptr;
  TListBox* list = nullptr;
};

TEST_F(PopupList, LiesOnTopOfTheDesktopOutOfTheTabOrderAndLeavesTheFocusAlone) {
  EXPECT_FALSE(list->TabStop());
  Open();
  QWidget* w = list->Widget();
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_EQ(w->pos(), QPoint(40, 300));
  EXPECT_EQ(w->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(list->Parent(), edit);
  EXPECT_EQ(form->FocusedControl(), edit);
  // Not a stop of the tab order, even for a walk that ignores tab stops.
  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{edit, other}));
  EXPECT_EQ(form->FindNextControl(edit, true, false), other);
  EXPECT_EQ(form->FindNextControl(other, true, false), edit);
  // Presses on the list select without moving the focus, with either button.
  SendMouse(ViewportOf(*list), QEvent::MouseButtonPress, InItem(*list, 2), Qt::LeftButton, Qt::LeftButton);
  SendMouse(ViewportOf(*list), QEvent::MouseButtonRelease, InItem(*list, 2), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(form->FocusedControl(), edit);
  EXPECT_NE(QApplication::focusWidget(), w);
  SendMouse(ViewportOf(*list), QEvent::MouseButtonPress, InItem(*list, 4), Qt::RightButton, Qt::RightButton);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(form->FocusedControl(), edit);
  // Keys sent to the list move its selection; the focus stays.
  SendMessageA(list, WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(form->FocusedControl(), edit);
  SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(form->FocusedControl(), edit);
}

TEST_F(PopupList, APressCapturesTheMouseAndTheSelectionFollowsThePointer) {
  Open();
  std::vector<int> clicks;
  list->OnClick = TNotifyEvent([&](TObject*) { clicks.push_back(list->ItemIndex()); });
  std::vector<std::pair<TPoint, TShiftState>> ups;
  list->OnMouseUp = TMouseEvent([&](TObject* s, TMouseButton b, TShiftState shift, int x, int y) {
    EXPECT_EQ(s, list);
    EXPECT_EQ(b, mbLeft);
    ups.push_back({{x, y}, shift});
  });
  QWidget* vp = ViewportOf(*list);
  SendMouse(vp, QEvent::MouseButtonPress, InItem(*list, 0), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), static_cast<HWND>(list));
  EXPECT_EQ(list->ItemIndex(), 0);
  for (int i : {1, 3, 3, 2}) {
    SendMouse(vp, QEvent::MouseMove, InItem(*list, i), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(list->ItemIndex(), i);
  }
  // Outside the list the selection stays.
  SendMouse(vp, QEvent::MouseMove, QPoint(list->ClientWidth() + 30, 5), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->ItemIndex(), 2);
  SendMouse(vp, QEvent::MouseButtonRelease, InItem(*list, 2), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(clicks, (std::vector<int>{0, 1, 3, 2}));  // once per change of the selection
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].first, (TPoint{InItem(*list, 2).x(), InItem(*list, 2).y()}));
  // Without a button held the pointer selects nothing.
  SendMouse(vp, QEvent::MouseMove, InItem(*list, 4), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_EQ(form->FocusedControl(), edit);
}

TEST_F(PopupList, APressHandedOnByTheEditTracksTheDragThatContinuesOverTheEdit) {
  Open(edit->ClientOrigin().X, edit->ClientOrigin().Y + edit->Height());
  std::vector<TPoint> ups;
  list->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int x, int y) { ups.push_back({x, y}); });
  // The press began on the edit (Qt keeps sending its mouse to the edit's widget); the edit
  // hands it on to the list once the pointer is over the list.
  QWidget* e = edit->Widget();
  SendMouse(e, QEvent::MouseButtonPress, QPoint(edit->Width() - 4, 5), Qt::LeftButton, Qt::LeftButton);
  const QPoint first = InItem(*list, 1);
  SendMessageA(list, WM_LBUTTONDOWN, 0, MakeLParam(first.x(), first.y()));
  EXPECT_EQ(GetCapture(), static_cast<HWND>(list));
  EXPECT_EQ(list->ItemIndex(), 1);
  auto overItem = [&](int i) {
    const QPoint p = InItem(*list, i);
    const TPoint screen = list->ClientToScreen({p.x(), p.y()});
    return e->mapFromGlobal(QPoint(screen.X, screen.Y));
  };
  SendMouse(e, QEvent::MouseMove, overItem(3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->ItemIndex(), 3);
  SendMouse(e, QEvent::MouseMove, overItem(4), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->ItemIndex(), 4);
  SendMouse(e, QEvent::MouseButtonRelease, overItem(4), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0], (TPoint{InItem(*list, 4).x(), InItem(*list, 4).y()}));  // the list's client coordinates
  EXPECT_EQ(form->FocusedControl(), edit);
}

TEST_F(PopupList, CancelModeEndsTheCapture) {
  Open();
  QWidget* vp = ViewportOf(*list);
  SendMouse(vp, QEvent::MouseButtonPress, InItem(*list, 1), Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(GetCapture(), static_cast<HWND>(list));
  SendMessageA(GetCapture(), WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  SendMouse(vp, QEvent::MouseMove, InItem(*list, 3), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(list->ItemIndex(), 1);
  SendMouse(vp, QEvent::MouseButtonRelease, InItem(*list, 3), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(PopupList, IsDrawnAsTheFocusedListWithAThinBorder) {
  list->SetColor(clInfoBk);
  list->SetWidth(200);  // room right of the texts
  list->SetItemIndex(1);
  Open();
  const QImage shot = list->Widget()->grab().toImage();
  auto rgb = [&](int x, int y) {
    const QRgb p = shot.pixel(x, y);
    return static_cast<COLORREF>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
  };
  const int frame = list->FrameWidth();
  EXPECT_EQ(frame, 1);
  EXPECT_EQ(rgb(0, 0), 0x000000u);
  EXPECT_EQ(rgb(shot.width() - 1, shot.height() - 1), 0x000000u);
  const TRect selected = list->ItemRect(1), plain = list->ItemRect(2);
  // The selection in the highlight colour while the focus is in the edit, its text in the
  // highlight text colour; the other items in the list's colours.
  EXPECT_EQ(rgb(frame + selected.Right - 3, frame + selected.Top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(rgb(frame + plain.Right - 3, frame + plain.Top + 1), ColorToRGB(clInfoBk));
  // Smoothed glyphs seldom reach the full colour: count the pixels near the white text colour.
  ASSERT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), 0xFFFFFFu);
  auto near = [&](int x, int y, int r, int g, int b) {
    const QRgb p = shot.pixel(frame + x, frame + y);
    return std::abs(qRed(p) - r) < 70 && std::abs(qGreen(p) - g) < 70 && std::abs(qBlue(p) - b) < 70;
  };
  int selectedText = 0, plainText = 0;
  for (int x = selected.Left; x < selected.Left + 40; ++x)
    for (int y = 0; y < selected.Height(); ++y) {
      selectedText += near(x, selected.Top + y, 255, 255, 255);
      plainText += near(x, plain.Top + y, 0, 0, 0);  // the font's colour
    }
  EXPECT_GT(selectedText, 5);
  EXPECT_GT(plainText, 5);
  EXPECT_EQ(form->FocusedControl(), edit);
}

TEST_F(PopupList, ItemsSizeTheListAndTheWidestTextIsNeverCutShort) {
  const int ih = list->ItemHeight();
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), ih);
  // Integral height: whole items, and a list lower than one item (an empty one) keeps its height.
  struct Case {
    int asked, got;
  } heights[] = {{3 * ih + 4, 3 * ih + 4}, {3 * ih + 9, 3 * ih + 4}, {4, 4}, {ih + 4, ih + 4}};
  for (const auto& c : heights) {
    list->SetHeight(c.asked);
    EXPECT_EQ(list->Height(), c.got) << c.asked;
  }
  // Few items: no scroll bar, the client area is the list inside its border.
  list->SetHeight(5 * ih + 4);
  const rtl::AnsiString widest = "a much longer item than the edit is wide";
  list->Items()->Add(widest);
  list->Items()->Delete(0);
  int w = list->ClientWidth();
  for (int i = 0; i < list->Count(); ++i) w = std::max(w, list->Canvas().TextWidth(list->Items()->Get(i)));
  ASSERT_GT(w, edit->Width());
  list->SetClientWidth(w);
  EXPECT_EQ(list->ClientWidth(), w);
  EXPECT_EQ(list->Width(), w + 2 * list->FrameWidth());
  list->SetItemIndex(4);
  Open();
  QListWidget* qlist = static_cast<QListWidget*>(list->Widget());
  EXPECT_FALSE(qlist->verticalScrollBar()->isVisible());
  EXPECT_FALSE(qlist->horizontalScrollBar()->isVisible());
  EXPECT_EQ(ViewportOf(*list)->width(), list->ClientWidth());
  EXPECT_EQ(ViewportOf(*list)->height(), list->ClientHeight());
  EXPECT_EQ(list->ItemRect(1).Top, ih);
  // The widest text shows whole: its row is the text as drawn on its own.
  const TRect row = list->ItemRect(4);
  const QImage shot = list->Widget()->grab().toImage().copy(list->FrameWidth(), list->FrameWidth() + row.Top, w, ih);
  QImage alone(w, ih, QImage::Format_RGB32);
  alone.fill(ToQColor(clHighlight));
  {
    QPainter p(&alone);
    p.setFont(ToQFont(*list->Font()));
    p.setPen(ToQColor(clHighlightText));
    p.drawText(QRect(TCustomListBox::kPopupTextLeft, 0, w * 2, ih), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               ToQString(widest));
  }
  EXPECT_EQ(shot.convertToFormat(QImage::Format_RGB32), alone);
}

TEST_F(PopupList, ManyItemsShowAScrollBarOutsideTheClientAreaAndTheSelectionInView) {
  const int ih = list->ItemHeight();
  list->Items()->Clear();
  for (int i = 0; i < 20; ++i) list->Items()->Add("Item " + std::to_string(i));
  list->SetHeight(7 * ih + 4);
  EXPECT_EQ(list->Height(), 7 * ih + 4);
  const int before = list->ClientWidth();
  EXPECT_LT(before, list->Width() - 2 * list->FrameWidth());
  list->SetClientWidth(150);
  EXPECT_EQ(list->ClientWidth(), 150);
  list->SetItemIndex(15);
  Open();
  QListWidget* qlist = static_cast<QListWidget*>(list->Widget());
  EXPECT_TRUE(qlist->verticalScrollBar()->isVisible());
  EXPECT_FALSE(qlist->horizontalScrollBar()->isVisible());
  EXPECT_EQ(ViewportOf(*list)->width(), 150);
  // The selected item was brought into view when the list was shown.
  const TRect r = list->ItemRect(15);
  EXPECT_GE(r.Top, 0);
  EXPECT_LE(r.Bottom, list->ClientHeight());
  EXPECT_EQ(list->ItemAtPos({5, r.Top + 1}, true), 15);
  // Emptied, the list needs no scroll bar.
  list->Items()->Clear();
  EXPECT_EQ(list->ClientWidth(), list->Width() - 2 * list->FrameWidth());
}

TEST_F(PopupList, TurnedOffItIsAPlainListAgain) {
  Open();
  list->SetPopupList(false);
  list->SetParent(form.get());
  list->SetBounds(150, 10, 100, 80);
  list->Show();
  QWidget* w = list->Widget();
  EXPECT_FALSE(w->isWindow());
  EXPECT_EQ(w->parentWidget(), form->Widget());
  EXPECT_EQ(w->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(list->ClientWidth(), list->Width() - 2 * list->FrameWidth());
  SendMouse(ViewportOf(*list), QEvent::MouseButtonPress, InItem(*list, 1), Qt::LeftButton, Qt::LeftButton);
  SendMouse(ViewportOf(*list), QEvent::MouseButtonRelease, InItem(*list, 1), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(form->FocusedControl(), list);  // a plain list takes the focus on a press
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PopupList, SelectStringFindsTheFirstItemBeginningWithTheTextWithoutRegardToCase) {
  list->Items()->Add(rtl::T("มะม่วง"));
  struct Case {
    const char* text;
    int expected;  // the selected item afterwards; LB_ERR leaves the selection as it was
  } cases[] = {
      {"a", 0}, {"AP", 0}, {"apr", 1}, {"B", 2}, {"bl", 3}, {"blueberry", 3}, {"blueberryx", LB_ERR},
      {"c", 4}, {"", 0}, {"z", LB_ERR},
  };
  for (const auto& c : cases) {
    list->SetItemIndex(2);
    const LRESULT r = SendMessageA(list, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(c.text));
    EXPECT_EQ(r, c.expected) << c.text;
    EXPECT_EQ(list->ItemIndex(), c.expected == LB_ERR ? 2 : c.expected) << c.text;
  }
  const rtl::AnsiString thai = rtl::T("มะ");
  EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, 0xFFFF, reinterpret_cast<LPARAM>(thai.c_str())), 5);
}

// An edit that notes the cancel-mode notifications it gets, as a cell editor closes its list on them.
class TCancelNotingEdit : public TEdit {
 public:
  using TEdit::TEdit;
  std::vector<TObject*> causes;
  void WndProc(TMessage& m) override {
    if (m.Msg == CM_CANCELMODE) causes.push_back(reinterpret_cast<TControl*>(m.LParam));
    TEdit::WndProc(m);
  }
};

TEST(CancelMode, APressElsewhereOrAMenuEndsTheFocusedControlsMouseMode) {
  ScriptedModal modal;
  TForm form(nullptr);
  auto* edit = new TCancelNotingEdit(&form);
  edit->SetParent(&form);
  auto* button = new TButton(&form);
  button->SetParent(&form);
  button->SetTop(40);
  auto* menu = new TPopupMenu(&form);
  auto* item = new TMenuItem(&form);
  item->SetCaption("Copy");
  menu->Add(item);
  edit->SetPopupMenu(menu);
  form.Show();
  edit->SetFocus();
  ClickAt(*edit, 5, 5);  // a press on the focused control itself
  EXPECT_TRUE(edit->causes.empty());
  ClickAt(*button, 5, 5, mbRight);
  ASSERT_EQ(edit->causes.size(), 1u);
  EXPECT_EQ(edit->causes[0], button);
  // The edit's own menu, opened by its right click, and a menu opened by the program.
  modal.AnswerMenu([](TPopupMenu&, int, int) {});
  modal.AnswerMenu([](TPopupMenu&, int, int) {});
  ClickAt(*edit, 5, 5, mbRight);
  menu->Popup(10, 10);
  EXPECT_EQ(edit->causes, (std::vector<TObject*>{button, nullptr, nullptr}));
  EXPECT_TRUE(modal.AllAnswersUsed());
}

// A drop-down opens below its control or, near the screen's bottom, above it: tests give the
// screen the size they need.
TEST(ScreenSize, TestsMayGiveTheScreenItsSize) {
  const int realWidth = Screen->Width(), realHeight = Screen->Height();
  SetScreenSize(640, 480);
  EXPECT_EQ(Screen->Width(), 640);
  EXPECT_EQ(Screen->Height(), 480);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  form.SetPosition(poScreenCenter);
  form.Show();
  EXPECT_EQ(form.Left(), 220);
  EXPECT_EQ(form.Top(), 190);
  form.Hide();
  SetScreenSize(0, 0);
  EXPECT_EQ(Screen->Width(), realWidth);
  EXPECT_EQ(Screen->Height(), realHeight);
}

}  // namespace
