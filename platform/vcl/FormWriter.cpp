/*
 * Produces description text from live components, the reverse of the reader. Writer walks from the
 * root and nests each control under its parent. For each object it writes the stored properties in
 * property-table order. It recurses into object properties with a dotted prefix and into
 * collection items. Indentation is two spaces per level. Texts go from 874 to UTF-8 and are quoted
 * so that the parser reads them back unchanged.
 */
#include <sstream>

#include "platform/rtl/CodePage874.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

namespace {

// 'text' with '' for a quote; control characters as #n between the quoted pieces.
std::string Quote(const AnsiString& text874) {
  // Works on UTF-8 bytes, so multi-byte characters stay inside quotes and only bytes below 0x20
  // break out. For example, a, CR, b gives 'a'#13'b', "it's" gives 'it''s', and empty text gives
  // ''.
  const std::string utf8 = rtl::ToUtf8(text874);
  std::string out;
  bool open = false;
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20) {
      if (open) out += '\'';
      open = false;
      out += '#' + std::to_string(u);
      continue;
    }
    if (!open) out += '\'';
    open = true;
    if (c == '\'') out += '\'';
    out += c;
  }
  if (open) out += '\'';
  if (out.empty()) out = "''";
  return out;
}

bool IsColorProperty(const AnsiString& name) {
  // Matches names ending in "Color", ignoring case, such as Color or FocusColor.
  return name.size() >= 5 && rtl::SameText(std::string_view(name).substr(name.size() - 5), "Color");
}

class Writer {
 public:
  explicit Writer(TComponent& root) : root_(root) {}

  std::string Write() {
    WriteComponent(root_, 0);
    return out_.str();
  }

 private:
  void WriteComponent(TComponent& c, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    out_ << pad << "object " << c.Name() << ": " << c.ClassName() << "\n";
    WriteProperties(c, "", depth + 1);
    for (TComponent* child : ChildrenOf(c)) WriteComponent(*child, depth + 1);
    out_ << pad << "end\n";
  }

  // The components written inside C: the controls it parents, and for the root every owned
  // component that is not a control.
  std::vector<TComponent*> ChildrenOf(TComponent& c) {
    std::vector<TComponent*> out;
    // Only components owned by the root are considered, in ownership order. A control without a
    // parent is written directly under the root.
    for (int i = 0; i < root_.ComponentCount(); ++i) {
      TComponent* k = root_.Components(i);
      auto* control = dynamic_cast<TControl*>(k);
      // A control goes under its parent, or under the root when it has no parent. A non-control
      // goes only under the root.
      if (control ? control->Parent() == &c || (&c == &root_ && !control->Parent()) : &c == &root_) out.push_back(k);
    }
    return out;
  }

  void WriteProperties(TObject& obj, const std::string& prefix, int depth) {
    const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
    for (const PropInfo* p : obj.GetClassInfo().Properties()) {
      // Skips properties whose stored test fails. The form's Width and Height always fail it.
      if (!p->IsStored(obj)) continue;
      const std::string name = prefix + p->name;
      switch (p->kind) {
        case PropKind::Integer: {
          const std::int64_t v = p->getOrd(obj);
          out_ << pad << name << " = "
               << (IsColorProperty(p->name) ? ColorToString(static_cast<TColor>(v)) : std::to_string(v)) << "\n";
          break;
        }
        case PropKind::Boolean:
          out_ << pad << name << " = " << (p->getOrd(obj) ? "True" : "False") << "\n";
          break;
        case PropKind::Enum:
          out_ << pad << name << " = " << p->names->NameOf(p->getOrd(obj)) << "\n";
          break;
        case PropKind::Set: {
          const std::int64_t bits = p->getOrd(obj);
          out_ << pad << name << " = [";
          bool first = true;
          // Members are written in name-list order. For example, bits 5 on BorderIcons gives
          // [biSystemMenu, biMaximize]. Bits beyond the name list are not written.
          for (std::size_t i = 0; i < p->names->names.size(); ++i)
            if (bits & (std::int64_t{1} << i)) {
              out_ << (first ? "" : ", ") << p->names->names[i];
              first = false;
            }
          out_ << "]\n";
          break;
        }
        case PropKind::String:
          out_ << pad << name << " = " << Quote(p->getStr(obj)) << "\n";
          break;
        case PropKind::Object:
          // Sub-object properties are flattened as "Font.Height" at the same indentation. A null
          // sub-object writes nothing.
          if (TPersistent* sub = p->getObj(obj)) WriteProperties(*sub, name + ".", depth);
          break;
        case PropKind::Strings: {
          rtl::TStrings* list = p->getStrings(obj);
          // An empty list is not written at all, so reading it back leaves the list as the
          // constructor made it.
          if (!list || list->Count() == 0) break;
          out_ << pad << name << ".Strings = (";
          for (int i = 0; i < list->Count(); ++i) out_ << "\n" << pad << "  " << Quote(list->Get(i));
          out_ << ")\n";
          break;
        }
        case PropKind::Collection: {
          auto* coll = dynamic_cast<TCollection*>(p->getObj(obj));
          if (!coll) break;
          out_ << pad << name << " = <";
          // Item properties are indented two levels deeper. The closing '>' follows the last "end"
          // on the same line, and an empty collection is written as "<>".
          for (int i = 0; i < coll->Count(); ++i) {
            out_ << "\n" << pad << "  item\n";
            WriteProperties(*coll->Items(i), "", depth + 2);
            out_ << pad << "  end";
          }
          out_ << ">\n";
          break;
        }
        case PropKind::Event:
          out_ << pad << name << " = " << p->eventName(obj) << "\n";
          break;
        case PropKind::Reference:
          out_ << pad << name << " = " << p->getRef(obj)->Name() << "\n";
          break;
      }
    }
  }

  TComponent& root_;
  std::ostringstream out_;
};

}  // namespace

std::string WriteFormText(TComponent& root) { return Writer(root).Write(); }

}  // namespace vcl
