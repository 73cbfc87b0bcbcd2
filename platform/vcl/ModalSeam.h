#pragma once
// Every modal loop of the library (modal forms, message boxes, the open dialog, popup menus)
// runs through one handler. The programs use the real one; a test installs its own and answers.
#include <deque>
#include <functional>
#include <vector>

#include "platform/rtl/Text.h"

namespace vcl {

class TCustomForm;
class TOpenDialog;
class TPopupMenu;

class ModalHandler {
 public:
  virtual ~ModalHandler() = default;
  // Runs the shown form until its ModalResult is set or it is hidden; answers the result.
  virtual int RunModal(TCustomForm& form) = 0;
  // Lets the user choose a file; true when one was chosen (the dialog's FileName holds it).
  virtual bool RunOpenDialog(TOpenDialog& dialog) = 0;
  // Shows the menu at the screen point until an item is chosen or the menu is dismissed.
  virtual void RunPopupMenu(TPopupMenu& menu, int x, int y) = 0;
};

// The handler in use: the real event loop unless one was installed.
ModalHandler& CurrentModalHandler();
// Installs a handler (null restores the real one); answers the one it replaces.
ModalHandler* SetModalHandler(ModalHandler* handler);

// A handler for tests: every modal window is answered by the next queued answer, in order.
// An answer drives the shown window as a user would (keys, clicks); when it leaves the window
// open, the window is closed with mrCancel. A window with no answer queued is recorded and
// closed with mrCancel.
class ScriptedModal : public ModalHandler {
 public:
  using FormAnswer = std::function<void(TCustomForm&)>;
  using DialogAnswer = std::function<bool(TOpenDialog&)>;
  using MenuAnswer = std::function<void(TPopupMenu&, int, int)>;
  ScriptedModal();
  ~ScriptedModal() override;
  ScriptedModal(const ScriptedModal&) = delete;
  ScriptedModal& operator=(const ScriptedModal&) = delete;

  void Answer(FormAnswer answer) { forms_.push_back(std::move(answer)); }
  void AnswerDialog(DialogAnswer answer) { dialogs_.push_back(std::move(answer)); }
  void AnswerMenu(MenuAnswer answer) { menus_.push_back(std::move(answer)); }
  // Each shown modal window: its caption and, for a message box, its text (874).
  struct Shown {
    rtl::AnsiString caption;
    rtl::AnsiString text;
    bool answered = false;
    int result = 0;
  };
  const std::vector<Shown>& ShownWindows() const { return shown_; }
  int Unanswered() const;
  bool AllAnswersUsed() const { return forms_.empty() && dialogs_.empty() && menus_.empty(); }

  int RunModal(TCustomForm& form) override;
  bool RunOpenDialog(TOpenDialog& dialog) override;
  void RunPopupMenu(TPopupMenu& menu, int x, int y) override;

 private:
  std::deque<FormAnswer> forms_;
  std::deque<DialogAnswer> dialogs_;
  std::deque<MenuAnswer> menus_;
  std::vector<Shown> shown_;
  ModalHandler* previous_;
};

}  // namespace vcl
