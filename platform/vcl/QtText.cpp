#include "platform/vcl/QtText.h"

#include "platform/rtl/CodePage874.h"

namespace vcl {

QString ToQString(std::string_view text874) { return QString::fromStdString(rtl::ToUtf8(text874)); }

AnsiString FromQString(const QString& text) { return rtl::FromUtf8(text.toStdString()); }

QColor ToQColor(TColor color) {
  const COLORREF rgb = ColorToRGB(color);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c) {
  return static_cast<TColor>(static_cast<unsigned>(c.red()) | (static_cast<unsigned>(c.green()) << 8) |
                             (static_cast<unsigned>(c.blue()) << 16));
}

QStringList HostFontFamilies(const AnsiString& windowsName) {
  // Noto Sans Thai draws every above vowel and tone mark apart from the letter it sits on at the
  // windows' sizes (11 pixels, 9 pixels bold), where the TLWG faces merge a low tone mark into an
  // ascender; its line spans the stacked marks. It has no Latin letters or digits: those come from Noto Sans. Loma stands in
  // for Thai where the Noto faces are missing.
  static const QStringList sans{QStringLiteral("Noto Sans Thai"), QStringLiteral("Noto Sans"), QStringLiteral("Loma")};
  if (rtl::SameText(windowsName, "Courier New") || rtl::SameText(windowsName, "Courier") ||
      rtl::SameText(windowsName, "Fixedsys"))
    return {QStringLiteral("Tlwg Mono")};
  if (rtl::SameText(windowsName, "Times New Roman")) return {QStringLiteral("Norasi")};
  if (rtl::SameText(windowsName, "MS Sans Serif") || rtl::SameText(windowsName, "Tahoma") ||
      rtl::SameText(windowsName, "Arial") || rtl::SameText(windowsName, "MS Shell Dlg") || windowsName.empty())
    return sans;
  return QStringList{ToQString(windowsName)} + sans;
}

QFont ToQFont(const TFont& font) {
  QFont f;
  f.setFamilies(HostFontFamilies(font.Name()));
  f.setStyleHint(font.Pitch() == fpFixed ? QFont::Monospace : QFont::SansSerif);
  const int h = font.Height();
  // A positive height is the cell height, which includes the internal leading.
  f.setPixelSize(h < 0 ? -h : (h * 4 + 2) / 5 > 0 ? (h * 4 + 2) / 5 : 1);
  // Glyphs as their outlines give them: hinting pulls a small mark into the letter under it (at
  // 9 pixels), and full hinting lifts stacked marks out of the line (at 24).
  f.setHintingPreference(QFont::PreferNoHinting);
  const TFontStyles s = font.Style();
  f.setBold(s & (1u << fsBold));
  f.setItalic(s & (1u << fsItalic));
  f.setUnderline(s & (1u << fsUnderline));
  f.setStrikeOut(s & (1u << fsStrikeOut));
  return f;
}

}  // namespace vcl
