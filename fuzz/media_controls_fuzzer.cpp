// SPDX-License-Identifier: GPL-3.0-or-later
// The media controls' arguments against the player's core: any run of
// commands, offsets, positions, track ids, volumes, loop states and URIs
// leaves the volume within 0..1, the position within the track, and the
// playlist replaced only by a URI that may be opened.

#include "fuzz_check.h"
#include "mpris/mpris_player.h"
#include "playback/player_core.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A mono 16-bit WAV of `samples` of silence at 8000 Hz.
QByteArray SilentWav(std::uint32_t samples) {
  QByteArray wav("RIFF");
  // RIFF sizes and fields are little-endian, so the bytes go out lowest first whatever the host's
  // order: 8000 (0x1F40) becomes 40 1F 00 00.
  const auto put32 = [&wav](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.append(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  const auto put16 = [&wav](std::uint16_t v) {
    wav.append(static_cast<char>(v & 0xff));
    wav.append(static_cast<char>(v >> 8));
  };
  // The RIFF size leaves out the first eight bytes of the file: 24000 samples give 48000 bytes of
  // data, a size field of 48036 and a file of 48044 bytes.
  put32(36 + samples * 2);
  wav.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  // Bytes per second, which must agree with the rate and the block size around it: 8000 frames of
  // 2 bytes.
  put32(16000);
  put16(2);
  put16(16);
  wav.append("data");
  put32(samples * 2);
  wav.append(QByteArray(static_cast<qsizetype>(samples) * 2, '\0'));
  return wav;
}

// Built once per process and kept for every input; `mpris` is made from the playlist and transport
// that `core` holds, so `core` must outlive it.
struct Player {
  std::unique_ptr<QCoreApplication> app;
  std::unique_ptr<zefo::PlayerCore> core;
  std::unique_ptr<zefo::MprisPlayer> mpris;
  // Encoded paths of the two WAV files, added afresh to the playlist for each input.
  QList<QByteArray> tracks;
  QByteArray other;
};

Player* player = nullptr;

// Reads a command's arguments off the fuzzer's bytes. Past the end Byte() gives 0, so a command
// cut short still gets complete numbers.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // First byte highest, missing bytes zero: a lone 0x80 left in the input gives the smallest
  // 64-bit value.
  std::int64_t Int64() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | Byte();
    return static_cast<std::int64_t>(v);
  }
  // The bits are copied, not converted, so NaN, infinities and negative volumes can all come up.
  double Double() {
    const std::int64_t bits = Int64();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  QString Text() {
    const std::size_t n = std::min<std::size_t>(Byte(), size_ - std::min(at_, size_));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(n));
    at_ += n;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The same volume is seen on two scales, 0..1 and 0..100. A NaN fails the first check, since every
// comparison with it is false.
void CheckState(const zefo::MprisPlayer& mpris, const zefo::Transport& transport) {
  const double volume = mpris.Volume();
  ZEFO_FUZZ_CHECK(volume >= 0.0 && volume <= 1.0);
  ZEFO_FUZZ_CHECK(transport.Volume() >= 0 && transport.Volume() <= 100);
  ZEFO_FUZZ_CHECK(mpris.Position() >= 0);
  ZEFO_FUZZ_CHECK(transport.Position() >= 0 && transport.Position() <= transport.Length());
}

}  // namespace

// libFuzzer calls this once, before any input. The environment is set first because the audio
// libraries read it when they start.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("PULSE_SERVER", "unix:/nonexistent", 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  player = new Player;
  player->app = std::make_unique<QCoreApplication>(*argc, *argv);
  player->core = std::make_unique<zefo::PlayerCore>();
  ZEFO_FUZZ_CHECK(player->core->StartEngine(nullptr, 1));
  // With the timer stopped, the input itself chooses when to tick, through command 13.
  player->core->Playback().PositionTimer().stop();
  player->mpris = std::make_unique<zefo::MprisPlayer>(player->core->Playback(), player->core->Playlist(),
                                                       zefo::MprisPlayer::Hooks{});
  // The process id keeps fuzzers running side by side out of each other's folders.
  const QString dir = QDir::tempPath() + QStringLiteral("/zefo-fuzz-media-controls-%1").arg(QCoreApplication::applicationPid());
  QDir().mkpath(dir);
  // Static so that the exit handler, which can capture nothing, may name it; made before the
  // handler is registered, it is destroyed only after the handler has run.
  static const std::string made = dir.toStdString();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
  });
  for (const char* name : {"a.wav", "b.wav"}) {
    QFile file(dir + u'/' + QLatin1String(name));
    // Three seconds of sound. The file is closed, and so flushed, as each turn of the loop ends.
    ZEFO_FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(SilentWav(8000 * 3)) > 0);
    player->tracks.append(QFile::encodeName(file.fileName()));
  }
  QFile text(dir + QStringLiteral("/notes.txt"));
  ZEFO_FUZZ_CHECK(text.open(QIODevice::WriteOnly) && text.write("not audio\n") > 0);
  player->other = QFile::encodeName(text.fileName());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zefo::PlaylistModel& playlist = player->core->Playlist();
  zefo::Transport& transport = player->core->Playback();
  zefo::MprisPlayer& mpris = *player->mpris;
  // The player outlives each input, so every run starts by stopping it and rebuilding the
  // two-track list with the first track selected.
  transport.Stop();
  playlist.Clear();
  for (const QByteArray& track : player->tracks) playlist.AddEntry(track);
  playlist.Select(0);

  Input in(data, size);
  // The cap of 32 commands bounds the time a long input can take.
  for (int step = 0; step < 32 && !in.Empty(); ++step) {
    const QList<QByteArray> before = playlist.Paths();
    // The remainder picks the command: a byte of 20 gives 6, a seek, and the next eight bytes are
    // its offset.
    switch (in.Byte() % 14) {
      case 0: mpris.Play(); break;
      case 1: mpris.Pause(); break;
      case 2: mpris.PlayPause(); break;
      case 3: mpris.Stop(); break;
      case 4: mpris.Next(); break;
      case 5: mpris.Previous(); break;
      case 6: mpris.Seek(in.Int64()); break;
      case 7: {
        // The low bit chooses between the current track's id and a fixed one that need not match
        // it.
        const bool current = (in.Byte() & 1) != 0;
        const QDBusObjectPath track = current ? mpris.TrackId() : QDBusObjectPath(QStringLiteral("/zefo/track/7"));
        mpris.SetPosition(track, in.Int64());
        break;
      }
      case 8: mpris.SetVolume(in.Double()); break;
      case 9: mpris.SetLoopStatus(in.Text()); break;
      case 10: mpris.SetShuffle((in.Byte() & 1) != 0); break;
      case 11: {
        const QString uri = in.Text();
        mpris.OpenUri(uri);
        // Checked one way only: a URI that may be opened can still leave the list as it was, for
        // instance when it names no file.
        if (!zefo::MprisPlayer::CanOpenUri(uri)) ZEFO_FUZZ_CHECK(playlist.Paths() == before);
        break;
      }
      case 12: {
        // A file that is no audio is refused whatever its URI looks like.
        const QString uri = QStringLiteral("file://") + QFile::decodeName(player->other);
        mpris.OpenUri(uri);
        ZEFO_FUZZ_CHECK(playlist.Paths() == before);
        break;
      }
      case 13: transport.Tick(); break;
    }
    // Checked after each command, so a failure points at the step that caused it.
    CheckState(mpris, transport);
  }
  return 0;
}
