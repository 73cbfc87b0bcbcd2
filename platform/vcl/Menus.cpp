#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

const ClassInfo& TMenuItem::StaticClassInfo() {
  static const ClassInfo info(
      "TMenuItem", &TComponent::StaticClassInfo(),
      PropList<TMenuItem>()
          .Str("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
          .Bool("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled, true)
          .Event("OnClick", &TMenuItem::OnClick)
          .Build());
  return info;
}

const ClassInfo& TPopupMenu::StaticClassInfo() {
  static const ClassInfo info("TPopupMenu", &TComponent::StaticClassInfo(),
                              PropList<TPopupMenu>()
                                  .Bool("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup, true)
                                  .Event("OnPopup", &TPopupMenu::OnPopup)
                                  .Build());
  return info;
}

TPopupMenu::~TPopupMenu() {
  for (TMenuItem* item : items_) RemoveFreeNotification(item);
}

void TPopupMenu::Add(TMenuItem* item) {
  items_.push_back(item);
  FreeNotification(item);
}

void TPopupMenu::Popup(int x, int y) {
  // The focused control ends its mouse mode (a drop-down closes) before the menu opens.
  if (Screen && Screen->ActiveForm()) Screen->ActiveForm()->Perform(CM_CANCELMODE, 0, 0);
  OnPopup(this);
  CurrentModalHandler().RunPopupMenu(*this, x, y);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove) {
    std::erase(items_, component);
    if (component == popupComponent_) popupComponent_ = nullptr;
  }
}

}  // namespace vcl
