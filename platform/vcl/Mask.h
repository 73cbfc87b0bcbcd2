#pragma once
// The mask edit: an edit whose text follows an edit mask.
//
// Mask characters: 0 digit, 9 digit or blank, L letter, l letter or blank, A letter or digit,
// a letter, digit or blank, C any character, c any or blank, # digit, sign or blank,
// > upper case, < lower case, <> neither, \ the next character literally; a final ";0" keeps the
// literals out of Text, ";1" keeps them in, and a third field names the blank character.
#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TCustomMaskEdit : public TCustomEdit {
  VCL_CLASS(TCustomMaskEdit)
 public:
  explicit TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}
  const AnsiString& EditMask() const { return editMask_; }
  void SetEditMask(const AnsiString& mask);
  // The text as shown, literals and blanks included.
  AnsiString EditText() const;
  AnsiString GetText() const override;

 protected:
  void SyncWidget() override;

 private:
  AnsiString editMask_;
};

// The mask in the notation of the Qt edit.
AnsiString QtInputMask(const AnsiString& editMask);

class TMaskEdit : public TCustomMaskEdit {
  VCL_CLASS(TMaskEdit)
 public:
  explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
};

}  // namespace vcl
