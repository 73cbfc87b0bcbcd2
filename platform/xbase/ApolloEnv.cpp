/*
 * Holds the engine's call table, loaded once in the constructor, and forwards the hide-deleted and
 * soft-seek settings to the engine's own global switches.
 */
#include "platform/xbase/ApolloEnv.h"

#include "platform/xbase/EngineLibrary.h"

namespace xbase {

TApolloEnv::TApolloEnv() : api_(LoadEngineLibrary(EngineLibraryPath())) {
  // A null table means the library was missing, lacked the entry point or had another version.
  if (!api_) throw EApolloLoadError();
}

bool TApolloEnv::Deleted() const { return api_->HideDeleted() != 0; }
void TApolloEnv::SetDeleted(bool value) { api_->SetHideDeleted(value); }
bool TApolloEnv::SoftSeek() const { return api_->SoftSeek() != 0; }
void TApolloEnv::SetSoftSeek(bool value) { api_->SetSoftSeek(value); }

}  // namespace xbase
