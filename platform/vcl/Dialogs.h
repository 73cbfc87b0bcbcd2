#pragma once
// Message boxes and the open dialog. Both are modal and run through the modal seam.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = unsigned;  // bit i: TMsgDlgBtn i
constexpr TMsgDlgButtons MsgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
  TMsgDlgButtons b = 0;
  for (TMsgDlgBtn x : buttons) b |= 1u << x;
  return b;
}

// The window of a message box: icon, text and a row of buttons, centred on the screen.
class TMessageForm : public TForm {
  VCL_CLASS(TMessageForm)
 public:
  // Caption empty: the type's own ("Confirm", "Warning", ...; the application title for none).
  TMessageForm(const AnsiString& text, const AnsiString& caption, TMsgDlgType type, TMsgDlgButtons buttons,
               TMsgDlgBtn defaultButton, TMsgDlgBtn cancelButton);
  const AnsiString& MessageText() const { return text_; }
  TMsgDlgType DialogType() const { return type_; }
  // The button of a kind, null when the box has none.
  TButton* Button(TMsgDlgBtn kind) const;
  TButton* DefaultButton() const;
  TButton* CancelButton() const;

 private:
  AnsiString text_;
  TMsgDlgType type_;
  std::vector<std::pair<TMsgDlgBtn, TButton*>> buttons_;
};

// A box with the text and an OK button; the application's title as caption.
void ShowMessage(const AnsiString& text);
// A box of a type with buttons; answers the chosen button's result (mrOk, mrCancel, ...).
// The first of OK and Yes is the default button; Cancel (else No, else a lone OK) the cancel one.
int MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
// A box from MB_ flags; answers IDOK and the like.
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, UINT flags);

class TCommonDialog : public TComponent {
  VCL_CLASS(TCommonDialog)
 public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute() = 0;
};

enum TOpenOption { ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
                   ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
                   ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
                   ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing };
using TOpenOptions = unsigned;

// Chooses a file. Paths are the system's (see the file layer); the chosen file's folder becomes
// the current folder unless ofNoChangeDir is set.
class TOpenDialog : public TCommonDialog {
  VCL_CLASS(TOpenDialog)
 public:
  explicit TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}
  bool Execute() override;
  AnsiString DefaultExt;
  // Pairs of description and pattern, separated by '|': "Data Base File|*.MDB".
  AnsiString Filter;
  int FilterIndex = 1;
  AnsiString InitialDir;
  AnsiString FileName;
  AnsiString Title;
  TOpenOptions Options = 1u << ofHideReadOnly;
  // Description and pattern of each filter entry.
  std::vector<std::pair<AnsiString, AnsiString>> FilterEntries() const;
  // The name as the dialog hands it back: the default extension added to a name without one.
  AnsiString CompleteName(const AnsiString& chosen) const;
  // Takes a chosen file: sets FileName (spelt as an existing file of that name is) and, unless
  // ofNoChangeDir, the current folder.
  void Accept(const AnsiString& chosen);
};

}  // namespace vcl
