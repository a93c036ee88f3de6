// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// SDL2, opened the first time something needs it: the SDL output, and a
// rate converter that changes the sample format. On a PulseAudio server a
// player that plays files in the output's own format never maps SDL nor the
// display, input and sound libraries SDL brings with it.

#include <SDL.h>

namespace zefo::engine {

struct SdlLibrary {
  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver = nullptr;
  decltype(&SDL_NewAudioStream) NewAudioStream = nullptr;
  decltype(&SDL_FreeAudioStream) FreeAudioStream = nullptr;
  decltype(&SDL_AudioStreamPut) AudioStreamPut = nullptr;
  decltype(&SDL_AudioStreamGet) AudioStreamGet = nullptr;
  decltype(&SDL_AudioStreamAvailable) AudioStreamAvailable = nullptr;
  decltype(&SDL_AudioStreamFlush) AudioStreamFlush = nullptr;
  decltype(&SDL_AudioStreamClear) AudioStreamClear = nullptr;
};

// The library, opened on the first call from any thread; null when it
// cannot be opened or lacks one of these functions.
const SdlLibrary* Sdl();

}  // namespace zefo::engine
