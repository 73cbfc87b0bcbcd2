// Keys as the dialog manager routes them: the form's navigation keys (Tab, arrows, Enter, Esc)
// are offered to the form once, before the focused control's key-down handling, unless the
// control keeps them (WM_GETDLGCODE, CM_WANTSPECIALKEY); a key sent to a window goes straight
// to its key handling.
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UserInput.h"
#include "tests/platform/vcl/FormBuilding.h"

using namespace vcl;

namespace {

// A focusable control that keeps the keys its dialog code names and records what reaches it.
class TKeyProbe : public TCustomControl {
 public:
  // dialogCode is what the control answers to WM_GETDLGCODE; special is one key it claims through
  // CM_WANTSPECIALKEY, 0 for none. The tab stop lets Show give it the focus.
  TKeyProbe(TComponent* owner, unsigned dialogCode, WORD special = 0)
      : TCustomControl(owner), code_(dialogCode), special_(special) {
    SetTabStop(true);
    SetBounds(0, 0, 40, 20);
  }
  unsigned DialogCode() const override { return code_; }
  // Answers 1 only for the configured key; every other message, that one for other keys included,
  // goes to the base handling.
  void WndProc(TMessage& m) override {
    if (m.Msg == CM_WANTSPECIALKEY && special_ != 0 && m.WParam == special_) {
      m.Result = 1;
      return;
    }
    TCustomControl::WndProc(m);
  }
  // Each key that reaches KeyDown and KeyPress, recorded before the base handling runs.
  std::vector<WORD> downs;
  std::vector<char> presses;

 protected:
  void KeyDown(WORD& key, TShiftState shift) override {
    downs.push_back(key);
    TCustomControl::KeyDown(key, shift);
  }
  void KeyPress(char& key) override {
    presses.push_back(key);
    TCustomControl::KeyPress(key);
  }

 private:
  unsigned code_;
  WORD special_;
};

class KeyRouting : public ::testing::Test {
 protected:
  void SetUp() override {
    form = NewForm(400, 240);
  }
  // Creates a control owned by and parented to the current form at the given top; any further
  // arguments go to its constructor.
  template <class T, class... A>
  T* Add(int top, A&&... args) {
    auto* c = new T(form.get(), std::forward<A>(args)...);
    c->SetParent(form.get());
    c->SetTop(top);
    return c;
  }
  // Default (Enter) and cancel (Esc) buttons after the other controls, counting their clicks.
  void AddDialogButtons() {
    // Both buttons sit at top 200; the cancel button is moved to left 100 so they do not overlap.
    okButton = Add<TButton>(200);
    okButton->SetDefault(true);
    okButton->OnClick = TNotifyEvent([this](TObject*) { ++okClicks; });
    cancelButton = Add<TButton>(200);
    cancelButton->SetLeft(100);
    cancelButton->SetCancel(true);
    cancelButton->OnClick = TNotifyEvent([this](TObject*) { ++cancelClicks; });
  }
  std::unique_ptr<TForm> form;
  TButton* okButton = nullptr;
  TButton* cancelButton = nullptr;
  int okClicks = 0;
  int cancelClicks = 0;
};

// Each case rebuilds the form with the probe first, so Show focuses it, an edit below it and the
// dialog buttons last. A dialog flag covers only its own keys: DLGC_WANTTAB does not keep Left,
// and arrows plus tab do not keep Enter, so Enter still clicks the default button. A control that
// claims Enter through CM_WANTSPECIALKEY still leaves Esc to the cancel button.
TEST_F(KeyRouting, AControlGetsOnlyTheNavigationKeysItsDialogCodeKeeps) {
  const struct {
    const char* what;
    unsigned code;
    WORD special;
    WORD key;
    TShiftState shift;
    bool reachesControl;  // else the form used it
    bool focusMoves;
    int ok, cancel;
  } cases[] = {
      {"Tab, kept by nobody", 0, 0, VK_TAB, 0, false, true, 0, 0},
      {"Shift+Tab, kept by nobody", 0, 0, VK_TAB, ssShift, false, true, 0, 0},
      {"Tab with DLGC_WANTTAB", DLGC_WANTTAB, 0, VK_TAB, 0, true, false, 0, 0},
      {"Tab with DLGC_WANTALLKEYS", DLGC_WANTALLKEYS, 0, VK_TAB, 0, true, false, 0, 0},
      {"Down, kept by nobody", 0, 0, VK_DOWN, 0, false, true, 0, 0},
      {"Down with DLGC_WANTARROWS", DLGC_WANTARROWS, 0, VK_DOWN, 0, true, false, 0, 0},
      {"Left with DLGC_WANTTAB only", DLGC_WANTTAB, 0, VK_LEFT, 0, false, true, 0, 0},
      {"Enter clicks the default button", DLGC_WANTARROWS | DLGC_WANTTAB, 0, VK_RETURN, 0, false, false, 1, 0},
      {"Esc clicks the cancel button", DLGC_WANTARROWS, 0, VK_ESCAPE, 0, false, false, 0, 1},
      {"Enter with DLGC_WANTALLKEYS", DLGC_WANTALLKEYS, 0, VK_RETURN, 0, true, false, 0, 0},
      {"Esc with DLGC_WANTALLKEYS", DLGC_WANTALLKEYS, 0, VK_ESCAPE, 0, true, false, 0, 0},
      {"Enter taken by CM_WANTSPECIALKEY", 0, VK_RETURN, VK_RETURN, 0, true, false, 0, 0},
      {"Esc not taken by a control that wants Enter", 0, VK_RETURN, VK_ESCAPE, 0, false, false, 0, 1},
      {"F2 is no navigation key", 0, 0, VK_F2, 0, true, false, 0, 0},
      {"Ctrl+Enter is no dialog key", 0, 0, VK_RETURN, ssCtrl, true, false, 0, 0},
  };
  for (const auto& c : cases) {
    // Calling SetUp again replaces the form, freeing the previous case's controls, so every case
    // starts alone.
    SetUp();
    auto* probe = Add<TKeyProbe>(0, c.code, c.special);
    Add<TEdit>(40);
    AddDialogButtons();
    // The click counters are fixture members that SetUp does not reset.
    okClicks = cancelClicks = 0;
    form->Show();
    // ASSERT ends the whole test at the first case whose probe is not focused, since later checks
    // would be meaningless.
    ASSERT_EQ(form->FocusedControl(), probe) << c.what;
    PressKey(*probe, c.key, c.shift);
    // reachesControl is judged by whether any KeyDown was recorded at all.
    EXPECT_EQ(!probe->downs.empty(), c.reachesControl) << c.what;
    if (c.reachesControl) {
      EXPECT_EQ(probe->downs, std::vector<WORD>{c.key}) << c.what;
    }
    EXPECT_EQ(form->FocusedControl() != probe, c.focusMoves) << c.what;
    EXPECT_EQ(okClicks, c.ok) << c.what;
    EXPECT_EQ(cancelClicks, c.cancel) << c.what;
    // A key the form used leaves no character behind for the control.
    if (!c.reachesControl) {
      EXPECT_TRUE(probe->presses.empty()) << c.what;
    }
  }
}

// WM_KEYDOWN sent directly skips the dialog routing: all four keys reach KeyDown even though the
// probe's dialog code 0 keeps none of them, and the focus and buttons stay untouched.
TEST_F(KeyRouting, AKeySentToAWindowGoesStraightToItsKeyHandling) {
  auto* probe = Add<TKeyProbe>(0, 0u);
  auto* next = Add<TEdit>(40);
  AddDialogButtons();
  form->Show();
  for (WORD key : {VK_TAB, VK_DOWN, VK_RETURN, VK_ESCAPE}) SendMessageA(probe, WM_KEYDOWN, key, 0);
  EXPECT_EQ(probe->downs, (std::vector<WORD>{VK_TAB, VK_DOWN, VK_RETURN, VK_ESCAPE}));
  EXPECT_EQ(form->FocusedControl(), probe);
  EXPECT_EQ(okClicks + cancelClicks, 0);
  // The same keys pressed go to the form once: Tab moves on by one control, not two.
  PressKey(*probe, VK_TAB);
  // Had the key been offered to the form twice, the focus would have gone past the edit.
  EXPECT_EQ(form->FocusedControl(), next);
}

// Without goTabs the form takes Tab: the focus moves to the edit, the current column stays 1 and
// OnKeyDown never fires. With goTabs the grid keeps Tab and moves from column 1 to column 2.
TEST_F(KeyRouting, TabLeavesAGridWithoutTabsAndMovesTheCellOfAGridWithThem) {
  for (const bool tabs : {false, true}) {
    SetUp();
    auto* grid = Add<TStringGrid>(0);
    grid->SetHeight(120);
    auto* next = Add<TEdit>(130);
    // The option is set before Show, so the grid's dialog code already includes Tab when the first
    // key arrives.
    if (tabs) grid->SetOptions(grid->Options() | (1u << goTabs));
    std::vector<WORD> seen;
    grid->OnKeyDown = TKeyEvent([&](TObject*, WORD& key, TShiftState) { seen.push_back(key); });
    form->Show();
    ASSERT_EQ(form->FocusedControl(), grid);
    PressKey(*grid, VK_TAB);
    if (tabs) {
      EXPECT_EQ(form->FocusedControl(), grid);
      EXPECT_EQ(grid->Col(), 2);
      EXPECT_EQ(seen, std::vector<WORD>{VK_TAB});
    } else {
      EXPECT_EQ(form->FocusedControl(), next) << "the focus moves on";
      EXPECT_EQ(grid->Col(), 1) << "the current cell stays";
      EXPECT_TRUE(seen.empty()) << "the grid's key handling never saw the Tab";
    }
    EXPECT_EQ(grid->Row(), 1);
    // Arrows are the grid's own in both cases.
    grid->SetFocus();
    PressKey(*grid, VK_DOWN);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(form->FocusedControl(), grid);
  }
}

// The editor follows the grid's goTabs: with it, Tab moves to column 2 and the editor reopens
// there with the focus; without it, the focus goes to the next edit, which closes the editor and
// leaves column 1.
TEST_F(KeyRouting, TabInTheCellEditorFollowsTheGridsTabs) {
  for (const bool tabs : {false, true}) {
    SetUp();
    auto* grid = Add<TStringGrid>(0);
    grid->SetHeight(120);
    auto* next = Add<TEdit>(130);
    grid->SetOptions(grid->Options() | (1u << goEditing) | (tabs ? 1u << goTabs : 0u));
    form->Show();
    PressKey(*grid, VK_F2);
    ASSERT_TRUE(grid->EditorMode());
    TWinControl* editor = grid->InplaceEditor();
    ASSERT_EQ(form->FocusedControl(), editor);
    PressKey(*editor, VK_TAB);
    if (tabs) {
      EXPECT_EQ(grid->Col(), 2);
      EXPECT_TRUE(grid->EditorMode()) << "the editor moves along";
      EXPECT_EQ(form->FocusedControl(), editor);
    } else {
      EXPECT_EQ(grid->Col(), 1);
      EXPECT_EQ(form->FocusedControl(), next);
      EXPECT_FALSE(grid->EditorMode()) << "leaving the grid closes the editor";
    }
  }
}

// A grid without goEditing leaves Enter to the form, which clicks the default button; once editing
// is on, the grid keeps Enter and opens its editor, so okClicks stays at 1.
TEST_F(KeyRouting, EnterInAnEditingGridIsTheGridsAndNotTheDefaultButtons) {
  auto* grid = Add<TStringGrid>(0);
  grid->SetHeight(120);
  AddDialogButtons();
  form->Show();
  PressKey(*grid, VK_RETURN);
  EXPECT_EQ(okClicks, 1) << "a grid without editing leaves Enter to the form";
  grid->SetOptions(grid->Options() | (1u << goEditing));
  PressKey(*grid, VK_RETURN);
  EXPECT_EQ(okClicks, 1);
  EXPECT_TRUE(grid->EditorMode()) << "Enter opens the editor";
}

// An edit keeps arrows, and it keeps Enter only while the form has no default button, receiving
// both its key-down and character 13. Tab always goes to the form, which moves the focus and
// leaves no Tab character.
TEST_F(KeyRouting, AnEditKeepsArrowsAndPassesTabEnterAndEsc) {
  auto* edit = Add<TEdit>(0);
  auto* next = Add<TEdit>(40);
  edit->SetText("abc");
  std::vector<WORD> downs;
  std::vector<char> presses;
  edit->OnKeyDown = TKeyEvent([&](TObject*, WORD& key, TShiftState) { downs.push_back(key); });
  edit->OnKeyPress = TKeyPressEvent([&](TObject*, char& key) { presses.push_back(key); });
  form->Show();
  PressKey(*edit, VK_RIGHT);
  PressKey(*edit, VK_RETURN);  // no default button: the edit's own
  EXPECT_EQ(form->FocusedControl(), edit);
  EXPECT_EQ(downs, (std::vector<WORD>{VK_RIGHT, VK_RETURN}));
  EXPECT_EQ(presses, std::vector<char>{13});
  PressKey(*edit, VK_TAB);
  EXPECT_EQ(form->FocusedControl(), next);
  EXPECT_EQ(downs.size(), 2u);
  EXPECT_EQ(presses.size(), 1u) << "no Tab character after the form took the key";
  // Buttons added after Show; SetFocus brings the focus back, since the Tab above moved it to
  // next.
  AddDialogButtons();
  edit->SetFocus();
  PressKey(*edit, VK_RETURN);
  EXPECT_EQ(okClicks, 1);
  EXPECT_EQ(downs.size(), 2u) << "the default button took Enter before the edit saw it";
  EXPECT_EQ(presses.size(), 1u);
}

}  // namespace
