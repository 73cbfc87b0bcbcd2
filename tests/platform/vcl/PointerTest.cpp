// The pointer over the windows without a button held: mouse moves and the cursor of each control.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>

#include "platform/vcl/FormDescription.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"
#include "platform/vcl/WinApi.h"
#include "tests/platform/vcl/FormBuilding.h"

using namespace vcl;

namespace {

// A control with a button area at its right edge that shows the arrow there, as a cell
// editor's button does, and the control's own cursor elsewhere.
class TButtonedBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  static constexpr int kButton = 16;

  void WndProc(TMessage& m) override {
    if (m.Msg == WM_SETCURSOR) {
      TPoint p;
      GetCursorPos(&p);
      p = ScreenToClient(p);
      const TRect button = Rect(Width() - kButton, 0, Width(), Height());
      if (PtInRect(&button, p)) {
        ::vcl::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        m.Result = 1;
        return;
      }
    }
    TCustomControl::WndProc(m);
  }
};

class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    form = NewForm(300, 200);
    edit = PlaceOn<TEdit>(*form, 10, 10, 100, 21);
    box = PlaceOn<TButtonedBox>(*form, 10, 50, 120, 20);
    box->SetCursor(crHandPoint);
    list = PlaceOn<TListBox>(*form, 150, 10, 100, 100);
    list->Items()->Add("one");
    form->Show();
  }
  std::unique_ptr<TForm> form;
  TEdit* edit = nullptr;
  TButtonedBox* box = nullptr;
  TListBox* list = nullptr;
};

TEST_F(Pointer, MovesWithoutAButtonReachTheControlUnderThePointer) {
  std::vector<std::pair<TObject*, TPoint>> moves;
  std::vector<TShiftState> shifts;
  auto note = [&](TObject* s, TShiftState shift, int x, int y) {
    moves.push_back({s, {x, y}});
    shifts.push_back(shift);
  };
  edit->OnMouseMove = TMouseMoveEvent(note);
  box->OnMouseMove = TMouseMoveEvent(note);
  list->OnMouseMove = TMouseMoveEvent(note);
  SendMouse(edit->Widget(), QEvent::MouseMove, QPoint(5, 6), Qt::NoButton, Qt::NoButton);
  SendMouse(box->Widget(), QEvent::MouseMove, QPoint(30, 4), Qt::NoButton, Qt::NoButton);
  QWidget* viewport = list->Widget()->findChild<QWidget*>("qt_scrollarea_viewport");
  ASSERT_NE(viewport, nullptr);
  SendMouse(viewport, QEvent::MouseMove, QPoint(7, 8), Qt::NoButton, Qt::NoButton);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0], (std::pair<TObject*, TPoint>{edit, {5, 6}}));
  EXPECT_EQ(moves[1], (std::pair<TObject*, TPoint>{box, {30, 4}}));
  EXPECT_EQ(moves[2], (std::pair<TObject*, TPoint>{list, {7, 8}}));  // the list's client coordinates
  for (TShiftState s : shifts) EXPECT_EQ(s & (ssLeft | ssRight | ssMiddle), 0u);
  // The pointer's position is the one the last move gave.
  TPoint p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p, list->ClientToScreen({7, 8}));
}

TEST_F(Pointer, EachControlShowsItsCursorAndAHandlerMaySetAnother) {
  struct Case {
    const char* where;
    TControl* control;
    int x, y;
    HCURSOR cursor;
    Qt::CursorShape shape;
  } cases[] = {
      {"the edit's text", edit, 20, 10, IDC_IBEAM, Qt::IBeamCursor},
      {"the box's own cursor", box, 20, 10, IDC_HAND, Qt::PointingHandCursor},
      {"the box's button", box, 110, 10, IDC_ARROW, Qt::ArrowCursor},
      {"the box's button edge", box, 104, 0, IDC_ARROW, Qt::ArrowCursor},
      {"back left of the button", box, 103, 10, IDC_HAND, Qt::PointingHandCursor},
      {"the list", list, 20, 10, IDC_ARROW, Qt::ArrowCursor},
  };
  for (const auto& c : cases) {
    SendMouse(c.control->Widget(), QEvent::MouseMove, QPoint(c.x, c.y), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(GetCursor(), c.cursor) << c.where;
    EXPECT_EQ(c.control->Widget()->cursor().shape(), c.shape) << c.where;
  }
  // The edit's I-beam is its class's: its own Cursor stays the default, and is not written.
  EXPECT_EQ(edit->Cursor(), crDefault);
  edit->SetName("Edit1");
  EXPECT_EQ(WriteFormText(*form).find("Cursor = -4"), std::string::npos);  // (the box writes its own)
  edit->SetCursor(crHandPoint);
  SendMouse(edit->Widget(), QEvent::MouseMove, QPoint(20, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(GetCursor(), IDC_HAND);
  edit->SetCursor(crDefault);
  // The screen's cursor wins over every control's.
  Screen->SetCursor(crHourGlass);
  SendMouse(edit->Widget(), QEvent::MouseMove, QPoint(20, 10), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(GetCursor(), IDC_WAIT);
  Screen->SetCursor(crDefault);
}

}  // namespace
