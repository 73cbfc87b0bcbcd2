#pragma once
// Forms: top-level windows loaded from their form descriptions, with focus, tab order, activation,
// closing and modal showing.
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"

namespace vcl {

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = unsigned;  // bit i: TBorderIcon i
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class TCustomForm : public TWinControl {
  VCL_CLASS(TCustomForm)
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  // Reads the form description registered for this class (see FormResources.h), then OnCreate.
  void LoadDescription();
  // Reads a description given as text (UTF-8), then OnCreate.
  void LoadDescriptionText(std::string_view text);

  int ClientWidth() const override { return clientWidth_; }
  int ClientHeight() const override { return clientHeight_; }
  void SetClientWidth(int v) override;
  void SetClientHeight(int v) override;
  void SetBounds(int left, int top, int width, int height) override;
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }

  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // The control holding the keyboard focus (the active control while the form is active).
  TWinControl* FocusedControl() const { return focused_; }
  // Moves the keyboard focus, sending WM_KILLFOCUS, WM_SETFOCUS, CM_EXIT and CM_ENTER.
  void FocusControl(TWinControl* control);
  void SelectFirst();

  void SetVisible(bool v) override;
  bool Active() const { return active_; }
  void Close();
  // Shows the form and waits until its ModalResult is set; answers it.
  virtual int ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Modal() const { return modal_; }

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void WndProc(TMessage& m) override;
  void ControlRemoved(TControl* c);
  // Frame sizes around the client area for the border style.
  int FrameWidth() const;
  int CaptionHeight() const;

 protected:
  std::unique_ptr<NativeWidget> CreateNative() override;
  void SyncWidget() override;
  void TextChanged() override;
  virtual void DoCreate();
  virtual void Activate();
  virtual bool CloseQuery();
  void Loaded() override;
  void UpdateGeometry() override;

 private:
  bool DialogKey(WORD key, TShiftState shift);
  void SyncWindowFlags();
  void Place();
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  TBorderIcons borderIcons_ = (1u << biSystemMenu) | (1u << biMinimize) | (1u << biMaximize);
  TFormBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  TWinControl* activeControl_ = nullptr;
  TWinControl* focused_ = nullptr;
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool active_ = false;
  bool shownOnce_ = false;
};

class TForm : public TCustomForm {
  VCL_CLASS(TForm)
 public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

}  // namespace vcl
