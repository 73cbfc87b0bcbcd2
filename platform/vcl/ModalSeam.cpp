/*
 * Routes every modal loop through one replaceable handler. CurrentModalHandler answers the handler
 * installed with SetModalHandler, or else a function-local EventLoopModal that runs Qt's own loops
 * and refuses to run on the offscreen platform. A ScriptedModal installs itself when constructed
 * and puts back the handler it replaced when destroyed, so scripted handlers nest and must be
 * destroyed in reverse order. Each window it meets is appended to shown_, then answered by the
 * front of the matching queue (forms, dialogs and menus queue apart) or left unanswered.
 */
#include "platform/vcl/ModalSeam.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFileDialog>
#include <QMenu>

#include "platform/rtl/HostPath.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/QtText.h"

namespace vcl {

namespace {

// Without a screen nobody can answer a modal window: a headless run (tests) that meets one
// without a test's answer fails at once instead of waiting for ever.
void RefuseHeadless(const char* what) {
  // Only Qt's offscreen platform counts as headless here; the exception leaves the caller before
  // any loop or dialog starts.
  if (QGuiApplication::platformName() == QLatin1String("offscreen"))
    throw EInvalidOperation(rtl::Format("%s on a headless screen, with no answer installed", what));
}

// The real modal loops of a running program.
class EventLoopModal : public ModalHandler {
 public:
  int RunModal(TCustomForm& form) override {
    RefuseHeadless("A modal window");
    // Each pass blocks until Qt has events, then runs the library's posted messages; the loop ends
    // once a handler sets ModalResult or hides the form, and the result is read after it.
    while (form.ModalResult() == mrNone && form.Visible()) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      MSG quit;
      // PM_NOREMOVE leaves the WM_QUIT queued so an outer loop still sees it; the form gets
      // mrCancel, which ends this loop at the next test.
      if (DispatchPostedMessages() && PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) {
        form.SetModalResult(mrCancel);
      }
    }
    return form.ModalResult();
  }

  bool RunOpenDialog(TOpenDialog& dialog) override {
    RefuseHeadless("An open dialog");
    QStringList filters;
    for (const auto& [description, pattern] : dialog.FilterEntries())
      filters << ToQString(description) + " (" + ToQString(pattern).replace(';', ' ') + ")";
    QFileDialog box(nullptr, ToQString(dialog.Title));
    box.setOption(QFileDialog::DontUseNativeDialog);
    // Options is a bit set indexed by the option values; with ofFileMustExist set only an existing
    // file can be picked.
    box.setFileMode(dialog.Options & (1u << ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    box.setNameFilters(filters);
    // FilterIndex counts from 1; an index outside 1..count leaves Qt's default filter selected.
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
      box.selectNameFilter(filters.at(dialog.FilterIndex - 1));
    if (!dialog.InitialDir.empty()) box.setDirectory(QString::fromStdString(rtl::ToHostPath(dialog.InitialDir)));
    if (!dialog.FileName.empty()) box.selectFile(QString::fromStdString(rtl::ToHostPath(dialog.FileName)));
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    // Only the first selected file is taken, turned back from the host path form.
    dialog.Accept(rtl::FromHostPath(box.selectedFiles().first().toStdString()));
    return true;
  }

  void RunPopupMenu(TPopupMenu& menu, int x, int y) override {
    RefuseHeadless("A popup menu");
    QMenu box;
    for (int i = 0; i < menu.Count(); ++i) {
      TMenuItem* item = menu.Items(i);
      QAction* a = box.addAction(ToQString(item->Caption()));
      a->setEnabled(item->Enabled());
      // The item's index is stored on the action so the chosen action leads back to its item; a
      // dismissed menu returns null and clicks nothing.
      a->setData(i);
    }
    QAction* chosen = box.exec(QPoint(x, y));
    if (chosen) menu.Items(chosen->data().toInt())->Click();
  }
};

EventLoopModal& RealHandler() {
  static EventLoopModal handler;
  return handler;
}

// Null means no handler is installed and the real one is used.
ModalHandler* g_handler = nullptr;

}  // namespace

ModalHandler& CurrentModalHandler() { return g_handler ? *g_handler : RealHandler(); }

ModalHandler* SetModalHandler(ModalHandler* handler) {
  ModalHandler* old = g_handler;
  g_handler = handler;
  return old;
}

// The handler registers in the member initialiser, so it is current from construction on and
// previous_ holds what it replaced.
ScriptedModal::ScriptedModal() : previous_(SetModalHandler(this)) {}

ScriptedModal::~ScriptedModal() { SetModalHandler(previous_); }

int ScriptedModal::Unanswered() const {
  int n = 0;
  for (const Shown& s : shown_)
    if (!s.answered) ++n;
  return n;
}

int ScriptedModal::RunModal(TCustomForm& form) {
  Shown shown;
  shown.caption = form.Caption();
  if (auto* box = dynamic_cast<TMessageForm*>(&form)) shown.text = box->MessageText();
  // An index is kept instead of a reference because the answer may open further modal windows,
  // whose push_back can reallocate shown_.
  const std::size_t index = shown_.size();
  shown_.push_back(shown);
  if (!forms_.empty()) {
    FormAnswer answer = std::move(forms_.front());
    forms_.pop_front();
    shown_[index].answered = true;
    answer(form);
    // Messages posted by the answer are run before the result is read.
    DispatchPostedMessages();
  }
  // A result still 0 after the answer, or with no answer at all, becomes mrCancel, so the caller
  // never gets 0.
  if (form.ModalResult() == 0) form.SetModalResult(mrCancel);
  shown_[index].result = form.ModalResult();
  return form.ModalResult();
}

bool ScriptedModal::RunOpenDialog(TOpenDialog& dialog) {
  Shown shown;
  shown.caption = dialog.Title;
  shown_.push_back(shown);
  // An unanswered dialog stays recorded with answered false and result 0, and reports that no file
  // was chosen.
  if (dialogs_.empty()) return false;
  DialogAnswer answer = std::move(dialogs_.front());
  dialogs_.pop_front();
  shown_.back().answered = true;
  const bool ok = answer(dialog);
  // The record holds 1 when the answer accepted and 2 when it refused.
  shown_.back().result = ok ? 1 : 2;
  return ok;
}

void ScriptedModal::RunPopupMenu(TPopupMenu& menu, int x, int y) {
  Shown shown;
  shown.caption = menu.Name();
  shown_.push_back(shown);
  if (menus_.empty()) return;
  MenuAnswer answer = std::move(menus_.front());
  menus_.pop_front();
  shown_.back().answered = true;
  answer(menu, x, y);
}

}  // namespace vcl
