#pragma once
// Loading the engine library by name at run time.
//
// The library file is "libsde50.so". It is looked for, in this order: the file named by the
// environment variable ORV_SDE50 (when set, only there); beside the running program; the
// dynamic loader's own search (LD_LIBRARY_PATH and the system folders).
#include <string>

#include "platform/xbase/SdeApi.h"

namespace xbase {

inline constexpr const char* kEngineLibraryFile = "libsde50.so";
inline constexpr const char* kEngineLibraryVariable = "ORV_SDE50";

// The file that LoadEngineLibrary opens.
std::string EngineLibraryPath();

// The engine's calls, or nullptr when the library cannot be loaded or is not the engine.
// A library once loaded stays loaded for the life of the process.
const SdeApi* LoadEngineLibrary(const std::string& path);

// Raises the engine's last failure as the platform's error of that kind.
[[noreturn]] void RaiseEngineError(const SdeApi& api);

}  // namespace xbase
