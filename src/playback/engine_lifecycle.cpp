// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/engine_lifecycle.h"

#include "engine/bass.h"
#include "playback/transport.h"
#include "settings/conversions.h"
#include "settings/keys.h"
#include "settings/message_box.h"
#include "settings/registry.h"

namespace zefo {

int BufferLengthMs(int bufferPosition) {
  // Position 1 gives 500 ms and 10 gives 5000; 0 or 11 falls back to 4, which is 2000.
  const int b = bufferPosition >= 1 && bufferPosition <= 10 ? bufferPosition : 4;
  return b * 1000 / 2;
}

// Each failure returns before the next call, so nothing is started or configured without a version
// 2 engine and an open device.
bool StartEngine(void* window, int bufferPosition) {
  if (BASS_GetVersion() != 2) {
    ShowMessage({QStringLiteral("Библиотека BASS версия 2.0 не загружается"),
                 QStringLiteral("\"Zefo\" - Сбой запуска:"), MessageBoxSpec::Icon::None});
    return false;
  }
  if (!BASS_Init(1, 44100, 0, window, nullptr)) {
    ShowMessage({QStringLiteral("Не могу произвести инициализацию 16бит стерео устройства"),
                 QStringLiteral("Сбой инициализации:"), MessageBoxSpec::Icon::None});
    return false;
  }
  BASS_Start();
  BASS_SetConfig(BASS_CONFIG_BUFFER, static_cast<std::uint32_t>(BufferLengthMs(bufferPosition)));
  return true;
}

void RestoreVolumeSetting(Transport& transport) {
  transport.VolumeBar().SetPosition(StrToIntZ(ReadRegStr(RegKey, val::V)));
}

// RestoreSavedVolume puts back the level kept here, so this has to run before it.
void ReadSavedVolume(Transport& transport) { transport.SetSavedVolume(static_cast<int>(BASS_GetVolume())); }

void RestoreSavedVolume(Transport& transport) { transport.SetOutputVolume(transport.SavedVolume()); }

// The output halts first, so nothing sounds while the stream is freed, and the stream goes before
// the engine it plays on.
void ShutdownEngine(Transport& transport) {
  BASS_Stop();
  transport.FreeStream();
  BASS_Free();
}

}  // namespace zefo
