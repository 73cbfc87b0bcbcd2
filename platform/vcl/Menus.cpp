/*
 * Registers the menu classes' published properties and keeps a popup menu's item list in step with
 * item lifetimes. Add asks to be told when an item is freed, Notification then drops it, and the
 * destructor withdraws those requests. Popup fires OnPopup before the menu shows.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>

#include "platform/rtl/PendingWork.h"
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
  // Withdrawn so that items freed later do not notify a menu that no longer exists.
  for (TMenuItem* item : items_) RemoveFreeNotification(item);
}

void TPopupMenu::Add(TMenuItem* item) {
  items_.push_back(item);
  FreeNotification(item);
}

// OnPopup runs first so its handler can change the items; pending work is finished before the
// modal handler shows the menu.
void TPopupMenu::Popup(int x, int y) {
  OnPopup(this);
  rtl::FinishPendingWork();
  CurrentModalHandler().RunPopupMenu(*this, x, y);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove) {
    // std::erase removes every copy, so an item added twice is dropped entirely.
    std::erase(items_, component);
    if (component == popupComponent_) popupComponent_ = nullptr;
  }
}

}  // namespace vcl
