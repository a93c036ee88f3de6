/*
 * Loads libsndfile at run time and hands out one shared table of its functions. Sndfile() runs the
 * load once under call_once and keeps the result, including a null one, so a failure is not tried
 * again.
 */
#include "sndfile_library.h"

#include <dlfcn.h>

#include <mutex>

namespace zefo::engine {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const SndfileLibrary* Load() {
  // Stays loaded until the process exits.
  void* library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static SndfileLibrary table{};
  if (!Resolve(library, "sf_open_virtual", table.open_virtual) || !Resolve(library, "sf_close", table.close) ||
      !Resolve(library, "sf_command", table.command) || !Resolve(library, "sf_readf_short", table.readf_short) ||
      !Resolve(library, "sf_seek", table.seek)) {
    // Pointers already resolved dangle after this, but the table is returned only when complete.
    dlclose(library);
    return nullptr;
  }
  return &table;
}

}  // namespace

const SndfileLibrary* Sndfile() {
  static std::once_flag once;
  static const SndfileLibrary* loaded = nullptr;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace zefo::engine
