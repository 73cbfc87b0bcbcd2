#pragma once
// A label with one extra published text, TagText, kept as plain storage.
#include "platform/vcl/StdCtrls.h"

class TOlabel : public vcl::TLabel {
  VCL_CLASS(TOlabel)
 public:
  explicit TOlabel(vcl::TComponent* owner) : vcl::TLabel(owner) {}
  const rtl::AnsiString& TagText() const { return tagText_; }
  void SetTagText(const rtl::AnsiString& text) { tagText_ = text; }

 private:
  rtl::AnsiString tagText_;
};
