#pragma once
// Published properties: what a form description may set on a class, with each one's
// declared default and stored test, and the registry of classes a description can name.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/rtl/StringList.h"
#include "platform/vcl/Classes.h"

namespace vcl {

// The identifiers of an enumeration (or of a set's members), in value order.
struct EnumNames {
  std::vector<const char*> names;
  // -1 when the identifier is unknown; compared without regard to case.
  int IndexOf(std::string_view name) const;
  const char* NameOf(std::int64_t value) const;
};

enum class PropKind { Integer, Boolean, Enum, Set, String, Object, Strings, Collection, Event, Reference };

struct PropInfo {
  AnsiString name;
  PropKind kind = PropKind::Integer;
  const EnumNames* names = nullptr;
  std::function<std::int64_t(TObject&)> getOrd;
  std::function<void(TObject&, std::int64_t)> setOrd;
  std::function<AnsiString(TObject&)> getStr;
  std::function<void(TObject&, const AnsiString&)> setStr;
  std::function<TPersistent*(TObject&)> getObj;
  std::function<rtl::TStrings*(TObject&)> getStrings;
  std::function<bool(TObject&, const std::any&, const AnsiString&)> bindEvent;
  std::function<AnsiString(TObject&)> eventName;
  std::function<TComponent*(TObject&)> getRef;
  std::function<bool(TObject&, TComponent*)> setRef;
  std::optional<std::int64_t> defaultOrd;
  // Null: the rule of the kind (ordinals differ from the default, texts not empty, ...).
  std::function<bool(TObject&)> stored;
  bool IsStored(TObject& obj) const;
};

class ClassInfo {
 public:
  using Factory = std::function<TComponent*(TComponent* owner)>;
  ClassInfo(AnsiString name, const ClassInfo* parent, std::vector<PropInfo> props = {})
      : name_(std::move(name)), parent_(parent), props_(std::move(props)) {}
  const AnsiString& Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  bool InheritsFrom(const ClassInfo& other) const;
  // The class's own and inherited properties, the base class's first, in declared order.
  std::vector<const PropInfo*> Properties() const;
  const PropInfo* FindProperty(std::string_view name) const;
  const Factory& CreateFn() const { return factory_; }
  void SetFactory(Factory f) const { factory_ = std::move(f); }

 private:
  AnsiString name_;
  const ClassInfo* parent_;
  std::vector<PropInfo> props_;
  mutable Factory factory_;
};

// Classes that a form description may create by name.
void RegisterClassInfo(const ClassInfo& info);
const ClassInfo* FindClassInfo(std::string_view name);
template <class T>
void RegisterClass() {
  const ClassInfo& info = T::StaticClassInfo();
  info.SetFactory([](TComponent* owner) -> TComponent* { return new T(owner); });
  RegisterClassInfo(info);
}
// Registers the library's own component classes (done once, on first use of a reader).
void RegisterStandardClasses();

// Defines the class information of a class without published properties of its own
// (most windows): VCL_DEFINE_CLASS(TTRANFRM, vcl::TForm) in the window's source file.
#define VCL_DEFINE_CLASS(Name, Base)                                          \
  const ::vcl::ClassInfo& Name::StaticClassInfo() {                           \
    static const ::vcl::ClassInfo info(#Name, &Base::StaticClassInfo());      \
    return info;                                                              \
  }

// Builds the property list of class C in declared order.
template <class C>
class PropList {
 public:
  template <class G, class S>
  PropList& Int(const char* name, G get, S set, std::optional<std::int64_t> def = std::nullopt) {
    return Ordinal(name, PropKind::Integer, nullptr, get, set, def);
  }
  template <class G, class S>
  PropList& Bool(const char* name, G get, S set, std::optional<bool> def = std::nullopt) {
    std::optional<std::int64_t> d;
    if (def) d = *def ? 1 : 0;
    return Ordinal(name, PropKind::Boolean, nullptr, get, set, d);
  }
  template <class G, class S>
  PropList& Enum(const char* name, const EnumNames& names, G get, S set,
                 std::optional<std::int64_t> def = std::nullopt) {
    return Ordinal(name, PropKind::Enum, &names, get, set, def);
  }
  template <class G, class S>
  PropList& Set(const char* name, const EnumNames& names, G get, S set,
                std::optional<std::int64_t> def = std::nullopt) {
    return Ordinal(name, PropKind::Set, &names, get, set, def);
  }
  template <class G, class S>
  PropList& Str(const char* name, G get, S set) {
    PropInfo p;
    p.name = name;
    p.kind = PropKind::String;
    p.getStr = [get](TObject& o) { return AnsiString(std::invoke(get, static_cast<C&>(o))); };
    p.setStr = [set](TObject& o, const AnsiString& v) { std::invoke(set, static_cast<C&>(o), v); };
    props_.push_back(std::move(p));
    return *this;
  }
  template <class G>
  PropList& Obj(const char* name, G get, PropKind kind = PropKind::Object) {
    PropInfo p;
    p.name = name;
    p.kind = kind;
    p.getObj = [get](TObject& o) -> TPersistent* { return std::invoke(get, static_cast<C&>(o)); };
    props_.push_back(std::move(p));
    return *this;
  }
  template <class G>
  PropList& Coll(const char* name, G get) {
    return Obj(name, get, PropKind::Collection);
  }
  template <class G>
  PropList& Strings(const char* name, G get) {
    PropInfo p;
    p.name = name;
    p.kind = PropKind::Strings;
    p.getStrings = [get](TObject& o) -> rtl::TStrings* { return std::invoke(get, static_cast<C&>(o)); };
    props_.push_back(std::move(p));
    return *this;
  }
  template <class... A>
  PropList& Event(const char* name, TEvent<A...> C::*member) {
    PropInfo p;
    p.name = name;
    p.kind = PropKind::Event;
    p.bindEvent = [member](TObject& o, const std::any& m, const AnsiString& n) {
      return (static_cast<C&>(o).*member).Bind(m, n);
    };
    p.eventName = [member](TObject& o) -> AnsiString {
      const auto& e = static_cast<C&>(o).*member;
      return e ? e.MethodName() : AnsiString();
    };
    props_.push_back(std::move(p));
    return *this;
  }
  template <class T, class G, class S>
  PropList& Ref(const char* name, G get, S set) {
    PropInfo p;
    p.name = name;
    p.kind = PropKind::Reference;
    p.getRef = [get](TObject& o) -> TComponent* { return std::invoke(get, static_cast<C&>(o)); };
    p.setRef = [set](TObject& o, TComponent* c) {
      T* t = dynamic_cast<T*>(c);
      if (c && !t) return false;
      std::invoke(set, static_cast<C&>(o), t);
      return true;
    };
    props_.push_back(std::move(p));
    return *this;
  }
  // Replaces the stored test of the property declared last.
  template <class F>
  PropList& Stored(F test) {
    props_.back().stored = [test](TObject& o) { return test(static_cast<C&>(o)); };
    return *this;
  }
  std::vector<PropInfo> Build() { return std::move(props_); }

 private:
  template <class G, class S>
  PropList& Ordinal(const char* name, PropKind kind, const EnumNames* names, G get, S set,
                    std::optional<std::int64_t> def) {
    PropInfo p;
    p.name = name;
    p.kind = kind;
    p.names = names;
    p.getOrd = [get](TObject& o) { return static_cast<std::int64_t>(std::invoke(get, static_cast<C&>(o))); };
    using Arg = std::decay_t<decltype(std::invoke(get, std::declval<C&>()))>;
    p.setOrd = [set](TObject& o, std::int64_t v) { std::invoke(set, static_cast<C&>(o), static_cast<Arg>(v)); };
    p.defaultOrd = def;
    props_.push_back(std::move(p));
    return *this;
  }
  std::vector<PropInfo> props_;
};

}  // namespace vcl
