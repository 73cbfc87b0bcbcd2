// The string grid's cell editor: which keys it keeps, which it hands to the grid, and what it
// refuses in a cell that cannot change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/UserInput.h"
#include "tests/platform/vcl/FormBuilding.h"

using namespace vcl;

namespace {

// A grid whose cells cannot change when Locked (the editor loads the length limit -1) and that
// records what reaches its overridable key-down handling.
class TProbeGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  // When true, GetEditLimit returns -1, which makes the cell one that cannot change.
  bool locked = false;
  std::vector<std::pair<WORD, TShiftState>> keyDowns;
  int GetEditLimit() override { return locked ? -1 : 0; }

 protected:
  // Records the key and shift first, then calls the base handler so the grid still acts on the
  // key; the tests look for an exact key and shift pair in keyDowns.
  void KeyDown(WORD& key, TShiftState shift) override {
    keyDowns.emplace_back(key, shift);
    TStringGrid::KeyDown(key, shift);
  }
};

class GridEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests call SetUp again inside their loops; assigning form destroys the previous form, and
    // each pass starts with a fresh grid.
    form = NewForm(400, 200);
    grid = PlaceOn<TProbeGrid>(*form, 0, 0, 400, 160);
    // Editing is switched on so that F2 can open the editor.
    grid->SetOptions(grid->Options() | (1u << goEditing));
    for (int c = 0; c < grid->ColCount(); ++c)
      for (int r = 0; r < grid->RowCount(); ++r) grid->SetCells(c, r, "abcd");
    // Puts a second control on the form, below the grid, so the grid is not its only control.
    auto* next = new TEdit(form.get());
    next->SetParent(form.get());
    next->SetTop(170);
  }
  // Presses F2 on the grid and returns the in-place editor; EXPECT_TRUE does not stop the test, so
  // callers check the focus themselves.
  TInplaceEdit& OpenEditor() {
    PressKey(*grid, VK_F2);
    EXPECT_TRUE(grid->EditorMode());
    return *grid->InplaceEditor();
  }
  std::unique_ptr<TForm> form;
  TProbeGrid* grid = nullptr;
};

TEST_F(GridEditor, ACellThatCannotChangeRefusesEveryEditingKey) {
  // Gives the paste cases a known clipboard text.
  QApplication::clipboard()->setText("pasted");
  const struct {
    const char* what;
    WORD key;
    TShiftState shift;
    const char* changed;  // the cell after the key in a cell that can change
  } cases[] = {
      {"Delete", VK_DELETE, 0, ""},
      {"Backspace", VK_BACK, 0, ""},
      {"Shift+Insert", VK_INSERT, ssShift, "pasted"},
      {"Ctrl+V", 'V', ssCtrl, "pasted"},
      {"Ctrl+X", 'X', ssCtrl, ""},
      {"Shift+Delete", VK_DELETE, ssShift, ""},
      {"a letter", 'Q', 0, "q"},
  };
  // Each key runs once in a cell that can change, which shows the key would edit, and once in a
  // locked cell, where abcd must stay.
  for (const bool locked : {false, true}) {
    for (const auto& c : cases) {
      // Calling SetUp here rebuilds the form and grid for every pass.
      SetUp();
      grid->locked = locked;
      form->Show();
      TInplaceEdit& editor = OpenEditor();
      ASSERT_EQ(form->FocusedControl(), &editor);
      EXPECT_EQ(grid->CanEditModify(), !locked) << c.what;
      PressKey(editor, c.key, c.shift);  // the whole text is selected
      const AnsiString expected = locked ? "abcd" : c.changed;
      EXPECT_EQ(grid->Cells(1, 1), expected) << c.what << (locked ? " in a locked cell" : "");
      EXPECT_EQ(editor.Text(), expected) << c.what;
      // The editor stays open after every key, whether it was refused or not.
      EXPECT_TRUE(grid->EditorMode()) << c.what;
    }
  }
  // Typing on the grid itself opens the editor, which refuses the character as well.
  SetUp();
  grid->locked = true;
  form->Show();
  TypeText(*grid, "z");
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "abcd");
}

TEST_F(GridEditor, SidewaysKeysLeaveTheCellOnlyAtTheTextsEndsWhenTheEditorAlwaysShows) {
  enum Caret { all, atStart, atEnd, inside };
  // With goAlwaysShowEditor, Left and Home leave column 2 when the caret is at the start or the
  // whole text is selected, Right and End leave it when the caret is at the end or the whole text
  // is selected, and Ctrl+Left or Ctrl+Right leave it from inside; Home goes to column 1 and End
  // to column 4. Without the option, no case leaves column 2.
  const struct {
    bool alwaysShow;
    Caret caret;
    WORD key;
    TShiftState shift;
    int col;  // the current column afterwards, from column 2
  } cases[] = {
      {true, all, VK_LEFT, 0, 1},       {true, all, VK_RIGHT, 0, 3},       {true, all, VK_HOME, 0, 1},
      {true, all, VK_END, 0, 4},        {true, atStart, VK_LEFT, 0, 1},    {true, atStart, VK_HOME, 0, 1},
      {true, atStart, VK_RIGHT, 0, 2},  {true, atStart, VK_END, 0, 2},     {true, atEnd, VK_RIGHT, 0, 3},
      {true, atEnd, VK_END, 0, 4},      {true, atEnd, VK_LEFT, 0, 2},      {true, atEnd, VK_HOME, 0, 2},
      {true, inside, VK_LEFT, 0, 2},    {true, inside, VK_RIGHT, 0, 2},    {true, inside, VK_LEFT, ssCtrl, 1},
      {true, inside, VK_RIGHT, ssCtrl, 3}, {false, all, VK_LEFT, 0, 2},    {false, all, VK_RIGHT, 0, 2},
      {false, atStart, VK_LEFT, 0, 2},  {false, atEnd, VK_END, 0, 2},      {false, inside, VK_LEFT, ssCtrl, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.alwaysShow) grid->SetOptions(grid->Options() | (1u << goAlwaysShowEditor));
    grid->SetCol(2);
    form->Show();
    TInplaceEdit& editor = OpenEditor();
    const std::string what = std::string(c.alwaysShow ? "always shown, " : "") + "caret " +
                             std::to_string(c.caret) + ", key " + std::to_string(c.key) + ", shift " +
                             std::to_string(c.shift);
    ASSERT_EQ(form->FocusedControl(), &editor) << what;
    // EM_SETSEL with equal start and end puts the caret at that position with nothing selected;
    // the all case keeps the selection the editor opened with.
    if (c.caret == atStart) editor.Perform(EM_SETSEL, 0, 0);
    if (c.caret == atEnd) editor.Perform(EM_SETSEL, 4, 4);
    if (c.caret == inside) editor.Perform(EM_SETSEL, 2, 2);
    PressKey(editor, c.key, c.shift);
    EXPECT_EQ(grid->Col(), c.col) << what;
    EXPECT_EQ(grid->Row(), 1) << what;
    EXPECT_TRUE(grid->EditorMode()) << what;
    // A move between columns leaves the text of the cell unchanged.
    EXPECT_EQ(grid->Cells(2, 1), "abcd") << what;
  }
}

TEST_F(GridEditor, F2OpensTheEditorAndThenDropsTheSelection) {
  std::vector<WORD> seen;
  bool keepSelection = false;
  // Records every key; when keepSelection is set and the editor is open, the handler sets F2 to 0,
  // so the grid does not act on it.
  grid->OnKeyDown = TKeyEvent([&](TObject* sender, WORD& key, TShiftState) {
    EXPECT_EQ(sender, grid);
    seen.push_back(key);
    if (keepSelection && key == VK_F2 && grid->EditorMode()) key = 0;
  });
  form->Show();
  TInplaceEdit& editor = OpenEditor();
  EXPECT_EQ(editor.SelStart(), 0);
  EXPECT_EQ(editor.SelLength(), 4) << "the editor opens with its text selected";
  PressKey(editor, VK_F2);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(editor.SelLength(), 0);
  EXPECT_EQ(editor.SelStart(), 4) << "the caret goes to the end";
  EXPECT_EQ(seen, (std::vector<WORD>{VK_F2, VK_F2})) << "the grid's key event sees both";
  // A handler that takes F2 in the editor keeps the selection.
  editor.SelectAllText();
  keepSelection = true;
  PressKey(editor, VK_F2);
  EXPECT_EQ(editor.SelLength(), 4);
  // Typing then replaces the selection and Enter closes the editor.
  TypeText(editor, "x");
  PressKey(editor, VK_RETURN);
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "x");
}

TEST_F(GridEditor, TheGridsKeyEventsSeeWhatIsTypedIntoTheEditor) {
  std::vector<WORD> downs;
  std::vector<char> presses;
  grid->OnKeyDown = TKeyEvent([&](TObject*, WORD& key, TShiftState) { downs.push_back(key); });
  grid->OnKeyPress = TKeyPressEvent([&](TObject*, char& key) { presses.push_back(key); });
  form->Show();
  TypeText(*grid, "xy");  // the first character opens the editor
  ASSERT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 1), "xy");
  EXPECT_EQ(presses, (std::vector<char>{'x', 'y'})) << "each character once";
  // Key-down events carry the virtual keys, upper-case X and Y, while key presses carry the
  // characters as typed.
  EXPECT_EQ(downs, (std::vector<WORD>{'X', 'Y'}));
  PressKey(*grid->InplaceEditor(), VK_DOWN);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(downs.back(), VK_DOWN);
  // A handler may refuse a character before the editor takes it.
  grid->OnKeyPress = TKeyPressEvent([](TObject*, char& key) {
    if (key == 'n') key = 0;
  });
  TypeText(*grid->InplaceEditor(), "nm");
  EXPECT_EQ(grid->Cells(1, 2), "m");
}

TEST_F(GridEditor, RowKeysReachTheGridsOverridableKeyHandling) {
  const struct {
    const char* what;
    bool inEditor;
    WORD key;
    TShiftState shift;
    // Whether the pressed key and shift arrive in the grid's KeyDown override.
    bool reaches;
  } cases[] = {
      {"Down on the grid", false, VK_DOWN, 0, true},
      {"Ctrl+Insert on the grid", false, VK_INSERT, ssCtrl, true},
      {"Ctrl+Delete on the grid", false, VK_DELETE, ssCtrl, true},
      {"Tab on the grid with goTabs", false, VK_TAB, 0, true},
      {"Down in the editor", true, VK_DOWN, 0, true},
      {"Shift+Down in the editor", true, VK_DOWN, ssShift, true},
      {"Ctrl+Delete in the editor", true, VK_DELETE, ssCtrl, true},
      {"Tab in the editor with goTabs", true, VK_TAB, 0, true},
      {"Insert in the editor", true, VK_INSERT, 0, true},
      // Copy stays the editor's; a derived editor hands its own row commands over.
      {"Ctrl+Insert in the editor", true, VK_INSERT, ssCtrl, false},
      {"Delete in the editor", true, VK_DELETE, 0, false},
  };
  for (const auto& c : cases) {
    SetUp();
    // goTabs is on in every case, so Tab is one of the grid's keys.
    grid->SetOptions(grid->Options() | (1u << goTabs));
    form->Show();
    TWinControl* target = grid;
    if (c.inEditor) target = &OpenEditor();
    // Cleared after the editor opens, so the F2 that opened it is not counted.
    grid->keyDowns.clear();
    PressKey(*target, c.key, c.shift);
    // Both the key and the shift must match, so a Shift+Down does not count as a plain Down.
    const bool reached = std::find(grid->keyDowns.begin(), grid->keyDowns.end(), std::pair{c.key, c.shift}) !=
                         grid->keyDowns.end();
    EXPECT_EQ(reached, c.reaches) << c.what;
  }
  // What the editor of a derived grid hands over arrives there the same way.
  SetUp();
  form->Show();
  OpenEditor();
  WORD key = VK_INSERT;
  // Ctrl+Insert pressed in the editor does not reach KeyDown, but passed through KeyDownFromEditor
  // it arrives with its shift unchanged.
  grid->KeyDownFromEditor(key, ssCtrl);
  EXPECT_EQ(grid->keyDowns.back(), (std::pair<WORD, TShiftState>{VK_INSERT, ssCtrl}));
}

TEST_F(GridEditor, ARightClickShowsNoneOfQtsOwnMenus) {
  form->Show();
  OpenEditor();
  // Closes whatever menu opens, and notes it.
  auto contextMenuShown = [](QWidget* w) {
    bool shown = false;
    QTimer::singleShot(50, [&shown] {
      if (QWidget* popup = QApplication::activePopupWidget()) {
        shown = true;
        popup->close();
      }
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &e);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 150) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return shown;
  };
  EXPECT_FALSE(contextMenuShown(grid->InplaceEditor()->Widget())) << "the cell editor";
  EXPECT_FALSE(contextMenuShown(grid->Widget())) << "the grid";
  // A plain edit keeps its own menu: the check above would have seen one.
  auto* edit = new TEdit(form.get());
  edit->SetParent(form.get());
  EXPECT_TRUE(contextMenuShown(edit->Widget()));
}

}  // namespace
