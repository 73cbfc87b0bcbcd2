/*
 * Implements the colour conversions and the font, brush, pen and bitmap objects declared in
 * Graphics.h. A system colour, marked by the top bit, resolves through a fixed table of RGB
 * values. Colour names map both ways through one shared list, and fall back to a decimal number.
 * Most setters store a value and call Changed, which fires OnChange, only when the value differs;
 * the Assign methods of TBrush, TPen and TBitmap, TBitmap::SetSize and TBitmap::SetData notify
 * every time. The bitmap keeps its pixels in a QImage and clears its canvas handle before it
 * replaces them.
 */
#include "platform/vcl/Graphics.h"

#include <QBuffer>
#include <QImage>
#include <map>
#include <tuple>

#include "platform/rtl/Convert.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

COLORREF GetSysColor(int index) {
  // Packs the channels as 0x00BBGGRR with red in the low byte, so rgb(10, 36, 106) gives 0x6A240A.
  auto rgb = [](unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); };
  switch (index) {
    case COLOR_SCROLLBAR: return rgb(212, 208, 200);
    case COLOR_BACKGROUND: return rgb(58, 110, 165);
    case COLOR_WINDOW: return rgb(255, 255, 255);
    case COLOR_WINDOWTEXT: return rgb(0, 0, 0);
    case COLOR_HIGHLIGHT: return rgb(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return rgb(255, 255, 255);
    case COLOR_BTNFACE: return rgb(212, 208, 200);
    case COLOR_BTNSHADOW: return rgb(128, 128, 128);
    case COLOR_GRAYTEXT: return rgb(128, 128, 128);
    case COLOR_BTNTEXT: return rgb(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return rgb(255, 255, 255);
    case COLOR_3DDKSHADOW: return rgb(64, 64, 64);
    case COLOR_3DLIGHT: return rgb(212, 208, 200);
    case COLOR_INFOBK: return rgb(255, 255, 225);
    // Any index not listed falls back to the button-face grey.
    default: return rgb(212, 208, 200);
  }
}

COLORREF ColorToRGB(TColor color) {
  const auto u = static_cast<std::uint32_t>(color);
  // Only the low byte is used as the index, so clWindow (0x80000005) becomes GetSysColor(5), which
  // is white. clNone has the top bit clear, so it is masked to 0xFFFFFF.
  if (u & 0x80000000u) return GetSysColor(static_cast<int>(u & 0xFF));
  return u & 0x00FFFFFFu;
}

namespace {
// Built once, on the first call. Every colour value and every name appears once, so a lookup in
// either direction finds at most one match.
const std::vector<std::pair<TColor, const char*>>& ColorNames() {
  static const std::vector<std::pair<TColor, const char*>> names = {
      {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
      {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
      {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
      {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {clWindow, "clWindow"},
      {clWindowText, "clWindowText"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
      {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
      {clBtnText, "clBtnText"}, {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"},
      {cl3DLight, "cl3DLight"}, {clInfoBk, "clInfoBk"}};
  return names;
}
}  // namespace

AnsiString ColorToString(TColor color) {
  for (auto& [c, n] : ColorNames())
    if (c == color) return n;
  // An unnamed colour is written as a signed decimal number, so an unlisted system colour such as
  // SystemColor(2) comes out as -2147483646.
  return rtl::IntToStr(color);
}

TColor StringToColor(std::string_view text) {
  for (auto& [c, n] : ColorNames())
    if (rtl::SameText(n, text)) return c;
  // Names match without regard to case. Any other text is parsed as a number, so the output of
  // ColorToString reads back to the same colour.
  return static_cast<TColor>(rtl::StrToInt(AnsiString(text)));
}

void TGraphicsObject::Changed() { OnChange(this); }

// ---- TFont

static const EnumNames kFontStyleNames{{"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
static const EnumNames kFontPitchNames{{"fpDefault", "fpVariable", "fpFixed"}};

const ClassInfo& TFont::StaticClassInfo() {
  static const ClassInfo info(
      "TFont", &TPersistent::StaticClassInfo(),
      PropList<TFont>()
          .Int("Charset", &TFont::Charset, &TFont::SetCharset)
          .Int("Color", &TFont::Color, &TFont::SetColor)
          .Int("Height", &TFont::Height, &TFont::SetHeight)
          .Str("Name", &TFont::Name, &TFont::SetName)
          .Stored([](TFont&) { return true; })
          .Enum("Pitch", kFontPitchNames, &TFont::Pitch, &TFont::SetPitch, fpDefault)
          .Set("Style", kFontStyleNames, &TFont::Style, &TFont::SetStyle)
          .Stored([](TFont&) { return true; })
          .Build());
  return info;
}

TFont::TFont() = default;

void TFont::SetName(const AnsiString& name) {
  // An empty name is ignored without notice, and the name stays as it was.
  if (name == name_ || name.empty()) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// Converts pixels to points at 96 per inch, adding ±48 (half of 96) before the truncating
// division. For the default -11: (792 + 48) / 96 = 8 points. A positive cell height yields a
// negative result.
int TFont::Size() const { return (-height_ * 72 + (height_ < 0 ? 48 : -48)) / 96; }

// The unary minus applies before the division. For 8 points: -(768 + 36) / 72 = -11, which is the
// default height.
void TFont::SetSize(int points) { SetHeight(-(points * 96 + 36) / 72); }

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

void TFont::SetCharset(int charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

// Ids come from one map for the whole process, keyed on the upper-cased name, height, style, pitch
// and charset. Colour is not in the key, and names that differ only in case share an id.
int TFont::Handle() const {
  using Key = std::tuple<AnsiString, int, unsigned, int, int>;
  static std::map<Key, int> handles;
  const Key key{rtl::UpperCase(name_), height_, style_, static_cast<int>(pitch_), charset_};
  auto it = handles.find(key);
  if (it != handles.end()) return it->second;
  // Entries are never removed, so the map size plus one is always an unused id, and ids start at
  // 1.
  const int id = static_cast<int>(handles.size()) + 1;
  handles.emplace(key, id);
  return id;
}

void TFont::Assign(const TPersistent& source) {
  const auto* f = dynamic_cast<const TFont*>(&source);
  if (!f) return TPersistent::Assign(source);
  if (f == this) return;
  // Computed before the copy so that OnChange fires only when some field really changes;
  // self-assignment has already returned.
  const bool differs = name_ != f->name_ || height_ != f->height_ || style_ != f->style_ ||
                       pitch_ != f->pitch_ || charset_ != f->charset_ || color_ != f->color_;
  name_ = f->name_;
  height_ = f->height_;
  style_ = f->style_;
  pitch_ = f->pitch_;
  charset_ = f->charset_;
  color_ = f->color_;
  if (differs) Changed();
}

// ---- brush and pen

const ClassInfo& TBrush::StaticClassInfo() {
  static const ClassInfo info("TBrush", &TPersistent::StaticClassInfo());
  return info;
}

void TBrush::SetColor(TColor c) {
  // Setting a colour also forces a solid style, so setting the same colour on a clear brush still
  // notifies and makes the brush solid.
  if (c == color_ && style_ == bsSolid) return;
  color_ = c;
  style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle s) {
  if (s == style_) return;
  style_ = s;
  Changed();
}

void TBrush::Assign(const TPersistent& source) {
  const auto* b = dynamic_cast<const TBrush*>(&source);
  if (!b) return TPersistent::Assign(source);
  // There is no equality or self check, so Changed fires even when nothing differs. TPen::Assign
  // behaves the same way.
  color_ = b->color_;
  style_ = b->style_;
  Changed();
}

const ClassInfo& TPen::StaticClassInfo() {
  static const ClassInfo info("TPen", &TPersistent::StaticClassInfo());
  return info;
}

void TPen::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Changed();
}

void TPen::SetWidth(int w) {
  if (w == width_) return;
  width_ = w;
  Changed();
}

void TPen::Assign(const TPersistent& source) {
  const auto* p = dynamic_cast<const TPen*>(&source);
  if (!p) return TPersistent::Assign(source);
  color_ = p->color_;
  width_ = p->width_;
  Changed();
}

// ---- TBitmap

const ClassInfo& TBitmap::StaticClassInfo() {
  static const ClassInfo info("TBitmap", &TPersistent::StaticClassInfo(),
                              PropList<TBitmap>().Str("Data", &TBitmap::Data, &TBitmap::SetData).Build());
  return info;
}

// The image starts null (0×0), so Empty is true and Canvas attaches no device context until a size
// or data is set.
TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

TBitmap::~TBitmap() {
  // The canvas device context was built on image_, so the handle is cleared first.
  if (canvas_) canvas_->SetHandle(nullptr);
}

int TBitmap::Width() const { return image_->width(); }
int TBitmap::Height() const { return image_->height(); }
QImage& TBitmap::Image() { return *image_; }
const QImage& TBitmap::Image() const { return *image_; }

void TBitmap::SetSize(int width, int height) {
  // The old device context points at the pixels being replaced, and the next Canvas call builds a
  // new one. The old content is discarded, not scaled.
  if (canvas_) canvas_->SetHandle(nullptr);
  if (width <= 0 || height <= 0) {
    *image_ = QImage();
  } else {
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(Qt::white);
    *image_ = next;
  }
  Changed();
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>();
  // The canvas object is made on demand, but it gets a handle only while the image is non-null.
  if (!canvas_->HandleAllocated() && !image_->isNull()) canvas_->SetHandle(new DeviceContext(image_.get(), nullptr), true);
  return *canvas_;
}

AnsiString TBitmap::Data() const {
  // A null image gives "". Otherwise the image is saved as PNG and written as two upper-case hex
  // digits per byte.
  if (image_->isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image_->save(&buffer, "PNG");
  return bytes.toHex().toUpper().toStdString();
}

void TBitmap::SetData(const AnsiString& hex) {
  if (canvas_) canvas_->SetHandle(nullptr);
  QImage img;
  // Empty text yields an empty bitmap. If decoding fails, EReadError is thrown before image_
  // changes, but the canvas handle has already been cleared.
  if (!hex.empty() && !img.loadFromData(QByteArray::fromHex(QByteArray::fromStdString(hex)), "PNG"))
    throw EReadError("Invalid bitmap data");
  *image_ = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_RGB32);
  Changed();
}

void TBitmap::Assign(const TPersistent& source) {
  const auto* b = dynamic_cast<const TBitmap*>(&source);
  if (!b) return TPersistent::Assign(source);
  if (b == this) return;
  if (canvas_) canvas_->SetHandle(nullptr);
  *image_ = b->image_->copy();
  Changed();
}

}  // namespace vcl
