/*
 * A form type whose constructor registers each control pointer by name with Field and each handler
 * with Method, so that loading its description (as WindowTest's LoadDescription does) fills the
 * pointers and binds the events by the names the description uses. The pointers stay null until
 * then. The handlers only count or record what reaches them, except FailingClick, which throws,
 * and EditKeyPress, which turns Enter into a move to the next control.
 */
#pragma once
// The window the tests load from TestForm.form.
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TTestForm : public vcl::TForm {
  VCL_CLASS(TTestForm)
 public:
  explicit TTestForm(vcl::TComponent* owner) : vcl::TForm(owner) {
    Field("Panel1", Panel1);
    Field("Title", Title);
    Field("Caption1", Caption1);
    Field("Edit1", Edit1);
    Field("Edit2", Edit2);
    Field("Button1", Button1);
    Field("Button2", Button2);
    Field("Failing", Failing);
    Field("Hidden", Hidden);
    Field("Choice", Choice);
    Field("Bar", Bar);
    Method("FormActivate", &TTestForm::FormActivate);
    Method("FormCreate", &TTestForm::FormCreate);
    Method("ButtonClick", &TTestForm::ButtonClick);
    Method("FailingClick", &TTestForm::FailingClick);
    Method("EditChange", &TTestForm::EditChange);
    Method("EditKeyPress", &TTestForm::EditKeyPress);
  }
  vcl::TPanel* Panel1 = nullptr;
  vcl::TLabel* Title = nullptr;
  vcl::TLabel* Caption1 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TEdit* Edit2 = nullptr;
  vcl::TButton* Button1 = nullptr;
  vcl::TButton* Button2 = nullptr;
  vcl::TButton* Failing = nullptr;
  vcl::TLabel* Hidden = nullptr;
  vcl::TRadioGroup* Choice = nullptr;
  vcl::TProgressBar* Bar = nullptr;

  // Counters and logs the tests read back; each entry records the sender, or the key, in the order
  // the events fired.
  int activations = 0;
  int creations = 0;
  std::vector<vcl::TObject*> clicks;
  std::vector<vcl::TObject*> changes;
  std::vector<char> keys;

  void FormActivate(vcl::TObject*) { ++activations; }
  void FormCreate(vcl::TObject*) { ++creations; }
  void ButtonClick(vcl::TObject* sender) { clicks.push_back(sender); }
  void FailingClick(vcl::TObject*) { throw rtl::Exception(rtl::T("ผิดพลาด: disk full")); }
  void EditChange(vcl::TObject* sender) { changes.push_back(sender); }
  // Enter moves on like Tab, the way the system's own path fields do.
  void EditKeyPress(vcl::TObject*, char& key) {
    keys.push_back(key);
    // Key 13 is Enter: WM_NEXTDLGCTL with wParam 0 moves the focus to the next control, and
    // clearing key to 0 stops the edit from taking the character, so Edit1's text stays as it was.
    if (key == 13) {
      vcl::SendMessageA(this, vcl::WM_NEXTDLGCTL, 0, 0);
      key = 0;
    }
  }
};
