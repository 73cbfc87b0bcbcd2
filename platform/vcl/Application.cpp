/*
 * Sets up the program's single Qt application and its message loop, and supplies the default error
 * display. Run shows the main form and then makes repeated passes. Each pass checks for a posted
 * quit message, finishes pending work, waits for Qt events and dispatches queued messages.
 * Terminate therefore only posts the quit, and the loop ends on its next pass. Errors from pending
 * work go through HandleException, which rethrows the current exception and so must run inside a
 * catch handler.
 */
#include "platform/vcl/Application.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <algorithm>
#include <filesystem>

#include "platform/rtl/PendingWork.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

void EnsureQtApplication() {
  if (QCoreApplication::instance()) return;
  // These are static because QApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "orvanta";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Both live as long as the process.
TApplication* Application = new TApplication(nullptr);
TScreen* Screen = new TScreen(nullptr);

const ClassInfo& TApplication::StaticClassInfo() {
  static const ClassInfo info("TApplication", &TComponent::StaticClassInfo());
  return info;
}

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // The title is the program's file name without extension.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, Title keeps its default.
  if (!ec && !exe.stem().empty()) Title = exe.stem().string();
}

TApplication::~TApplication() = default;

void TApplication::Initialize() { EnsureQtApplication(); }

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Forgets a main form that is being removed, so Run does not touch a destroyed form.
  if (operation == opRemove && component == mainForm_) mainForm_ = nullptr;
}

void TApplication::Run() {
  EnsureQtApplication();
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) {
    MSG quit;
    if (PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
      terminated_ = true;
      break;
    }
    // Idle: what the program left pending is done before the loop waits for the next event.
    FinishPendingWork();
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    DispatchPostedMessages();
  }
  // Work left by the last pass is finished before Run returns.
  FinishPendingWork();
}

void TApplication::FinishPendingWork() {
  try {
    rtl::FinishPendingWork();
  } catch (...) {
    HandleException(this);
  }
}

void TApplication::Terminate() {
  if (!terminated_) PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  EnsureQtApplication();
  QApplication::processEvents();
  DispatchPostedMessages();
}

void TApplication::HandleException(TObject* sender) {
  try {
    // Rethrows the exception being handled so it can be sorted by type. EAbort is dropped without
    // any message.
    throw;
  } catch (const rtl::EAbort&) {
  } catch (const std::exception& e) {
    if (OnException)
      OnException(sender, e);
    else
      ShowException(e);
  } catch (...) {
    ShowException(rtl::Exception("Unknown error"));
  }
}

void TApplication::ShowException(const std::exception& e) {
  // A second error raised while the box is showing is dropped rather than shown.
  if (showingException_) return;
  showingException_ = true;
  const auto* ex = dynamic_cast<const rtl::Exception*>(&e);
  const AnsiString text = ex ? ex->Message() : AnsiString(e.what());
  // The box would finish the pending work itself; a failure of that work is shown after
  // the error that came first.
  AnsiString pendingFailure;
  try {
    rtl::FinishPendingWork();
  } catch (const std::exception& failure) {
    pendingFailure = failure.what();
  }
  // Failures of the boxes themselves are swallowed so the guard flag is always reset.
  try {
    MessageBox(text, Title, MB_OK | MB_ICONSTOP);
    if (!pendingFailure.empty()) MessageBox(pendingFailure, Title, MB_OK | MB_ICONSTOP);
  } catch (...) {
  }
  showingException_ = false;
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
  return ShowMessageBox(text, caption, flags);
}

// ---- TScreen

const ClassInfo& TScreen::StaticClassInfo() {
  static const ClassInfo info("TScreen", &TComponent::StaticClassInfo());
  return info;
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  EnsureQtApplication();
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (cursor != crDefault) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (cursor == crHourGlass) shape = Qt::WaitCursor;
    else if (cursor == crIBeam) shape = Qt::IBeamCursor;
    else if (cursor == crCross) shape = Qt::CrossCursor;
    else if (cursor == crHandPoint) shape = Qt::PointingHandCursor;
    QApplication::setOverrideCursor(QCursor(shape));
  }
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->FocusedControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) { forms_.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form) {
  std::erase(forms_, form);
  if (activeForm_ == form) activeForm_ = nullptr;
}

}  // namespace vcl
