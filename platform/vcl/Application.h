#pragma once
// The application object (forms, message loop, default error handling) and the screen.
#include <exception>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Controls.h"

namespace vcl {

class TCustomForm;

// Creates the Qt application object on first need (windows need one).
void EnsureQtApplication();

using TExceptionEvent = TEvent<TObject*, const std::exception&>;

class TApplication : public TComponent {
  VCL_CLASS(TApplication)
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;
  void Initialize();
  // Creates a form of class T owned by the application; the first one becomes the main form.
  template <class T>
  void CreateForm(T*& ref) {
    ref = new T(this);
    ref->LoadDescription();
    if (!mainForm_) mainForm_ = ref;
  }
  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* form) { mainForm_ = form; }
  // Shows the main form and runs the message loop until the quit message.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles the Qt events and queued messages waiting now, then returns.
  void ProcessMessages();
  // Finishes the work the layers below keep pending (rtl::FinishPendingWork), as the message
  // loop does whenever it goes idle and when it ends; a failure goes to HandleException.
  void FinishPendingWork();
  // The default error handling: the current exception's text in a message box.
  void HandleException(TObject* sender);
  void ShowException(const std::exception& e);
  // A message box with MB_ flags; answers IDOK and the like.
  int MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags);
  AnsiString Title = "Project1";
  TExceptionEvent OnException;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TCustomForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool showingException_ = false;
};

// The screen: cursor, size, forms.
class TScreen : public TComponent {
  VCL_CLASS(TScreen)
 public:
  explicit TScreen(TComponent* owner) : TComponent(owner) {}
  TCursor Cursor() const { return cursor_; }
  // crHourGlass shows the wait cursor over every window until the cursor is set back.
  void SetCursor(TCursor cursor);
  int Width() const;
  int Height() const;
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TCustomForm* Forms(int i) const { return forms_.at(static_cast<std::size_t>(i)); }
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  void SetActiveForm(TCustomForm* form) { activeForm_ = form; }

 private:
  TCursor cursor_ = crDefault;
  TCustomForm* activeForm_ = nullptr;
  std::vector<TCustomForm*> forms_;
};

extern TApplication* Application;
extern TScreen* Screen;

// The message-box answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr UINT MB_OKCANCEL = 0x01;
constexpr UINT MB_ABORTRETRYIGNORE = 0x02;
constexpr UINT MB_YESNOCANCEL = 0x03;
constexpr UINT MB_YESNO = 0x04;
constexpr UINT MB_RETRYCANCEL = 0x05;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON2 = 0x100;

}  // namespace vcl
