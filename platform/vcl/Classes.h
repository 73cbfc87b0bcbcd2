#pragma once
// The object model: persistent objects, components with owner and name, collections, events.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text.h"

namespace vcl {

using rtl::AnsiString;
class ClassInfo;

// Raised by the class library for misuse: assignment of unlike objects, bad form texts, duplicate names.
class EConvertError : public rtl::EConvertError {
 public:
  using rtl::EConvertError::EConvertError;
};
class EComponentError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
class EInvalidOperation : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};
class EReadError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

// Every class that a form description can name declares itself with this line.
#define VCL_CLASS(Name)                                                                   \
 public:                                                                                  \
  static const ::vcl::ClassInfo& StaticClassInfo();                                       \
  const ::vcl::ClassInfo& GetClassInfo() const override { return Name::StaticClassInfo(); }

class TObject {
 public:
  virtual ~TObject() = default;
  static const ClassInfo& StaticClassInfo();
  virtual const ClassInfo& GetClassInfo() const { return StaticClassInfo(); }
  AnsiString ClassName() const;
  bool InheritsFrom(const ClassInfo& info) const;
};

// An event: a handler with the sender first, and the method name a form description binds it by.
template <class... Args>
class TEvent {
 public:
  using Handler = std::function<void(Args...)>;
  TEvent() = default;
  TEvent(Handler h, AnsiString name = {}) : handler_(std::move(h)), name_(std::move(name)) {}
  explicit operator bool() const { return static_cast<bool>(handler_); }
  void operator()(Args... args) const {
    if (handler_) handler_(args...);
  }
  const AnsiString& MethodName() const { return name_; }
  // Binds a handler found in a method table; false when its signature differs.
  bool Bind(const std::any& method, const AnsiString& name) {
    const Handler* h = std::any_cast<Handler>(&method);
    if (!h) return false;
    handler_ = *h;
    name_ = name;
    return true;
  }
  void Clear() {
    handler_ = nullptr;
    name_.clear();
  }

 private:
  Handler handler_;
  AnsiString name_;
};

using TNotifyEvent = TEvent<TObject*>;

class TPersistent : public TObject {
  VCL_CLASS(TPersistent)
 public:
  // Copies Source into this object; unlike classes raise "Cannot assign a %s to a %s".
  virtual void Assign(const TPersistent& source);
  // The object that a form description names this one through (a font's control, a column's grid).
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  virtual void AssignTo(TPersistent& dest) const;
};

enum TComponentStateFlag : unsigned { csLoading = 1, csReading = 2, csDesigning = 4, csDestroying = 8 };
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
  VCL_CLASS(TComponent)
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const AnsiString& Name() const { return name_; }
  // Raises EComponentError for an invalid name or one already used within the owner.
  virtual void SetName(const AnsiString& name);
  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
  TComponent* FindComponent(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(FindComponent(name));
  }
  bool IsLoading() const { return state_ & csLoading; }
  bool IsDesigning() const { return state_ & csDesigning; }
  void SetDesigning(bool on);
  int Tag = 0;

  // Asks Component to tell this one when it goes (FreeNotification).
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Method table of a root (a form): event handlers a description binds by name.
  template <class C, class... A>
  void Method(const AnsiString& name, void (C::*m)(A...)) {
    C* self = static_cast<C*>(this);
    methods_[name] = std::function<void(A...)>([self, m](A... a) { (self->*m)(a...); });
  }
  const std::any* FindMethod(std::string_view name) const;
  // Field table of a root: component pointers the reader fills by name.
  template <class T>
  void Field(const AnsiString& name, T*& field) {
    fields_[name] = [&field](TComponent* c) {
      field = dynamic_cast<T*>(c);
      return field != nullptr || c == nullptr;
    };
  }
  // Sets the field named like the component; false when the field's type does not fit.
  bool SetField(const AnsiString& name, TComponent* component);

  // Loading state, run by the form reader.
  void BeginLoading() { state_ |= csLoading | csReading; }
  void EndLoading();

 protected:
  virtual void Notification(TComponent* component, TOperation operation);
  // After every property of a description has been read.
  virtual void Loaded() {}
  void SetDestroying() { state_ |= csDestroying; }
  void DestroyComponents();

 private:
  void InsertComponent(TComponent* c);
  void RemoveComponent(TComponent* c);
  TComponent* owner_ = nullptr;
  AnsiString name_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  unsigned state_ = 0;
  std::map<AnsiString, std::any, std::less<>> methods_;
  std::map<AnsiString, std::function<bool(TComponent*)>, std::less<>> fields_;
};

class TCollection;

class TCollectionItem : public TPersistent {
  VCL_CLASS(TCollectionItem)
 public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollection* Collection() const { return collection_; }
  void SetCollection(TCollection* collection);
  int Index() const;
  virtual void SetIndex(int index);
  virtual AnsiString DisplayName() const;
  int ID() const { return id_; }
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection: this item changed (AllItems false) or every item did.
  void Changed(bool allItems);

 private:
  friend class TCollection;
  TCollection* collection_ = nullptr;
  int id_ = 0;
};

class TCollection : public TPersistent {
  VCL_CLASS(TCollection)
 public:
  using ItemFactory = std::function<TCollectionItem*(TCollection*)>;
  explicit TCollection(ItemFactory itemFactory);
  ~TCollection() override;
  int Count() const { return static_cast<int>(items_.size()); }
  // EListError "List index out of bounds (i)" outside the items.
  TCollectionItem* Items(int index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int index);
  void Delete(int index);
  void Clear();
  void BeginUpdate();
  void EndUpdate();
  void Assign(const TPersistent& source) override;

 protected:
  // The change hook: one item changed, or all (item none). Held back while updating.
  virtual void Update(TCollectionItem* item) { (void)item; }
  void Changed();

 private:
  friend class TCollectionItem;
  void InsertItem(TCollectionItem* item);
  void RemoveItem(TCollectionItem* item);
  void Notify(TCollectionItem* item);
  ItemFactory factory_;
  std::vector<TCollectionItem*> items_;
  int updateCount_ = 0;
  int nextId_ = 0;
  bool destroying_ = false;
};

}  // namespace vcl
