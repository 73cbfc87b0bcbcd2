/*
 * Applies a parsed description to live objects through their class property tables. Reader::Read
 * checks the class and puts the root into loading state. It then sets the root's properties and
 * creates each child through its registered class, owned by the root and also put into loading
 * state. Component references are resolved only after every component exists, because a reference
 * may name a component that comes later. Loading ends in reverse creation order with the root
 * last. On an exception, every loaded component ends loading and the exception propagates.
 * Compiled-in descriptions live in a map keyed by upper-cased class name.
 */
#include <map>

#include "platform/vcl/Controls.h"
#include "platform/vcl/FormDescription.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TypeInfo.h"

namespace vcl {

namespace {

// A Reference property put off until all components exist. 'where' is the dotted location used in
// error messages.
struct Fixup {
  TObject* object;
  const PropInfo* prop;
  AnsiString target;
  AnsiString where;
};

// Integer properties also take the identifiers of colours, cursors and character sets.
std::int64_t IntegerIdent(const AnsiString& ident) {
  // Lookup uses the upper-cased name, so crArrow and CRARROW both match. Other names go to
  // StringToColor; an EConvertError from it becomes an EReadError in SetValue.
  static const std::map<AnsiString, std::int64_t> consts = {
      {"CRDEFAULT", crDefault},   {"CRARROW", crArrow},       {"CRCROSS", crCross},
      {"CRIBEAM", crIBeam},       {"CRHOURGLASS", crHourGlass}, {"CRHANDPOINT", crHandPoint},
      {"DEFAULT_CHARSET", DEFAULT_CHARSET}, {"THAI_CHARSET", THAI_CHARSET}, {"ANSI_CHARSET", 0}};
  auto it = consts.find(rtl::UpperCase(ident));
  if (it != consts.end()) return it->second;
  return StringToColor(ident);
}

class Reader {
 public:
  explicit Reader(TComponent& root) : root_(root) {}

  void Read(const FormObject& d) {
    // A description built without a class name skips this check.
    if (!d.className.empty() && !rtl::SameText(d.className, root_.ClassName()))
      throw EReadError(rtl::Format("Form description of %s does not fit the class %s", d.className.c_str(),
                                   root_.ClassName().c_str()));
    root_.BeginLoading();
    loaded_.push_back(&root_);
    try {
      if (!d.name.empty()) root_.SetName(d.name);
      Apply(root_, d.properties, root_.Name());
      // Children are parented to the root only when it is a TWinControl. Otherwise the parent is
      // null and top-level controls get none.
      for (const FormObject& child : d.children) Create(child, dynamic_cast<TWinControl*>(&root_));
      // Runs after every child exists. The root's own name resolves to the root, and other names
      // go through FindComponent. A missing target, or one that setRef refuses, fails.
      for (const Fixup& f : fixups_) {
        TComponent* target = rtl::SameText(f.target, root_.Name()) ? &root_ : root_.FindComponent(f.target);
        if (!target || !f.prop->setRef(*f.object, target))
          throw EReadError(rtl::Format("Error reading %s: Invalid property value %s", f.where.c_str(), f.target.c_str()));
      }
    } catch (...) {
      // Every component in loaded_, root included, gets EndLoading exactly once before the
      // rethrow.
      for (TComponent* c : loaded_) c->EndLoading();
      throw;
    }
    // Runs in reverse and stops before index 0, which is the root. For root, A, B the order is B,
    // A, root.
    for (std::size_t i = loaded_.size(); i-- > 1;) loaded_[i]->EndLoading();
    root_.EndLoading();
  }

  void Apply(TObject& obj, const std::vector<FormProperty>& props, const AnsiString& where) {
    for (const FormProperty& p : props) ApplyOne(obj, p, where);
  }

 private:
  // The class must be registered with a constructor. The new component is owned by the root at any
  // nesting depth. It starts loading before anything is set. The root must accept it as a field of
  // that name.
  void Create(const FormObject& d, TWinControl* parent) {
    const ClassInfo* info = FindClassInfo(d.className);
    if (!info || !info->CreateFn())
      throw EReadError(rtl::Format("Form description, line %d: Class %s not found", d.line, d.className.c_str()));
    TComponent* c = info->CreateFn()(&root_);
    c->BeginLoading();
    loaded_.push_back(c);
    c->SetName(d.name);
    if (!root_.SetField(d.name, c))
      throw EReadError(rtl::Format("Form description, line %d: field %s is not a %s", d.line, d.name.c_str(),
                                   d.className.c_str()));
    auto* control = dynamic_cast<TControl*>(c);
    // Components that are not controls stay unparented. Controls get the nearest enclosing
    // windowed control.
    if (control && parent) control->SetParent(parent);
    Apply(*c, d.properties, root_.Name() + "." + d.name);
    auto* asParent = dynamic_cast<TWinControl*>(c);
    // Children of a control that is not windowed are parented to that control's own parent.
    for (const FormObject& child : d.children) Create(child, asParent ? asParent : parent);
  }

  // Splits the dotted name and walks through Object properties down to the last part. For
  // "Font.Height", Font must be an Object property that is currently set, and Height is then set
  // on that font.
  void ApplyOne(TObject& start, const FormProperty& p, const AnsiString& where) {
    TObject* obj = &start;
    std::vector<AnsiString> parts;
    std::size_t from = 0;
    for (;;) {
      const std::size_t dot = p.name.find('.', from);
      parts.push_back(p.name.substr(from, dot == AnsiString::npos ? AnsiString::npos : dot - from));
      if (dot == AnsiString::npos) break;
      from = dot + 1;
    }
    const FormValue& v = p.values.front();
    const AnsiString at = where + "." + p.name;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const PropInfo* info = obj->GetClassInfo().FindProperty(parts[i]);
      if (!info) Fail(p, at, "Property " + parts[i] + " does not exist");
      const bool last = i + 1 == parts.size();
      // A Strings property accepts both "Items" and "Items.Strings". The list is cleared and
      // refilled inside one update.
      if (info->kind == PropKind::Strings && (last || (i + 2 == parts.size() && rtl::SameText(parts[i + 1], "Strings")))) {
        if (v.kind != FormValue::StringList) Fail(p, at, "a list of texts expected");
        rtl::TStrings* list = info->getStrings(*obj);
        list->BeginUpdate();
        list->Clear();
        for (const AnsiString& s : v.items) list->Add(s);
        list->EndUpdate();
        return;
      }
      if (!last) {
        if (info->kind != PropKind::Object) Fail(p, at, parts[i] + " has no properties");
        obj = info->getObj(*obj);
        if (!obj) Fail(p, at, parts[i] + " is not set");
        continue;
      }
      SetValue(*obj, *info, v, p, at);
    }
  }

  // Checks each property kind against the value kinds it accepts. A mismatch throws EReadError
  // naming the location and the line.
  void SetValue(TObject& obj, const PropInfo& info, const FormValue& v, const FormProperty& p, const AnsiString& at) {
    switch (info.kind) {
      case PropKind::Integer:
        if (v.kind == FormValue::Integer)
          info.setOrd(obj, v.integer);
        else if (v.kind == FormValue::Identifier)
          try {
            info.setOrd(obj, IntegerIdent(v.text));
          } catch (const rtl::EConvertError&) {
            Fail(p, at, "Invalid property value " + v.text);
          }
        else
          Fail(p, at, "a number expected");
        return;
      case PropKind::Boolean:
        if (v.kind != FormValue::Identifier || (!rtl::SameText(v.text, "True") && !rtl::SameText(v.text, "False")))
          Fail(p, at, "True or False expected");
        // True and False are matched without regard to case and stored as 1 and 0.
        info.setOrd(obj, rtl::SameText(v.text, "True") ? 1 : 0);
        return;
      case PropKind::Enum: {
        // The value stored is the identifier's position in the names list. For example,
        // BorderStyle = bsDialog stores 3 with kBorderStyleNames.
        const int index = v.kind == FormValue::Identifier ? info.names->IndexOf(v.text) : -1;
        if (index < 0) Fail(p, at, "Invalid property value " + v.text);
        info.setOrd(obj, index);
        return;
      }
      case PropKind::Set: {
        if (v.kind != FormValue::Set) Fail(p, at, "a set expected");
        std::int64_t bits = 0;
        for (const AnsiString& m : v.items) {
          const int index = info.names->IndexOf(m);
          if (index < 0) Fail(p, at, "Invalid property value " + m);
          // Member i sets bit i. For example, [biSystemMenu, biMaximize] gives 1 | 4 = 5.
          bits |= std::int64_t{1} << index;
        }
        info.setOrd(obj, bits);
        return;
      }
      case PropKind::String:
        if (v.kind != FormValue::String) Fail(p, at, "a text expected");
        info.setStr(obj, v.text);
        return;
      case PropKind::Collection: {
        if (v.kind != FormValue::Collection) Fail(p, at, "a collection expected");
        auto* coll = dynamic_cast<TCollection*>(info.getObj(obj));
        if (!coll) Fail(p, at, "not a collection");
        // An empty list (<>) keeps the items the owner made itself; stored items replace them.
        coll->BeginUpdate();
        try {
          if (!v.elements.empty()) coll->Clear();
          // Each element's properties are applied to a fresh item from Add. EndUpdate runs on both
          // the normal path and the error path.
          for (const auto& element : v.elements) Apply(*coll->Add(), element, at);
        } catch (...) {
          coll->EndUpdate();
          throw;
        }
        coll->EndUpdate();
        return;
      }
      case PropKind::Event: {
        if (v.kind != FormValue::Identifier) Fail(p, at, "a method name expected");
        // The method is looked up by name on the root. bindEvent refuses a method whose type does
        // not fit the event.
        const std::any* method = root_.FindMethod(v.text);
        if (!method) Fail(p, at, "Method " + v.text + " not found");
        if (!info.bindEvent(obj, *method, v.text)) Fail(p, at, "Method " + v.text + " does not fit the event");
        return;
      }
      case PropKind::Reference:
        if (v.kind != FormValue::Identifier) Fail(p, at, "a component name expected");
        // Resolved in Read only after all components exist.
        fixups_.push_back({&obj, &info, v.text, at});
        return;
      case PropKind::Object:
      case PropKind::Strings:
        // These kinds take values only through a dotted path or a list of texts, never as a direct
        // value.
        Fail(p, at, "Invalid property value");
    }
  }

  [[noreturn]] static void Fail(const FormProperty& p, const AnsiString& at, const AnsiString& what) {
    throw EReadError(rtl::Format("Error reading %s (line %d): %s", at.c_str(), p.line, what.c_str()));
  }

  TComponent& root_;
  std::vector<TComponent*> loaded_;
  std::vector<Fixup> fixups_;
};

std::map<AnsiString, const char*>& Resources() {
  // Built on the first call, whatever the order of static initialisation. Only pointers are kept,
  // so registered texts must outlive their lookups.
  static std::map<AnsiString, const char*> resources;
  return resources;
}

}  // namespace

void ReadForm(TComponent& root, const FormObject& description) {
  // Registers the standard classes before any lookup, so FindClassInfo can create them.
  RegisterStandardClasses();
  Reader(root).Read(description);
}

void ReadFormText(TComponent& root, std::string_view utf8) { ReadForm(root, ParseFormText(utf8)); }

void ReadProperties(TPersistent& object, const std::vector<FormProperty>& properties) {
  // A temporary component without an owner stands in as the root. Only Apply runs, so no component
  // is created or loaded, and events look for methods on this empty component.
  TComponent none(nullptr);
  Reader(none).Apply(object, properties, object.ClassName());
}

void RegisterFormResource(const AnsiString& className, const char* utf8) {
  // Keys are upper-cased, so lookup ignores case. Registering the same class again replaces the
  // earlier text.
  Resources()[rtl::UpperCase(className)] = utf8;
}

const char* FindFormResource(std::string_view className) {
  auto it = Resources().find(rtl::UpperCase(className));
  return it == Resources().end() ? nullptr : it->second;
}

}  // namespace vcl
