// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stream.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zefo::engine {
namespace {

constexpr std::size_t kOutputFramesPerStep = 2048;
constexpr std::size_t kConverterSlack = 512;
constexpr std::uint32_t kMinBufferMs = 100;
// How long the callback waits for a decoder that has not yet filled a device
// buffer (just after a start or a seek) rather than play a fragment and a gap.
constexpr std::chrono::milliseconds kFillWait{20};

}  // namespace

Stream::Stream(std::unique_ptr<Decoder> decoder, std::uint32_t bufferMs)
    : decoder_(std::move(decoder)),
      format_(decoder_->Format()),
      ctype_(decoder_->ChannelType()),
      bufferMs_(std::max(bufferMs, kMinBufferMs)) {}

Stream::~Stream() { Stop(); }

std::uint64_t Stream::LengthFrames() {
  std::lock_guard lock(decoderMutex_);
  return knownLength_ ? *knownLength_ : decoder_->LengthFrames();
}

std::string Stream::Title() {
  std::lock_guard lock(titleMutex_);
  return title_;
}

void Stream::SetTitle(std::string title) {
  std::lock_guard lock(titleMutex_);
  title_ = std::move(title);
}

std::size_t Stream::RoomNeededLocked() const {
  // The output of one decoding step, whatever the rate ratio.
  return kOutputFramesPerStep + kConverterSlack;
}

void Stream::FlushLocked(std::uint64_t frame) {
  ++generation_;
  pendingSeek_ = frame;
  if (ring_) ring_->Clear();
  baseFrame_ = frame;
  consumedFrames_ = 0;
  settledFrames_ = 0;
  decodedAll_ = false;
  wakeDecoder_.notify_one();
}

bool Stream::Play(std::uint32_t outputRate, std::size_t deviceFrames) {
  std::lock_guard control(controlMutex_);
  if (outputRate == 0) return false;
  std::unique_lock lock(mutex_);
  if (!thread_.joinable() || outputRate != outputRate_) {
    lock.unlock();
    StopThread();
    auto converter = RateConverter::Create(format_, outputRate);
    if (!converter) return false;
    lock.lock();
    outputRate_ = outputRate;
    const std::size_t buffered = std::size_t{bufferMs_} * outputRate / 1000;
    ring_ = std::make_unique<PcmRing>(std::max(buffered, deviceFrames + 2 * RoomNeededLocked()));
    quit_ = false;
    thread_ = std::thread(&Stream::DecodeLoop, this, std::move(converter));
  }
  // A stream that was not playing has nothing on the device.
  if (state_ == State::Stopped) heardBy_ = {};
  FlushLocked(0);
  state_ = State::Playing;
  return true;
}

bool Stream::Pause(bool playsOut) {
  std::lock_guard lock(mutex_);
  // A stream that has handed its last frames to the device still sounds
  // until they are heard, and pauses like one that plays.
  const bool sounding = state_ == State::Ended && HeardOutputFramesLocked() < consumedFrames_;
  if (state_ != State::Playing && !sounding) return false;
  state_ = State::Paused;
  if (playsOut) settledFrames_ = consumedFrames_;
  return true;
}

bool Stream::Resume() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Paused) return false;
  state_ = State::Playing;
  return true;
}

bool Stream::SetPosition(std::uint64_t frame) {
  if (frame > LengthFrames()) return false;
  std::lock_guard lock(mutex_);
  if (state_ == State::Stopped) {
    baseFrame_ = frame;
    consumedFrames_ = 0;
    settledFrames_ = 0;
    return true;
  }
  FlushLocked(frame);
  // A stream that played out plays again from the new position.
  if (state_ == State::Ended) state_ = State::Playing;
  return true;
}

std::uint64_t Stream::HeardOutputFramesLocked() const {
  std::uint64_t unheard = 0;
  const auto now = std::chrono::steady_clock::now();
  if (heardBy_ > now) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(heardBy_ - now).count();
    unheard = static_cast<std::uint64_t>(ns) * outputRate_ / 1'000'000'000;
  }
  return consumedFrames_ - std::min(unheard, consumedFrames_ - settledFrames_);
}

std::uint64_t Stream::HeardFrameLocked() const {
  if (outputRate_ == 0) return baseFrame_;
  const std::uint64_t heard = HeardOutputFramesLocked();
  if (state_ == State::Ended && heard == consumedFrames_) return endFrame_;
  std::uint64_t frame = baseFrame_ + heard * format_.rate / outputRate_;
  if (decodedAll_) frame = std::min(frame, endFrame_);
  return frame;
}

std::uint64_t Stream::PositionFrames() {
  std::lock_guard lock(mutex_);
  return HeardFrameLocked();
}

bool Stream::IsPlaying() {
  std::lock_guard lock(mutex_);
  return state_ == State::Playing;
}

void Stream::Stop() {
  std::lock_guard control(controlMutex_);
  StopThread();
}

void Stream::StopThread() {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Stopped) {
      baseFrame_ = HeardFrameLocked();
      consumedFrames_ = 0;
      settledFrames_ = 0;
    }
    state_ = State::Stopped;
    quit_ = true;
    wakeDecoder_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void Stream::Settle() {
  std::lock_guard lock(mutex_);
  settledFrames_ = consumedFrames_;
}

void Stream::TakeBack() {
  std::lock_guard lock(mutex_);
  if (state_ != State::Stopped && outputRate_ != 0 && HeardOutputFramesLocked() < consumedFrames_) {
    FlushLocked(HeardFrameLocked());
    // What had played out for the mixer but not yet for the ear plays again.
    if (state_ == State::Ended) state_ = State::Playing;
  }
  // The device holds nothing of this stream any more.
  heardBy_ = std::min(heardBy_, std::chrono::steady_clock::now());
}

std::size_t Stream::MixInto(std::int32_t* mix, std::size_t frames, std::chrono::steady_clock::time_point now,
                            std::size_t ahead, bool& ended) {
  std::unique_lock lock(mutex_);
  if (state_ != State::Playing) return 0;
  const std::size_t room = RoomNeededLocked();
  // Waits for as much as was asked for, or for a ring as full as it gets.
  const auto enough = [&] { return decodedAll_ || ring_->Available() >= frames || ring_->Free() < room; };
  if (!enough()) {
    mixerWaiting_ = true;
    filled_.wait_for(lock, kFillWait, [&] { return state_ != State::Playing || enough(); });
    mixerWaiting_ = false;
    if (state_ != State::Playing) return 0;
  }
  const bool decoderWasWaiting = ring_->Free() < room;
  const std::size_t got = ring_->MixInto(mix, frames);
  consumedFrames_ += got;
  // The device's report of what it holds ahead can fall short (PulseAudio's,
  // right after a flush, while the sink renders ahead), but nothing it was
  // given plays faster than in real time: what was handed over before still
  // has to be heard first.
  const auto playTime = [&](std::size_t count) {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(count * 1'000'000'000ULL / outputRate_));
  };
  heardBy_ = std::max(now + playTime(ahead + got), std::max(heardBy_, now) + playTime(got));
  if (got < frames && decodedAll_ && ring_->Available() == 0) {
    state_ = State::Ended;
    ended = true;
  }
  if (decoderWasWaiting && ring_->Free() >= room) wakeDecoder_.notify_one();
  return got;
}

void Stream::DecodeLoop(std::unique_ptr<RateConverter> converter) {
  const std::size_t inputFrames =
      std::max<std::size_t>(64, kOutputFramesPerStep * format_.rate / outputRate_);
  std::vector<unsigned char> input(inputFrames * format_.FrameBytes());
  std::vector<std::int16_t> output;
  std::uint64_t decoderFrame = 0;

  std::unique_lock lock(mutex_);
  const std::size_t room = RoomNeededLocked();
  for (;;) {
    wakeDecoder_.wait(lock, [&] { return quit_ || pendingSeek_ || (!decodedAll_ && ring_->Free() >= room); });
    if (quit_) return;
    const std::uint64_t generation = generation_;
    const std::optional<std::uint64_t> seek = std::exchange(pendingSeek_, std::nullopt);
    lock.unlock();

    bool atEnd = false;
    std::size_t got = 0;
    {
      std::lock_guard decoderLock(decoderMutex_);
      if (seek) {
        converter->Clear();
        decoderFrame = *seek;
        atEnd = !decoder_->Seek(*seek);
      }
      if (!atEnd) {
        got = decoder_->Read(input.data(), inputFrames);
        decoderFrame += got;
        if (got == 0) {
          atEnd = true;
          knownLength_ = decoderFrame;
        }
      }
    }
    if (got > 0) {
      converter->Put(input.data(), got);
    } else {
      converter->Flush();
    }
    converter->Take(output);

    lock.lock();
    if (generation != generation_) continue;  // flushed meanwhile
    ring_->Write(output.data(), output.size() / 2);
    if (atEnd) {
      decodedAll_ = true;
      endFrame_ = decoderFrame;
    }
    if (mixerWaiting_) filled_.notify_one();
  }
}

}  // namespace zefo::engine
