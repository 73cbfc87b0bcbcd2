/*
 * Answers the questions a form reader and writer ask of class information: enumeration identifiers
 * by name or value, whether a property's current value needs storing, and which properties a class
 * has along with its ancestors'. Lookups walk the parent chain, and names are compared without
 * regard to case throughout. A process-wide registry maps upper-cased class names to their
 * information, so a description can name a class.
 */
#include "platform/vcl/TypeInfo.h"

#include <map>

namespace vcl {

int EnumNames::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (rtl::SameText(names[i], name)) return static_cast<int>(i);
  return -1;
}

const char* EnumNames::NameOf(std::int64_t value) const {
  // Values outside 0..size-1, negatives included, give an empty text rather than reading out of
  // range; with three names, both 3 and -1 do.
  if (value < 0 || value >= static_cast<std::int64_t>(names.size())) return "";
  return names[static_cast<std::size_t>(value)];
}

bool PropInfo::IsStored(TObject& obj) const {
  if (stored) return stored(obj);
  switch (kind) {
    case PropKind::Integer:
    case PropKind::Boolean:
    case PropKind::Enum:
    case PropKind::Set:
      // With no declared default, every ordinal is stored; with a default of 0, a value of 0 is
      // left out.
      return !defaultOrd || getOrd(obj) != *defaultOrd;
    case PropKind::String:
      return !getStr(obj).empty();
    case PropKind::Strings:
      return getStrings(obj) && getStrings(obj)->Count() > 0;
    case PropKind::Event:
      return !eventName(obj).empty();
    case PropKind::Reference:
      return getRef(obj) != nullptr;
    case PropKind::Object:
    case PropKind::Collection:
      return getObj(obj) != nullptr;
  }
  return true;
}

bool ClassInfo::InheritsFrom(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == &other) return true;
  return false;
}

std::vector<const PropInfo*> ClassInfo::Properties() const {
  std::vector<const PropInfo*> out;
  // Starting from the parent's full list puts the base's properties first; a matching name then
  // overwrites that slot instead of appending.
  if (parent_) out = parent_->Properties();
  for (const PropInfo& p : props_) {
    bool replaced = false;
    for (auto& q : out)
      if (rtl::SameText(q->name, p.name)) {
        q = &p;  // a redeclaration keeps the place of the original
        replaced = true;
      }
    if (!replaced) out.push_back(&p);
  }
  return out;
}

const PropInfo* ClassInfo::FindProperty(std::string_view name) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    for (const PropInfo& p : c->props_)
      if (rtl::SameText(p.name, name)) return &p;
  return nullptr;
}

static std::map<AnsiString, const ClassInfo*>& Registry() {
  static std::map<AnsiString, const ClassInfo*> registry;
  return registry;
}

// The key is upper-cased, so "TButton" and "TBUTTON" share one entry, and registering again
// replaces it. Only the address is kept, so the information must outlive its registration.
void RegisterClassInfo(const ClassInfo& info) { Registry()[rtl::UpperCase(info.Name())] = &info; }

const ClassInfo* FindClassInfo(std::string_view name) {
  auto it = Registry().find(rtl::UpperCase(name));
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace vcl
