// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport_harness.h"

#include "settings/keys.h"
#include "settings/registry.h"

#include <cstdlib>
#include <string>

namespace zefo::test {
namespace {

// Tests starting the engine, passing the volume between the setting, the bar and the output, and
// shutting down. The first test does without the harness, whose constructor expects a successful
// start, and names an audio driver that does not exist. The others run on the harness with its
// engine already started.
TEST(EngineStart, NoDeviceShowsTheBoxAndFails) {
  // Copied into a string, because a later setenv may invalidate the pointer that getenv returned.
  const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
  ::setenv("SDL_AUDIODRIVER", "zefo-no-such-driver", 1);
  QList<MessageBoxSpec> boxes;
  const MessagePresenter previous = SetMessagePresenter([&](const MessageBoxSpec& box) { boxes.append(box); });

  EXPECT_FALSE(StartEngine(nullptr, 4));

  // Put back before the first ASSERT, which leaves the function when it fails; the presenter
  // refers to the local list of boxes.
  SetMessagePresenter(previous);
  ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Не могу произвести инициализацию 16бит стерео устройства"));
  EXPECT_EQ(boxes[0].caption, QStringLiteral("Сбой инициализации:"));
  BASS_Free();
}

using EngineLifecycle = TransportTest;

TEST_F(EngineLifecycle, StartsWithoutABox) {
  EXPECT_TRUE(boxes_.isEmpty());
  EXPECT_NE(BASS_GetVolume(), static_cast<std::uint32_t>(-1));
}

TEST_F(EngineLifecycle, VolumeSettingThenSavedVolumeThenRestoredAtExit) {
  struct Case {
    const char* v;
    int bar;
    std::uint32_t volume;
  };
  // "30" gives 100 - 30 = 70, and "250" is limited to 100, which is silence. "junk" and "0" leave
  // the bar at 0 and the output at the 55 set beforehand, not at 100.
  for (const Case& c : {Case{"30", 30, 70}, Case{"250", 100, 0}, Case{"junk", 0, 55}, Case{"0", 0, 55}}) {
    SCOPED_TRACE(c.v);
    transport_.VolumeBar().SetPosition(0);
    // This has to follow the line above, since moving the bar sets the output too and would
    // overwrite the 55.
    BASS_SetVolume(55);
    ASSERT_TRUE(MakeRegKey(RegKey));
    ASSERT_TRUE(WriteRegStr(RegKey, val::V, QString::fromLatin1(c.v)));

    RestoreVolumeSetting(transport_);
    EXPECT_EQ(transport_.VolumeBar().Position(), c.bar);
    EXPECT_EQ(BASS_GetVolume(), c.volume);

    ReadSavedVolume(transport_);
    EXPECT_EQ(transport_.SavedVolume(), static_cast<int>(c.volume));
    // A value none of the rows expects, so the restore has to change it to pass.
    BASS_SetVolume(3);
    RestoreSavedVolume(transport_);
    EXPECT_EQ(BASS_GetVolume(), c.volume);
  }
}

TEST_F(EngineLifecycle, ShutdownFreesTheCurrentStream) {
  AddEntries({MakeTone("a.wav", 1)});
  transport_.PlaySelected();
  // The handle is kept so that this very stream can be probed after the shutdown.
  const HSTREAM chan = transport_.Stream();
  ASSERT_TRUE(IsLive(chan));
  ShutdownEngine(transport_);
  EXPECT_FALSE(IsLive(chan));
  EXPECT_TRUE(StartEngine(nullptr, 4));  // the harness shuts it down once more
}

}  // namespace
}  // namespace zefo::test
