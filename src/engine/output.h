// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the engine plays through: an output device that pulls 16-bit stereo
// frames at one rate from the engine's Mixer on a thread of its own. Two
// kinds exist: PulseOutput, a PulseAudio server's own stream (PulseAudio, or
// PipeWire's PulseAudio service), and SdlOutput for everything else.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zefo::engine {

class Mixer;

class Output {
 public:
  virtual ~Output() = default;

  // Connects to the sound system for devices at `rate`; false when it
  // cannot. End closes the device and lets the sound system go.
  virtual bool Begin(std::uint32_t rate) = 0;
  virtual void End() = 0;
  std::uint32_t Rate() const { return rate_; }

  // The most frames the device asks for at once; a stream keeps at least
  // that much decoded ahead.
  virtual std::size_t RequestFrames() const = 0;

  // Opens the default output device, halted; false when none can be opened.
  virtual bool Open() = 0;
  virtual bool IsOpen() const = 0;
  // Halts the device and gives it up. When closing it takes a while (SDL
  // lets a device drain), the returned function finishes it and the caller
  // runs it off its locks; otherwise it is empty.
  virtual std::function<void()> Release() = 0;

  // Starts or halts the device; Start also asks the mixer for sound at once.
  virtual bool Start() = 0;
  virtual bool Stop() = 0;

  // True when the device can drop what it holds and has not played, so that
  // pause, seek and stop are heard at once; else what it holds plays out.
  virtual bool TakesBack() const = 0;
  // Drops what the device holds and has not played; the mixer's streams
  // take that back (Mixer::TakeBack). Nothing for a device that cannot.
  virtual void TakeBack() = 0;
  // How long the device takes to play what it holds before a new buffer.
  virtual std::chrono::nanoseconds AheadTime() const = 0;

  // False while the sound system that the output plays through is gone (a
  // sound server that ended): the output then looks for one, and is
  // reachable again once one answers.
  virtual bool Reachable() const { return true; }
  // Called on the output's own thread, with none of the engine's locks held,
  // when Reachable changed or the device broke; it must not call the output.
  void SetChangeNotice(std::function<void()> notice) { changeNotice_ = std::move(notice); }

  // Zefo's own output volume, 0..100.
  virtual void SetVolume(std::uint32_t volume) = 0;
  // The name the sound system shows for what plays (UTF-8).
  virtual void SetTitle(const std::string& title) = 0;

 protected:
  void NoticeChange() const {
    if (changeNotice_) changeNotice_();
  }

  std::uint32_t rate_ = 0;

 private:
  std::function<void()> changeNotice_;
};

// The application's name and icon as sound systems show them.
inline constexpr const char* kApplicationName = "Zefo";
inline constexpr const char* kApplicationIcon = "zefo";

// What the sound system shows for `title`: the application's name while the
// stream has no title of its own.
inline const char* ShownTitle(const std::string& title) { return title.empty() ? kApplicationName : title.c_str(); }

std::unique_ptr<Output> MakePulseOutput(Mixer& mixer);
std::unique_ptr<Output> MakeSdlOutput(Mixer& mixer);

}  // namespace zefo::engine
