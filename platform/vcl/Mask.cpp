/*
 * Translates the mask edit's notation into the Qt line edit's input mask and reads the text back
 * under the same rules. Split separates a mask into its pattern, literal-saving flag and blank
 * character. QtInputMask uses that pattern to build the widget's mask, and GetText uses it to
 * strip literals from the shown text. SetEditMask stores the mask and, once a widget exists,
 * SyncWidget applies it and pushes the text again.
 */
#include "platform/vcl/Mask.h"

#include <QLineEdit>

#include "platform/vcl/QtText.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

namespace {
// The parts of a mask: the pattern, whether literals are kept in Text, the blank character.
struct MaskParts {
  AnsiString pattern;
  bool saveLiterals = true;
  char blank = '_';
};

// Only unescaped semicolons split fields, and they are searched from the end. "00/00;0;*" gives
// pattern "00/00", literals dropped and blank '*'; "00/00;1" keeps literals with blank '_'; a mask
// without a separator is all pattern.
MaskParts Split(const AnsiString& mask) {
  MaskParts p;
  p.pattern = mask;
  const std::size_t last = mask.rfind(';');
  if (last == AnsiString::npos || (last > 0 && mask[last - 1] == '\\')) return p;
  const std::size_t second = last > 0 ? mask.rfind(';', last - 1) : AnsiString::npos;
  if (second != AnsiString::npos && (second == 0 || mask[second - 1] != '\\')) {
    p.pattern = mask.substr(0, second);
    p.saveLiterals = mask.substr(second + 1, last - second - 1) != "0";
    if (last + 1 < mask.size()) p.blank = mask[last + 1];
  } else {
    p.pattern = mask.substr(0, last);
    p.saveLiterals = mask.substr(last + 1) != "0";
  }
  return p;
}

bool IsMaskChar(char c) { return std::string_view("09LlAaCc#").find(c) != std::string_view::npos; }
}  // namespace

// Each mask character becomes its Qt counterpart and '!' is dropped. '<>' or '><' becomes Qt's
// '!', escapes are kept, and literals Qt would read as mask characters are escaped. Then ';' and
// the blank are appended, so "!00/00;1;_" becomes "99/99;_". An empty mask gives an empty string.
AnsiString QtInputMask(const AnsiString& editMask) {
  if (editMask.empty()) return {};
  const MaskParts parts = Split(editMask);
  std::string out;
  const std::string& m = parts.pattern;
  for (std::size_t i = 0; i < m.size(); ++i) {
    const char c = m[i];
    switch (c) {
      case '0': out += '9'; break;
      case '9': out += '0'; break;
      case 'L': out += 'A'; break;
      case 'l': out += 'a'; break;
      case 'A': out += 'N'; break;
      case 'a': out += 'n'; break;
      case 'C': out += 'X'; break;
      case 'c': out += 'x'; break;
      case '#': out += '#'; break;
      case '!': break;
      case '>':
        if (i + 1 < m.size() && m[i + 1] == '<') {
          ++i;
          out += '!';
        } else {
          out += '>';
        }
        break;
      case '<':
        if (i + 1 < m.size() && m[i + 1] == '>') {
          ++i;
          out += '!';
        } else {
          out += '<';
        }
        break;
      case '\\':
        // A backslash at the end of the pattern escapes nothing and is dropped.
        if (i + 1 < m.size()) {
          out += '\\';
          out += m[++i];
        }
        break;
      default:
        // Literals that the Qt notation reads as mask characters are escaped.
        if (std::string_view("AaNnXx90Dd#HhBb><!\\;{}[]").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
  }
  out += ';';
  out += parts.blank;
  return out;
}

const ClassInfo& TCustomMaskEdit::StaticClassInfo() {
  static const ClassInfo info("TCustomMaskEdit", &TCustomEdit::StaticClassInfo(),
                              PropList<TCustomMaskEdit>()
                                  .Str("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask)
                                  .Build());
  return info;
}

const ClassInfo& TMaskEdit::StaticClassInfo() {
  static const ClassInfo info("TMaskEdit", &TCustomMaskEdit::StaticClassInfo());
  return info;
}

void TCustomMaskEdit::SetEditMask(const AnsiString& mask) {
  editMask_ = mask;
  if (WidgetAllocated()) SyncWidget();
}

void TCustomMaskEdit::SyncWidget() {
  TCustomEdit::SyncWidget();
  auto* e = static_cast<QLineEdit*>(Widget());
  // syncing_ is raised around setInputMask and restored to its earlier value, so a nested call
  // leaves an outer sync still marked.
  const bool was = syncing_;
  syncing_ = true;
  e->setInputMask(ToQString(QtInputMask(editMask_)));
  syncing_ = was;
  PushTextToWidget();
}

AnsiString TCustomMaskEdit::EditText() const {
  if (!WidgetAllocated() || editMask_.empty()) return TCustomEdit::GetText();
  auto* e = static_cast<QLineEdit*>(const_cast<TCustomMaskEdit*>(this)->Widget());
  return FromQString(e->displayText());
}

AnsiString TCustomMaskEdit::GetText() const {
  const AnsiString shown = TCustomEdit::GetText();
  if (editMask_.empty()) return shown;
  const MaskParts parts = Split(editMask_);
  if (parts.saveLiterals) return shown;
  // Without saved literals, Text keeps only the characters typed into mask positions.
  AnsiString out;
  // Example: mask "00/00;0" with "12/34" shown gives "1234". Case marks take no position, an
  // escaped literal skips one, and the walk stops when the shown text runs out.
  std::size_t pos = 0;
  const std::string& m = parts.pattern;
  for (std::size_t i = 0; i < m.size() && pos < shown.size(); ++i) {
    const char c = m[i];
    if (c == '>' || c == '<' || c == '!') continue;
    if (c == '\\') {
      ++i;
      ++pos;
      continue;
    }
    if (IsMaskChar(c)) out += shown[pos];
    ++pos;
  }
  return out;
}

}  // namespace vcl
