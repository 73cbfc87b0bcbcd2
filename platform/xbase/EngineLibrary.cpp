/*
 * Finds and loads the engine's shared library at run time and maps its failures onto the
 * platform's exceptions. EngineLibraryPath picks the file, LoadEngineLibrary opens it and checks
 * the call table it returns, and RaiseEngineError reads that table's last error.
 */
#include "platform/xbase/EngineLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/rtl/Exceptions.h"

namespace xbase {

std::string EngineLibraryPath() {
  // A non-empty variable is answered as it stands, even when no such file exists.
  if (const char* env = std::getenv(kEngineLibraryVariable); env && *env) return env;
  char self[PATH_MAX];
  // readlink does not end the text with a NUL, so one byte is kept spare and the length n builds
  // the string.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    const auto beside = std::filesystem::path(std::string(self, static_cast<std::size_t>(n))).parent_path() /
                        kEngineLibraryFile;
    std::error_code ec;
    // The error_code overload keeps a failing check from throwing; a missing file falls through.
    if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
  }
  // A bare name makes dlopen search the loader's own paths.
  return kEngineLibraryFile;
}

const SdeApi* LoadEngineLibrary(const std::string& path) {
  // RTLD_NOW resolves every symbol at once, so a broken library fails here rather than at a later
  // call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto entry = reinterpret_cast<SdeGetApiFunction>(::dlsym(handle, SDE_ENTRY_POINT));
  const SdeApi* api = entry ? entry() : nullptr;
  // A table of another version is refused and the library closed again; a good library is never
  // closed.
  if (!api || api->version != SDE_API_VERSION) {
    ::dlclose(handle);
    return nullptr;
  }
  return api;
}

void RaiseEngineError(const SdeApi& api) {
  int kind = 0, ioCode = 0;
  rtl::AnsiString text = api.LastError(&kind, &ioCode);
  // Engine I/O errors keep their I/O code; unknown kinds become database errors.
  switch (kind) {
    case SDE_INOUT_ERROR: throw rtl::EInOutError(text, ioCode);
    case SDE_CONVERT_ERROR: throw rtl::EConvertError(text);
    default: throw rtl::EDatabaseError(text);
  }
}

}  // namespace xbase
