/*
 * Implements the object model that forms and controls build on. Each class has one ClassInfo
 * record chained to its parent's, and TPersistent::Assign dispatches through the source's
 * AssignTo. Components form an ownership tree with names unique within the owner.
 * Free-notification links are kept on both sides. A root component holds name tables for methods
 * and fields that a form reader fills. Collections hold items that join and leave through
 * TCollectionItem::SetCollection, and changes reach the Update hook only while no update is
 * pending and the collection is not being destroyed.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

#include "platform/vcl/TypeInfo.h"

namespace vcl {

const ClassInfo& TObject::StaticClassInfo() {
  static const ClassInfo info("TObject", nullptr);
  return info;
}

AnsiString TObject::ClassName() const { return GetClassInfo().Name(); }

bool TObject::InheritsFrom(const ClassInfo& info) const { return GetClassInfo().InheritsFrom(info); }

const ClassInfo& TPersistent::StaticClassInfo() {
  static const ClassInfo info("TPersistent", &TObject::StaticClassInfo());
  return info;
}

// The work is handed to the source's AssignTo, so a copy succeeds only when the source's class, or
// an override of Assign here, knows the target.
void TPersistent::Assign(const TPersistent& source) { source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent& dest) const {
  // For example, assigning a TComponent to a TCollection raises "Cannot assign a TComponent to a
  // TCollection".
  throw EConvertError(rtl::Format("Cannot assign a %s to a %s", ClassName().c_str(), dest.ClassName().c_str()));
}

// ---- TComponent

const ClassInfo& TComponent::StaticClassInfo() {
  // Name is never written to a description because its Stored test always answers false, and Tag
  // defaults to 0.
  static const ClassInfo info("TComponent", &TPersistent::StaticClassInfo(),
                              PropList<TComponent>().Str("Name", &TComponent::Name, &TComponent::SetName)
                                  .Stored([](TComponent&) { return false; })
                                  .Int("Tag", [](TComponent& c) { return c.Tag; },
                                       [](TComponent& c, int v) { c.Tag = v; }, 0)
                                  .Build());
  return info;
}

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  // This loop runs over a copy of the list, because a Notification override may remove links from
  // this list while the loop runs.
  for (TComponent* c : std::vector<TComponent*>(freeNotifies_)) {
    c->Notification(this, opRemove);
    // The reverse entry is dropped as well, so the partner never later notifies this freed object.
    std::erase(c->freeNotifies_, this);
  }
  freeNotifies_.clear();
  // Owned children are deleted while this component still has its owner, and only then does it
  // leave the owner's list.
  DestroyComponents();
  if (owner_) owner_->RemoveComponent(this);
}

// Children are deleted from the back. RemoveComponent runs first and sets the child's owner to
// null, so the child's destructor does not try to remove itself a second time.
void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* c = components_.back();
    RemoveComponent(c);
    delete c;
  }
}

// A valid identifier has an ASCII letter or underscore first, followed only by letters, digits and
// underscores: "Button1" passes and "1Button" fails.
static bool IsValidIdent(std::string_view s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(s[0])) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

void TComponent::SetName(const AnsiString& name) {
  // An unchanged name returns before any check. An empty name skips every check, so any number of
  // siblings may be unnamed.
  if (name == name_) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(rtl::Format("''%s'' is not a valid component name", name.c_str()));
  if (!name.empty() && owner_) {
    // The lookup ignores case, so "button1" clashes with a sibling "Button1". A rename of this
    // component that differs only in case is still allowed, because the match is the component
    // itself.
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this)
      throw EComponentError(rtl::Format("A component named %s already exists", name.c_str()));
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // An empty name never matches, so unnamed children cannot be found by name.
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (rtl::SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::SetDesigning(bool on) {
  if (on)
    state_ |= csDesigning;
  else
    state_ &= ~csDesigning;
  for (TComponent* c : components_) c->SetDesigning(on);
}

// Each link is recorded on both sides, so either side's destructor can break it. A repeated
// request is ignored, although only this side's list is checked for it.
void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
    freeNotifies_.push_back(component);
    component->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  std::erase(freeNotifies_, component);
  if (component) std::erase(component->freeNotifies_, this);
}

// The lookup uses exact case, unlike FindComponent, and the transparent comparator lets it search
// with a string_view without building an AnsiString.
const std::any* TComponent::FindMethod(std::string_view name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? nullptr : &it->second;
}

bool TComponent::SetField(const AnsiString& name, TComponent* component) {
  auto it = fields_.find(name);
  // The result is true when no field has that name; it is false only when the field's setter
  // rejects the component's type.
  return it == fields_.end() || it->second(component);
}

void TComponent::EndLoading() {
  // Both loading flags are cleared before Loaded, so an override of Loaded already sees
  // IsLoading() as false.
  state_ &= ~(csLoading | csReading);
  Loaded();
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove && component) {
    for (auto& [name, setter] : fields_) {
      // Every field named like the departing component is set to null.
      if (rtl::SameText(name, component->Name())) setter(nullptr);
    }
  }
  // The notice then goes down through every descendant, skipping only the departing component
  // itself.
  for (TComponent* c : components_)
    if (c != component) c->Notification(component, operation);
}

void TComponent::InsertComponent(TComponent* c) {
  components_.push_back(c);
  c->owner_ = this;
  // A child inserted into a designing owner becomes designing as well, together with its own
  // children.
  if (state_ & csDesigning) c->SetDesigning(true);
}

void TComponent::RemoveComponent(TComponent* c) {
  // The owner and its other descendants are told of the removal first; only then does c leave the
  // list.
  Notification(c, opRemove);
  std::erase(components_, c);
  c->owner_ = nullptr;
}

// ---- collections

const ClassInfo& TCollectionItem::StaticClassInfo() {
  static const ClassInfo info("TCollectionItem", &TPersistent::StaticClassInfo());
  return info;
}

// The item joins its collection through SetCollection, and InsertItem then sets collection_ and
// gives the item its ID.
TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

// The destructor leaves the collection, so deleting an item is enough to take it out of its list.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* collection) {
  if (collection == collection_) return;
  if (collection_) collection_->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!collection_) return -1;
  auto& items = collection_->items_;
  // The position is found by a linear search.
  return static_cast<int>(std::find(items.begin(), items.end(), this) - items.begin());
}

void TCollectionItem::SetIndex(int index) {
  const int current = Index();
  if (current < 0 || index == current || index < 0) return;
  auto& items = collection_->items_;
  // A negative index is ignored and one past the end is clamped to the last slot. For example,
  // with 3 items, SetIndex(7) on the item at index 0 moves it to index 2.
  if (index >= static_cast<int>(items.size())) index = static_cast<int>(items.size()) - 1;
  items.erase(items.begin() + current);
  items.insert(items.begin() + index, this);
  // A move reports a change of all items, not of this one item.
  Changed(true);
}

AnsiString TCollectionItem::DisplayName() const { return ClassName(); }

TPersistent* TCollectionItem::GetOwner() const { return collection_; }

void TCollectionItem::Changed(bool allItems) {
  if (collection_ && collection_->updateCount_ == 0) collection_->Notify(allItems ? nullptr : this);
}

const ClassInfo& TCollection::StaticClassInfo() {
  static const ClassInfo info("TCollection", &TPersistent::StaticClassInfo());
  return info;
}

TCollection::TCollection(ItemFactory itemFactory) : factory_(std::move(itemFactory)) {}

// The collection marks itself as destroying and holds one pending update. Clear's EndUpdate then
// brings the count down only to 1, and no Update runs while the items go.
TCollection::~TCollection() {
  destroying_ = true;
  updateCount_ = 1;
  Clear();
}

TCollectionItem* TCollection::Items(int index) const {
  // For example, Items(5) on a collection of 3 items raises "List index out of bounds (5)".
  if (index < 0 || index >= Count()) throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return items_[static_cast<std::size_t>(index)];
}

// The factory receives this collection, and an item built with it joins through TCollectionItem's
// constructor.
TCollectionItem* TCollection::Add() { return factory_(this); }

TCollectionItem* TCollection::Insert(int index) {
  TCollectionItem* item = Add();
  // Add places the new item last, and SetIndex then moves it to the requested position.
  item->SetIndex(index);
  return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  while (!items_.empty()) delete items_.back();
  EndUpdate();
}

void TCollection::BeginUpdate() { ++updateCount_; }

void TCollection::EndUpdate() {
  // A call of EndUpdate at a count of zero is ignored, and only the call that brings the count to
  // zero reports a change.
  if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
  if (updateCount_ == 0) Notify(nullptr);
}

void TCollection::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other) return TPersistent::Assign(source);
  if (other == this) return;  // a copy of itself would clear what it copies
  BeginUpdate();
  try {
    Clear();
    // Each copy is made by the new item's own Assign. The catch keeps BeginUpdate and EndUpdate
    // balanced if a copy throws.
    for (TCollectionItem* item : other->items_) Add()->Assign(*item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::InsertItem(TCollectionItem* item) {
  items_.push_back(item);
  item->collection_ = this;
  // IDs only grow within a collection, so an item that is removed and inserted again receives a
  // new ID.
  item->id_ = nextId_++;
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
  std::erase(items_, item);
  item->collection_ = nullptr;
  // No change is reported while the collection itself is being destroyed.
  if (!destroying_) Changed();
}

void TCollection::Notify(TCollectionItem* item) {
  if (!destroying_) Update(item);
}

}  // namespace vcl
