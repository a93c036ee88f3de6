// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/decoder.h"
#include "engine/pcm_ring.h"
#include "engine/rate_converter.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zefo::engine {

// One opened file: its decoder and, once played, a decoder thread that fills a
// buffer of output frames (stereo, the device rate) which the output device's
// callback mixes. Positions are in the stream's own frames.
class Stream {
 public:
  Stream(std::unique_ptr<Decoder> decoder, std::uint32_t bufferMs);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  const PcmFormat& Format() const { return format_; }
  std::uint32_t ChannelType() const { return ctype_; }
  std::uint64_t LengthFrames();
  // What the sound system shows while the stream plays (UTF-8).
  std::string Title();
  void SetTitle(std::string title);

  // Starts playing from the first frame at `outputRate` on a device that
  // takes up to `deviceFrames` at a time; false when the sample format
  // cannot be converted.
  bool Play(std::uint32_t outputRate, std::size_t deviceFrames);
  // `playsOut`: what the device was given goes on playing (it cannot be
  // taken back), and the position stands where that ends.
  bool Pause(bool playsOut);
  bool Resume();
  // False beyond the end.
  bool SetPosition(std::uint64_t frame);
  // The frame being heard; the end once the stream has played out.
  std::uint64_t PositionFrames();
  bool IsPlaying();
  // Ends playback and the decoder thread at once.
  void Stop();
  // The device no longer plays on: what it was given counts as heard.
  void Settle();
  // The device dropped what it had not played: the stream goes back to the
  // frame being heard and plays on (or stays paused) from there.
  void TakeBack();

  // Called by the output's thread at `now`: adds up to `frames` frames to
  // `mix`, which the device plays after `ahead` frames it already holds, and
  // returns how many. Sets `ended` when the stream has just played out.
  std::size_t MixInto(std::int32_t* mix, std::size_t frames, std::chrono::steady_clock::time_point now,
                      std::size_t ahead, bool& ended);

 private:
  enum class State { Stopped, Playing, Paused, Ended };

  void StopThread();
  void DecodeLoop(std::unique_ptr<RateConverter> converter);
  std::uint64_t HeardFrameLocked() const;
  std::uint64_t HeardOutputFramesLocked() const;
  void FlushLocked(std::uint64_t frame);
  std::size_t RoomNeededLocked() const;

  std::unique_ptr<Decoder> decoder_;
  std::mutex decoderMutex_;  // guards decoder_ and knownLength_
  std::optional<std::uint64_t> knownLength_;  // set once the decoder ran to its end
  const PcmFormat format_;
  const std::uint32_t ctype_;
  const std::uint32_t bufferMs_;

  std::mutex titleMutex_;  // guards title_
  std::string title_;

  std::mutex controlMutex_;  // one Play or Stop at a time
  std::mutex mutex_;  // guards everything below
  std::condition_variable wakeDecoder_;
  std::condition_variable filled_;  // the decoder wrote while the callback waited
  bool mixerWaiting_ = false;
  State state_ = State::Stopped;
  std::uint32_t outputRate_ = 0;
  std::unique_ptr<PcmRing> ring_;
  std::uint64_t baseFrame_ = 0;       // stream frame of the first output frame since the last seek
  std::uint64_t consumedFrames_ = 0;  // output frames taken by the callback since then
  std::uint64_t settledFrames_ = 0;   // of those, the ones known to be heard
  std::chrono::steady_clock::time_point heardBy_;  // when the device will have played all it was given
  std::uint64_t endFrame_ = 0;        // valid when decodedAll_
  bool decodedAll_ = false;           // the ring holds the rest of the stream
  std::optional<std::uint64_t> pendingSeek_;
  std::uint64_t generation_ = 0;  // bumped by every flush; stale decoded data is dropped
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace zefo::engine
