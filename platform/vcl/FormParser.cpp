/*
 * Turns the UTF-8 text of a form description into a FormObject tree by recursive descent, without
 * touching any component. Parser keeps one cursor and one line counter. Every reading method first
 * skips spaces, newlines and // comments, so line_ always names the line the cursor has reached,
 * and Fail throws EReadError naming that line. Object reads a header and then properties and
 * nested objects until 'end'; Value chooses the kind of a property's value by its first character.
 * ParseFormText strips a UTF-8 byte-order mark and requires that nothing but space follows the
 * root's 'end'.
 */
#include <cctype>

#include "platform/rtl/CodePage874.h"
#include "platform/vcl/FormDescription.h"

namespace vcl {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  // Reads "object Name: Class" (or "inherited ...") up to its matching 'end'. Keywords match
  // without regard to case.
  FormObject Object() {
    SkipSpace();
    const int line = line_;
    if (!Keyword("object") && !Keyword("inherited")) Fail("'object' expected");
    FormObject obj;
    obj.line = line;
    obj.name = Ident();
    SkipSpace();
    // With no colon the single identifier is the class. For example, "object TFoo" gives className
    // TFoo and an empty name.
    if (Peek() == ':') {
      ++pos_;
      obj.className = Ident();
    } else {
      obj.className = obj.name;
      obj.name.clear();
    }
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("'end' expected");
      if (Keyword("end")) break;
      // LooksLike only peeks, so the recursive Object call reads the keyword itself. Anything else
      // at this point must be a property.
      if (LooksLike("object") || LooksLike("inherited")) {
        obj.children.push_back(Object());
        continue;
      }
      obj.properties.push_back(Property());
    }
    return obj;
  }

  void ExpectEnd() {
    SkipSpace();
    if (!AtEnd()) Fail("text after the final 'end'");
  }

 private:
  // The line is taken before the name, so errors and the reader point at the property's own line.
  // Exactly one value is stored per property.
  FormProperty Property() {
    FormProperty p;
    p.line = line_;
    p.name = DottedIdent();
    SkipSpace();
    if (Peek() != '=') Fail("'=' expected after " + p.name);
    ++pos_;
    p.values.push_back(Value());
    return p;
  }

  // The first character decides the kind. A quote or # is text, a minus or digit is a number, [ is
  // a set, ( is a list of texts and < is a collection. Anything else is read as a dotted
  // identifier, such as True, clRed or FormCreate.
  FormValue Value() {
    SkipSpace();
    FormValue v;
    const char c = Peek();
    if (c == '\'' || c == '#') {
      v.kind = FormValue::String;
      v.text = StringLit();
    } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
      v.kind = FormValue::Integer;
      v.integer = Integer();
    } else if (c == '[') {
      ++pos_;
      v.kind = FormValue::Set;
      for (;;) {
        SkipSpace();
        if (Peek() == ']') {
          ++pos_;
          break;
        }
        v.items.push_back(Ident());
        SkipSpace();
        // Members need a comma between them; "[a b]" fails. A trailing comma before ']' is
        // accepted.
        if (Peek() == ',') ++pos_;
        else if (Peek() != ']') Fail("',' or ']' expected");
      }
    } else if (c == '(') {
      ++pos_;
      v.kind = FormValue::StringList;
      for (;;) {
        SkipSpace();
        if (Peek() == ')') {
          ++pos_;
          break;
        }
        // List items have no separators. Each item is one StringLit, so 'a' 'b' gives two items
        // and 'a'#13'b' gives one.
        if (AtEnd()) Fail("')' expected");
        v.items.push_back(StringLit());
      }
    } else if (c == '<') {
      ++pos_;
      v.kind = FormValue::Collection;
      // Each element is 'item' followed by properties up to 'end'. An empty "<>" gives no
      // elements.
      for (;;) {
        SkipSpace();
        if (Peek() == '>') {
          ++pos_;
          break;
        }
        if (!Keyword("item")) Fail("'item' expected");
        std::vector<FormProperty> props;
        for (;;) {
          SkipSpace();
          if (AtEnd()) Fail("'end' expected");
          if (Keyword("end")) break;
          props.push_back(Property());
        }
        v.elements.push_back(std::move(props));
      }
    } else {
      v.kind = FormValue::Identifier;
      v.text = DottedIdent();
    }
    return v;
  }

  // 'text' pieces and #code characters, joined: 'a'#13'b'. Codes are Unicode code points.
  AnsiString StringLit() {
    // Pieces are joined as UTF-8 and converted to 874 once, at the end. For example, 'it''s'#13
    // gives it's followed by a carriage return.
    std::string utf8;
    bool any = false;
    for (;;) {
      const char c = Peek();
      if (c == '\'') {
        ++pos_;
        for (;;) {
          // A quoted piece may not span lines. A newline or the end of input before the closing
          // quote fails.
          if (AtEnd() || Peek() == '\n') Fail("unterminated text");
          const char d = s_[pos_++];
          if (d == '\'') {
            if (Peek() == '\'') {
              utf8 += '\'';
              ++pos_;
              continue;
            }
            break;
          }
          utf8 += d;
        }
        any = true;
      } else if (c == '#') {
        ++pos_;
        const long long code = Integer();
        if (code < 0 || code > 0x10FFFF) Fail("bad character code");
        AppendUtf8(utf8, static_cast<char32_t>(code));
        any = true;
      } else {
        break;
      }
    }
    // This guards a list item that starts with neither a quote nor #.
    if (!any) Fail("text expected");
    return rtl::FromUtf8(utf8);
  }

  // Encodes one code point as one to four UTF-8 bytes, chosen by range. For example, 0xE9 is below
  // 0x800, so it becomes 0xC0|3 and 0x80|0x29, which are the bytes C3 A9.
  static void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // A minus must be followed directly by digits. Values above 2^40 fail, which keeps v * 10 far
  // below the long long limit.
  long long Integer() {
    SkipSpace();
    bool neg = false;
    if (Peek() == '-') {
      neg = true;
      ++pos_;
    }
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("number expected");
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      v = v * 10 + (s_[pos_++] - '0');
      if (v > (1LL << 40)) Fail("number too large");
    }
    return neg ? -v : v;
  }

  // Letters, digits and underscore. A leading digit is not rejected here; Value sends digit-led
  // values to Integer before this is reached.
  AnsiString Ident() {
    SkipSpace();
    const std::size_t start = pos_;
    while (!AtEnd() && (std::isalnum(static_cast<unsigned char>(Peek())) || Peek() == '_')) ++pos_;
    if (start == pos_) Fail("name expected");
    return AnsiString(s_.substr(start, pos_ - start));
  }

  // No space is allowed before a dot, because Peek does not skip space. Ident skips space after
  // the dot.
  AnsiString DottedIdent() {
    AnsiString name = Ident();
    while (Peek() == '.') {
      ++pos_;
      name += '.';
      name += Ident();
    }
    return name;
  }

  // Restores the line as well as the cursor, because Keyword's SkipSpace may count newlines that
  // the real read will count again.
  bool LooksLike(std::string_view word) {
    const std::size_t save = pos_;
    const int saveLine = line_;
    const bool ok = Keyword(word);
    pos_ = save;
    line_ = saveLine;
    return ok;
  }

  // Matches whole words only. A following letter, digit or underscore rejects the match, so
  // "objects" is not 'object'. On a failed match, the skipped space stays consumed.
  bool Keyword(std::string_view word) {
    SkipSpace();
    if (s_.size() - pos_ < word.size()) return false;
    if (!rtl::SameText(s_.substr(pos_, word.size()), word)) return false;
    const std::size_t after = pos_ + word.size();
    if (after < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[after])) || s_[after] == '_')) return false;
    pos_ = after;
    return true;
  }

  // A // comment runs up to the newline, which is left for the next pass so that it still counts
  // as a line.
  void SkipSpace() {
    while (!AtEnd()) {
      const char c = s_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
        while (!AtEnd() && s_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Returns '\0' at the end, so callers can compare characters without checking AtEnd first.
  char Peek() const { return AtEnd() ? '\0' : s_[pos_]; }
  bool AtEnd() const { return pos_ >= s_.size(); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw EReadError(rtl::Format("Form description, line %d: %s", line_, what.c_str()));
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

FormObject ParseFormText(std::string_view utf8) {
  // Drops the UTF-8 byte-order mark EF BB BF if the text starts with one.
  if (utf8.size() >= 3 && utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  Parser p(utf8);
  FormObject obj = p.Object();
  p.ExpectEnd();
  return obj;
}

}  // namespace vcl
