#pragma once
// The edge between the system's 874 texts, colours and fonts and Qt's (used inside this layer).
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/vcl/Graphics.h"

namespace vcl {

QString ToQString(std::string_view text874);
AnsiString FromQString(const QString& text);
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// "MS Sans Serif" and the other Windows faces map to installed faces that carry Thai, in the
// order they are tried for each character.
QStringList HostFontFamilies(const AnsiString& windowsName);
QFont ToQFont(const TFont& font);

}  // namespace vcl
