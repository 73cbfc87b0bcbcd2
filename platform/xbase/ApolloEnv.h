#pragma once
// TApolloEnv: the settings of the xBase engine as a whole. Creating it loads the engine
// library (see EngineLibrary.h); when that fails it raises EApolloLoadError, after which
// the program shows the error's text and ends.
#include <set>

#include "platform/rtl/Exceptions.h"
#include "platform/xbase/SdeApi.h"

namespace xbase {

inline constexpr const char* kApolloLoadFailure = "APOLLO: Unable to load required SDE50.DLL";

class EApolloLoadError : public rtl::Exception {
 public:
  EApolloLoadError() : rtl::Exception(kApolloLoadFailure) {}
};

enum TApplyToItem { atLocal };
using TApplyTo = std::set<TApplyToItem>;

class TApolloEnv {
 public:
  TApolloEnv();
  TApolloEnv(const TApolloEnv&) = delete;
  TApolloEnv& operator=(const TApolloEnv&) = delete;

  const TApplyTo& ApplyTo() const { return applyTo_; }
  void SetApplyTo(TApplyTo value) { applyTo_ = std::move(value); }

  // Records marked deleted are hidden (never visited or found) while this is on. Off at start.
  bool Deleted() const;
  void SetDeleted(bool value);
  // On: a seek that finds no equal key stands on the next higher key. Off at start.
  bool SoftSeek() const;
  void SetSoftSeek(bool value);

  const SdeApi& Api() const { return *api_; }

 private:
  const SdeApi* api_;
  TApplyTo applyTo_{atLocal};
};

}  // namespace xbase
