// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace zefo::engine {
namespace {

// The soname the development package links against.
constexpr const char* kSoname = "libSDL2-2.0.so.0";

// Looks up one symbol and stores it in the caller's function pointer, whose type is deduced from
// the argument, so the call sites need no casts. A missing symbol leaves the pointer null, and the
// false result ends the caller's chain of lookups.
template <typename Function>
bool Resolve(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

// SDL2 is the fallback, not a requirement: one line says what is then lost.
void LogMissing(const char* what) {
  std::fprintf(stderr,
               "zefo.playback: SDL2 cannot be used (%s); sound plays only through a PulseAudio server, "
               "and only files of 16-bit stereo at the output's rate\n",
               what);
}

bool Load(SdlLibrary& sdl) {
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror describes the latest failure of the dl functions and is cleared by reading it, so it
    // is read once, before any other such call.
    LogMissing(::dlerror());
    return false;
  }
  // Opened for the life of the process: its threads may run until the exit.
  const bool complete =
      Resolve(handle, "SDL_SetHint", sdl.SetHint) && Resolve(handle, "SDL_InitSubSystem", sdl.InitSubSystem) &&
      Resolve(handle, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
      Resolve(handle, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
      Resolve(handle, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
      Resolve(handle, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
      Resolve(handle, "SDL_GetCurrentAudioDriver", sdl.GetCurrentAudioDriver) &&
      Resolve(handle, "SDL_NewAudioStream", sdl.NewAudioStream) &&
      Resolve(handle, "SDL_FreeAudioStream", sdl.FreeAudioStream) &&
      Resolve(handle, "SDL_AudioStreamPut", sdl.AudioStreamPut) &&
      Resolve(handle, "SDL_AudioStreamGet", sdl.AudioStreamGet) &&
      Resolve(handle, "SDL_AudioStreamAvailable", sdl.AudioStreamAvailable) &&
      Resolve(handle, "SDL_AudioStreamFlush", sdl.AudioStreamFlush) &&
      Resolve(handle, "SDL_AudioStreamClear", sdl.AudioStreamClear);
  // The chain stops at the first missing name and leaves the later pointers null, so the table may
  // be used only when this returns true.
  if (!complete) LogMissing("libSDL2-2.0.so.0 lacks a function Zefo calls");
  return complete;
}

}  // namespace

const SdlLibrary* Sdl() {
  static SdlLibrary sdl;
  static bool loaded = false;
  static std::once_flag once;
  // Threads that arrive during the load wait here until it ends, so they see the finished table
  // and flag. A failed load also counts as done: it is not tried again, and later calls return
  // null without another message.
  std::call_once(once, [] { loaded = Load(sdl); });
  return loaded ? &sdl : nullptr;
}

}  // namespace zefo::engine
