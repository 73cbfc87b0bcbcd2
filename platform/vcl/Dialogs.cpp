/*
 * Builds and runs message boxes, and holds the open dialog's logic. A TMessageForm lays itself out
 * once, in its constructor: an optional painted icon, a label sized by measuring the text on the
 * screen context, and a centred row of buttons whose modal results become the box's answer.
 * ShowMessage, MessageDlg and ShowMessageBox each turn their arguments into a button set plus a
 * default and a cancel kind. They pass these to RunBox, which shows the form modally and then
 * deletes it. TOpenDialog streams its fields through class info, parses its filter and completes
 * chosen names, and it leaves the choosing itself to the current modal handler.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/rtl/Files.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/PendingWork.h"
#include "platform/vcl/ModalSeam.h"
#include "platform/vcl/TypeInfo.h"
#include "platform/vcl/WinApi.h"

namespace vcl {

namespace {

const char* TypeCaption(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return "";
  }
}

// This table and the results table below are indexed directly by the TMsgDlgBtn value, so their
// entries must stay in the enum's order.
const char* ButtonCaption(TMsgDlgBtn b) {
  static const char* captions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
                                   "&All", "N&o to All", "Yes to &All", "&Help"};
  return captions[b];
}

int ButtonResult(TMsgDlgBtn b) {
  static const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, 9, 10, 0};
  return results[b];
}

// The icon of a message box: a round sign with its letter.
class TMessageIcon : public TGraphicControl {
 public:
  TMessageIcon(TComponent* owner, TMsgDlgType type) : TGraphicControl(owner), type_(type) { SetBounds(0, 0, 32, 32); }

 protected:
  // Draws an octagon filled in the type's colour, with a white bold letter centred on it.
  // Confirmation and any other type keep the blue fill and "?". Colours are COLORREF values, with
  // red in the low byte.
  void Paint() override {
    HDC dc = Canvas().Handle();
    COLORREF fill = 0xFF0000;  // blue
    const char* sign = "?";
    switch (type_) {
      case mtWarning: fill = 0x00C0FF; sign = "!"; break;
      case mtError: fill = 0x0000D0; sign = "X"; break;
      case mtInformation: fill = 0xFF8000; sign = "i"; break;
      default: break;
    }
    SelectBrush(dc, fill, false);
    SelectPen(dc, 0x000000, 1);
    const TPoint octagon[] = {{10, 1}, {21, 1}, {30, 10}, {30, 21}, {21, 30}, {10, 30}, {1, 21}, {1, 10}};
    Polygon(dc, octagon, 8);
    TFont f;
    f.SetName("Times New Roman");
    f.SetHeight(-22);
    f.SetStyle(1u << fsBold);
    SelectFont(dc, f);
    SetTextColor(dc, 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
    TRect r = Rect(0, 0, 32, 32);
    DrawTextA(dc, sign, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

 private:
  TMsgDlgType type_;
};

}  // namespace

const ClassInfo& TMessageForm::StaticClassInfo() {
  static const ClassInfo info("TMessageForm", &TForm::StaticClassInfo());
  return info;
}

TMessageForm::TMessageForm(const AnsiString& text, const AnsiString& caption, TMsgDlgType type,
                           TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, TMsgDlgBtn cancelButton)
    : TForm(Application), text_(text), type_(type) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(1u << biSystemMenu);
  SetPosition(poScreenCenter);
  // An explicit caption wins. Otherwise mtCustom uses the application title and every other type
  // uses its TypeCaption word, e.g. mtWarning gives "Warning".
  SetCaption(!caption.empty() ? caption : type == mtCustom ? Application->Title : AnsiString(TypeCaption(type)));
  const bool icon = type != mtCustom;
  int textLeft = 10;
  if (icon) {
    auto* image = new TMessageIcon(this, type);
    image->SetName("Image");
    image->SetParent(this);
    image->SetBounds(10, 10, 32, 32);
    textLeft = 54;
  }
  auto* label = new TLabel(this);
  label->SetName("Message");
  label->SetParent(this);
  // Measures on the screen context because no painting is under way. DT_CALCRECT with word breaks
  // wraps the text at the width given (200 pixels, or half the screen if that is wider) and sets
  // r's right and bottom to the wrapped extent.
  HDC dc = ScreenDC();
  SelectFont(dc, *Font());
  TRect r = Rect(0, 0, std::max(200, Screen->Width() / 2), 0);
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  label->SetWordWrap(true);
  label->SetAutoSize(false);
  // Next to the icon, the label is centred on the icon's middle at y 26 (the icon spans 10 to 42),
  // but it never starts above 10. A 16-pixel line gives top 18; a 60-pixel block gives 10.
  label->SetBounds(textLeft, icon ? std::max(10, 26 - r.Height() / 2) : 10, r.Width() + 1, r.Height());
  label->SetCaption(text);

  // Buttons appear in enum order, whatever order the caller built the set in, so Cancel always
  // comes after OK.
  std::vector<TMsgDlgBtn> kinds;
  for (int b = mbYes; b <= mbHelp; ++b)
    if (buttons & (1u << b)) kinds.push_back(static_cast<TMsgDlgBtn>(b));
  const int buttonWidth = 75, buttonHeight = 25, gap = 8;
  const int rowWidth = static_cast<int>(kinds.size()) * buttonWidth + (static_cast<int>(kinds.size()) - 1) * gap;
  const int contentBottom = std::max(label->Top() + label->Height(), icon ? 42 : 0);
  // The client is wide enough either for the label plus a 10-pixel right margin or for the button
  // row with 10 pixels on each side. The row is then centred: three buttons are 3*75 + 2*8 = 241
  // wide, so a client width of 261 gives x = 10.
  const int clientWidth = std::max(textLeft + label->Width() + 10, rowWidth + 20);
  const int top = contentBottom + 14;
  int x = (clientWidth - rowWidth) / 2;
  for (TMsgDlgBtn kind : kinds) {
    auto* b = new TButton(this);
    b->SetName(rtl::Format("Button%d", static_cast<int>(kind)));
    b->SetParent(this);
    b->SetCaption(ButtonCaption(kind));
    b->SetModalResult(ButtonResult(kind));
    b->SetBounds(x, top, buttonWidth, buttonHeight);
    if (kind == defaultButton) {
      b->SetDefault(true);
      SetActiveControl(b);
    }
    if (kind == cancelButton) b->SetCancel(true);
    buttons_.emplace_back(kind, b);
    x += buttonWidth + gap;
  }
  SetClientWidth(clientWidth);
  SetClientHeight(top + buttonHeight + 10);
}

TButton* TMessageForm::Button(TMsgDlgBtn kind) const {
  for (auto& [k, b] : buttons_)
    if (k == kind) return b;
  return nullptr;
}

// Finds the button that the constructor flagged as default. It is null when the default kind
// passed in was not among the buttons.
TButton* TMessageForm::DefaultButton() const {
  for (auto& [k, b] : buttons_)
    if (b->Default()) return b;
  return nullptr;
}

TButton* TMessageForm::CancelButton() const {
  for (auto& [k, b] : buttons_)
    if (b->Cancel()) return b;
  return nullptr;
}

namespace {

// The form lives only for the modal run. The unique_ptr deletes it as soon as ShowModal returns,
// and the modal result is passed back to the caller.
int RunBox(const AnsiString& text, const AnsiString& caption, TMsgDlgType type, TMsgDlgButtons buttons,
           TMsgDlgBtn defaultButton, TMsgDlgBtn cancelButton) {
  std::unique_ptr<TMessageForm> box(new TMessageForm(text, caption, type, buttons, defaultButton, cancelButton));
  return box->ShowModal();
}

// OK is preferred over Yes, and after them the lowest set bit. An empty set yields mbOK, and
// MessageDlg replaces an empty set with OK before calling this.
TMsgDlgBtn DefaultOf(TMsgDlgButtons buttons) {
  if (buttons & (1u << mbOK)) return mbOK;
  if (buttons & (1u << mbYes)) return mbYes;
  for (int b = mbYes; b <= mbHelp; ++b)
    if (buttons & (1u << b)) return static_cast<TMsgDlgBtn>(b);
  return mbOK;
}

// Cancel, else No, else mbOK. When the set holds none of these (say Abort and Retry only), no
// created button matches, so no button gets the cancel flag.
TMsgDlgBtn CancelOf(TMsgDlgButtons buttons) {
  if (buttons & (1u << mbCancel)) return mbCancel;
  if (buttons & (1u << mbNo)) return mbNo;
  return mbOK;
}

}  // namespace

void ShowMessage(const AnsiString& text) {
  RunBox(text, Application->Title, mtCustom, 1u << mbOK, mbOK, mbOK);
}

int MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  (void)helpContext;
  if (buttons == 0) buttons = 1u << mbOK;
  return RunBox(text, "", type, buttons, DefaultOf(buttons), CancelOf(buttons));
}

// The low nibble of flags picks the button set and the next nibble the icon type. MB_DEFBUTTON2
// moves the default to the second button when there is one. MB_YESNOCANCEL | MB_DEFBUTTON2 gives
// Yes, No and Cancel, with No as default and Cancel as cancel.
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
  std::vector<TMsgDlgBtn> kinds;
  switch (flags & 0x0F) {
    case MB_OKCANCEL: kinds = {mbOK, mbCancel}; break;
    case MB_ABORTRETRYIGNORE: kinds = {mbAbort, mbRetry, mbIgnore}; break;
    case MB_YESNOCANCEL: kinds = {mbYes, mbNo, mbCancel}; break;
    case MB_YESNO: kinds = {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: kinds = {mbRetry, mbCancel}; break;
    default: kinds = {mbOK}; break;
  }
  TMsgDlgType type = mtCustom;
  switch (flags & 0xF0) {
    case MB_ICONSTOP: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: type = mtWarning; break;
    case MB_ICONINFORMATION: type = mtInformation; break;
    default: break;
  }
  TMsgDlgButtons set = 0;
  for (TMsgDlgBtn k : kinds) set |= 1u << k;
  const std::size_t defIndex = (flags & MB_DEFBUTTON2) && kinds.size() > 1 ? 1 : 0;
  TMsgDlgBtn cancel = kinds.size() == 1 ? kinds[0] : CancelOf(set);
  // An empty caption falls back to "Error". A lone button is both the default and the cancel
  // button.
  return RunBox(text, caption.empty() ? AnsiString("Error") : caption, type, set, kinds[defIndex], cancel);
}

// ---- open dialog

const ClassInfo& TCommonDialog::StaticClassInfo() {
  static const ClassInfo info("TCommonDialog", &TComponent::StaticClassInfo());
  return info;
}

static const EnumNames kOpenOptionNames{
    {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
     "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
     "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
     "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing"}};

const ClassInfo& TOpenDialog::StaticClassInfo() {
  using D = TOpenDialog;
  static const ClassInfo info(
      "TOpenDialog", &TCommonDialog::StaticClassInfo(),
      PropList<D>()
          .Str("DefaultExt", [](D& d) { return d.DefaultExt; }, [](D& d, const AnsiString& v) { d.DefaultExt = v; })
          .Str("FileName", [](D& d) { return d.FileName; }, [](D& d, const AnsiString& v) { d.FileName = v; })
          .Str("Filter", [](D& d) { return d.Filter; }, [](D& d, const AnsiString& v) { d.Filter = v; })
          .Int("FilterIndex", [](D& d) { return d.FilterIndex; }, [](D& d, int v) { d.FilterIndex = v; }, 1)
          .Str("InitialDir", [](D& d) { return d.InitialDir; }, [](D& d, const AnsiString& v) { d.InitialDir = v; })
          .Set("Options", kOpenOptionNames, [](D& d) { return d.Options; }, [](D& d, unsigned v) { d.Options = v; },
               1u << ofHideReadOnly)
          .Str("Title", [](D& d) { return d.Title; }, [](D& d, const AnsiString& v) { d.Title = v; })
          .Build());
  return info;
}

// Splits Filter at every '|' and pairs the pieces in order. An odd trailing piece is dropped, and
// an empty Filter yields no entries. "Text|*.txt|All|*.*" gives (Text, *.txt) and (All, *.*);
// "A|*.a|" gives one pair.
std::vector<std::pair<AnsiString, AnsiString>> TOpenDialog::FilterEntries() const {
  std::vector<AnsiString> parts;
  std::size_t from = 0;
  while (from <= Filter.size() && !Filter.empty()) {
    const std::size_t bar = Filter.find('|', from);
    parts.push_back(Filter.substr(from, bar == AnsiString::npos ? AnsiString::npos : bar - from));
    if (bar == AnsiString::npos) break;
    from = bar + 1;
  }
  std::vector<std::pair<AnsiString, AnsiString>> out;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) out.emplace_back(parts[i], parts[i + 1]);
  return out;
}

// The name is returned unchanged when it is empty, when DefaultExt is empty, or when it already
// has an extension. "report" with DefaultExt "txt" becomes "report.txt"; "report.doc" stays as it
// is.
AnsiString TOpenDialog::CompleteName(const AnsiString& chosen) const {
  if (chosen.empty() || DefaultExt.empty() || !rtl::ExtractFileExt(chosen).empty()) return chosen;
  return chosen + "." + DefaultExt;
}

void TOpenDialog::Accept(const AnsiString& chosen) {
  FileName = CompleteName(chosen);
  // The folder of the completed name becomes the current folder. A bare name has no folder part
  // and leaves the current folder alone.
  if (!(Options & (1u << ofNoChangeDir))) {
    const AnsiString dir = rtl::ExtractFileDir(FileName);
    if (!dir.empty()) rtl::SetCurrentDir(dir);
  }
}

// Pending work is finished before the modal handler runs. The handler receives the dialog itself,
// so it can read the settings and store the choice, and its answer is the result.
bool TOpenDialog::Execute() {
  rtl::FinishPendingWork();
  return CurrentModalHandler().RunOpenDialog(*this);
}

}  // namespace vcl
