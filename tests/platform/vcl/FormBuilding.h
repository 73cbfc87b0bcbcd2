#pragma once
// Windows that tests build in code, as a program builds them: a form of a client size, and
// controls owned by it and placed on it.
#include <memory>

#include "platform/vcl/Forms.h"

// A form of the given client size, not shown yet.
inline std::unique_ptr<vcl::TForm> NewForm(int clientWidth, int clientHeight) {
  auto form = std::make_unique<vcl::TForm>(nullptr);
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  return form;
}

// A control of class C owned by FORM and placed on it at the bounds given.
template <class C>
C* PlaceOn(vcl::TForm& form, int left, int top, int width, int height) {
  C* control = new C(&form);
  control->SetParent(&form);
  control->SetBounds(left, top, width, height);
  return control;
}
