#pragma once
// Popup menus: items with captions and click events, popped up for a component.
#include "platform/vcl/Classes.h"

namespace vcl {

class TMenuItem : public TComponent {
  VCL_CLASS(TMenuItem)
 public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  AnsiString Caption() const { return caption_; }
  void SetCaption(const AnsiString& c) { caption_ = c; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) { enabled_ = v; }
  TNotifyEvent OnClick;
  virtual void Click() { OnClick(this); }

 private:
  AnsiString caption_;
  bool enabled_ = true;
};

class TPopupMenu : public TComponent {
  VCL_CLASS(TPopupMenu)
 public:
  explicit TPopupMenu(TComponent* owner) : TComponent(owner) {}
  ~TPopupMenu() override;
  bool AutoPopup() const { return autoPopup_; }
  void SetAutoPopup(bool v) { autoPopup_ = v; }
  // The component the menu was last popped up for.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* c) { popupComponent_ = c; }
  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int i) const { return items_.at(static_cast<std::size_t>(i)); }
  // Shows the menu at a screen point; returns when it closes (through the modal seam).
  virtual void Popup(int x, int y);
  TNotifyEvent OnPopup;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  bool autoPopup_ = true;
  TComponent* popupComponent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

}  // namespace vcl
