/*
 * Describes each data component's stored properties to the form description reader through a
 * static ClassInfo built on first use. It also adapts values that the platform classes keep in
 * other shapes: the ApplyTo set becomes a bit mask, Connected is held back until loading ends, and
 * a table's Database reference is cleared when that database component goes away.
 */
#include "transfer/DataComponents.h"

#include "platform/vcl/TypeInfo.h"

using vcl::PropList;

namespace {
// Each list names a single value, so ApplyTo has only bit 0 (atLocal) and TableType has only value
// 0.
const vcl::EnumNames kApplyToNames{{"atLocal"}};
const vcl::EnumNames kTableTypeNames{{"ttSXNTX"}};
}  // namespace

const vcl::ClassInfo& TApolloEnvComponent::StaticClassInfo() {
  using C = TApolloEnvComponent;
  static const vcl::ClassInfo info(
      "TApolloEnv", &vcl::TComponent::StaticClassInfo(),
      PropList<C>()
          .Set("ApplyTo", kApplyToNames, &C::ApplyToSet, &C::SetApplyToSet, 1)
          .Bool("Deleted", [](C& c) { return c.Deleted(); }, [](C& c, bool v) { c.SetDeleted(v); }, false)
          .Bool("SoftSeek", [](C& c) { return c.SoftSeek(); }, [](C& c, bool v) { c.SetSoftSeek(v); }, false)
          .Build());
  return info;
}

// Other members of the set are not reflected in the mask.
unsigned TApolloEnvComponent::ApplyToSet() const { return ApplyTo().count(xbase::atLocal) ? 1u : 0u; }

void TApolloEnvComponent::SetApplyToSet(unsigned set) {
  xbase::TApplyTo items;
  // Bits other than bit 0 are ignored: a mask of 3 gives just {atLocal}.
  if (set & 1u) items.insert(xbase::atLocal);
  SetApplyTo(items);
}

const vcl::ClassInfo& TApolloTableComponent::StaticClassInfo() {
  using C = TApolloTableComponent;
  static const vcl::ClassInfo info(
      "TApolloTable", &vcl::TComponent::StaticClassInfo(),
      PropList<C>()
          .Str("DatabaseName", [](C& c) { return c.DatabaseName(); },
               [](C& c, const rtl::AnsiString& v) { c.SetDatabaseName(v); })
          .Str("IndexName", [](C& c) { return c.IndexName(); }, [](C& c, const rtl::AnsiString& v) { c.SetIndexName(v); })
          .Str("TableName", [](C& c) { return c.TableName(); }, [](C& c, const rtl::AnsiString& v) { c.SetTableName(v); })
          .Enum("TableType", kTableTypeNames, [](C& c) { return static_cast<int>(c.TableType()); },
                [](C& c, int v) { c.SetTableType(static_cast<xbase::TTableType>(v)); }, 0)
          .Build());
  return info;
}

const vcl::ClassInfo& TDAODatabaseComponent::StaticClassInfo() {
  using C = TDAODatabaseComponent;
  static const vcl::ClassInfo info(
      "TDAODatabase", &vcl::TComponent::StaticClassInfo(),
      PropList<C>()
          .Bool("Connected", &C::StoredConnected, &C::SetStoredConnected, false)
          .Str("DatabaseName", [](C& c) { return c.DatabaseName(); },
               [](C& c, const rtl::AnsiString& v) { c.SetDatabaseName(v); })
          .Bool("Exclusive", [](C& c) { return c.Exclusive(); }, [](C& c, bool v) { c.SetExclusive(v); }, false)
          .Bool("ReadOnly", [](C& c) { return c.ReadOnly(); }, [](C& c, bool v) { c.SetReadOnly(v); }, false)
          .Build());
  return info;
}

void TDAODatabaseComponent::SetStoredConnected(bool connected) {
  // Holding the connect back while loading lets it use DatabaseName, Exclusive and ReadOnly,
  // whatever order the description sets them in.
  if (IsLoading())
    connectWhenLoaded_ = connected;
  else
    SetConnected(connected);
}

void TDAODatabaseComponent::Loaded() {
  vcl::TComponent::Loaded();
  if (connectWhenLoaded_) {
    // The flag is cleared before connecting, so a connect that fails does not leave a pending one
    // behind.
    connectWhenLoaded_ = false;
    SetConnected(true);
  }
}

const vcl::ClassInfo& TDAOTableComponent::StaticClassInfo() {
  using C = TDAOTableComponent;
  static const vcl::ClassInfo info(
      "TDAOTable", &vcl::TComponent::StaticClassInfo(),
      PropList<C>()
          .Ref<TDAODatabaseComponent>("Database", &C::DatabaseComponent, &C::SetDatabaseComponent)
          .Str("IndexName", [](C& c) { return c.IndexName(); }, [](C& c, const rtl::AnsiString& v) { c.SetIndexName(v); })
          .Str("TableName", [](C& c) { return c.TableName(); }, [](C& c, const rtl::AnsiString& v) { c.SetTableName(v); })
          .Build());
  return info;
}

void TDAOTableComponent::SetDatabaseComponent(TDAODatabaseComponent* database) {
  // Notifications move from the old database component to the new one, so Notification below can
  // null database_ if the current one is freed.
  if (database_) RemoveFreeNotification(database_);
  database_ = database;
  if (database_) FreeNotification(database_);
  SetDatabase(database);
}

void TDAOTableComponent::Notification(vcl::TComponent* component, vcl::TOperation operation) {
  vcl::TComponent::Notification(component, operation);
  if (operation == vcl::opRemove && component == database_) database_ = nullptr;
}

void RegisterDataComponents() {
  // The static's initializer runs only once, so repeated calls register the classes only once.
  static const bool done = [] {
    vcl::RegisterClass<TApolloEnvComponent>();
    vcl::RegisterClass<TApolloTableComponent>();
    vcl::RegisterClass<TDAODatabaseComponent>();
    vcl::RegisterClass<TDAOTableComponent>();
    return true;
  }();
  (void)done;
}
