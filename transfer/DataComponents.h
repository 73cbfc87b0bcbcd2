#pragma once
// The data components of the transfer window as components of its form description: each is
// the platform's xBase or database component, owned and named by the window, with the
// settings its description stores.
#include "platform/db/DAODatabase.h"
#include "platform/db/DAOTable.h"
#include "platform/vcl/Classes.h"
#include "platform/xbase/ApolloEnv.h"
#include "platform/xbase/ApolloTable.h"

// Engine-wide xBase settings; creating it loads the engine library.
class TApolloEnvComponent : public vcl::TComponent, public xbase::TApolloEnv {
  VCL_CLASS(TApolloEnvComponent)
 public:
  explicit TApolloEnvComponent(vcl::TComponent* owner) : vcl::TComponent(owner) {}
  unsigned ApplyToSet() const;
  void SetApplyToSet(unsigned set);
};

namespace transfer_detail {
// The engine settings a table reads through; held before the table is built on them.
struct ApolloEnvHolder {
  xbase::TApolloEnv env;
};
}  // namespace transfer_detail

class TApolloTableComponent : public vcl::TComponent,
                              private transfer_detail::ApolloEnvHolder,
                              public xbase::TApolloTable {
  VCL_CLASS(TApolloTableComponent)
 public:
  explicit TApolloTableComponent(vcl::TComponent* owner)
      : vcl::TComponent(owner), xbase::TApolloTable(env) {}
};

// Connected is kept until the description is read, then applied.
class TDAODatabaseComponent : public vcl::TComponent, public db::TDAODatabase {
  VCL_CLASS(TDAODatabaseComponent)
 public:
  explicit TDAODatabaseComponent(vcl::TComponent* owner) : vcl::TComponent(owner) {}
  bool StoredConnected() const { return IsLoading() ? connectWhenLoaded_ : Connected(); }
  void SetStoredConnected(bool connected);

 protected:
  void Loaded() override;

 private:
  bool connectWhenLoaded_ = false;
};

class TDAOTableComponent : public vcl::TComponent, public db::TDAOTable {
  VCL_CLASS(TDAOTableComponent)
 public:
  explicit TDAOTableComponent(vcl::TComponent* owner) : vcl::TComponent(owner) {}
  TDAODatabaseComponent* DatabaseComponent() const { return database_; }
  void SetDatabaseComponent(TDAODatabaseComponent* database);

 protected:
  void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

 private:
  TDAODatabaseComponent* database_ = nullptr;
};

// Makes the data components known to the form description reader.
void RegisterDataComponents();
