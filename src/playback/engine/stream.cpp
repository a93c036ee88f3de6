/*
 * Plays one decoder through a ring buffer. A decoding thread reads, converts and writes into the
 * ring, and the device's callback takes frames out with MixInto. Both share the state, the ring
 * and the frame counters under mutex_, while decoder_mutex_ guards the decoder and control_mutex_
 * lets one Play or Stop at a time start or join the thread. A jump during playback only raises
 * generation_ and leaves pending_seek_ for the thread to carry out.
 */
#include "playback/engine/stream.h"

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

Stream::Stream(std::unique_ptr<Decoder> decoder, std::uint32_t buffer_ms)
    : decoder_(std::move(decoder)),
      format_(decoder_->Format()),
      ctype_(decoder_->ChannelType()),
      buffer_ms_(std::max(buffer_ms, kMinBufferMs)) {}

Stream::~Stream() { Stop(); }

std::uint64_t Stream::LengthFrames() {
  std::lock_guard lock(decoder_mutex_);
  return known_length_ ? *known_length_ : decoder_->LengthFrames();
}

std::size_t Stream::RoomNeededLocked() const {
  // The output of one decoding step, whatever the rate ratio.
  return kOutputFramesPerStep + kConverterSlack;
}

// Raising generation_ makes the thread throw away a step it began before the jump, so no old
// samples land in the cleared ring. The caller holds mutex_.
void Stream::FlushLocked(std::uint64_t frame) {
  ++generation_;
  pending_seek_ = frame;
  if (ring_) ring_->Clear();
  base_frame_ = frame;
  consumed_frames_ = 0;
  settled_frames_ = 0;
  decoded_all_ = false;
  wake_decoder_.notify_one();
}

bool Stream::Play(std::uint32_t output_rate, std::size_t device_frames) {
  std::lock_guard control(control_mutex_);
  if (output_rate == 0) return false;
  std::unique_lock lock(mutex_);
  if (!thread_.joinable() || output_rate != output_rate_) {
    // StopThread takes mutex_ itself and joins a thread that needs it, so holding it here would
    // deadlock.
    lock.unlock();
    StopThread();
    auto converter = RateConverter::Create(format_, output_rate);
    if (!converter) return false;
    lock.lock();
    output_rate_ = output_rate;
    const std::size_t buffered = std::size_t{buffer_ms_} * output_rate / 1000;
    // At 44100 Hz a 500 ms buffer is 22050 frames. With 100 ms it is only 4410, so for 8192 device
    // frames the ring gets 16384 instead.
    ring_ = std::make_unique<PcmRing>(std::max({buffered, 2 * RoomNeededLocked(), 2 * device_frames}));
    quit_ = false;
    thread_ = std::thread(&Stream::DecodeLoop, this, std::move(converter));
  }
  FlushLocked(0);
  state_ = State::kPlaying;
  return true;
}

bool Stream::Pause() {
  std::lock_guard lock(mutex_);
  if (state_ != State::kPlaying) return false;
  state_ = State::kPaused;
  // What the device already holds plays out; the position stands where it ends.
  settled_frames_ = consumed_frames_;
  return true;
}

bool Stream::Resume() {
  std::lock_guard lock(mutex_);
  if (state_ != State::kPaused) return false;
  state_ = State::kPlaying;
  return true;
}

bool Stream::SetPosition(std::uint64_t frame) {
  // LengthFrames waits for decoder_mutex_, which the thread holds while decoding, so it is called
  // before mutex_ is taken and the callback is not held up.
  if (frame > LengthFrames()) return false;
  std::lock_guard lock(mutex_);
  if (state_ == State::kStopped) {
    base_frame_ = frame;
    consumed_frames_ = 0;
    settled_frames_ = 0;
    return true;
  }
  FlushLocked(frame);
  // A stream that played out plays again from the new position.
  if (state_ == State::kEnded) state_ = State::kPlaying;
  return true;
}

std::uint64_t Stream::HeardOutputFramesLocked() const {
  std::uint64_t unheard = 0;
  const auto now = std::chrono::steady_clock::now();
  if (heard_by_ > now) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(heard_by_ - now).count();
    unheard = static_cast<std::uint64_t>(ns) * output_rate_ / 1'000'000'000;
  }
  // With 100 ms left until heard_by_ at 44100 Hz, 4410 frames are unheard, so of 20000 consumed
  // 15590 have been heard. The cap keeps the result from falling below settled_frames_.
  return consumed_frames_ - std::min(unheard, consumed_frames_ - settled_frames_);
}

std::uint64_t Stream::HeardFrameLocked() const {
  if (output_rate_ == 0) return base_frame_;
  const std::uint64_t heard = HeardOutputFramesLocked();
  if (state_ == State::kEnded && heard == consumed_frames_) return end_frame_;
  // 22050 frames heard at 44100 Hz from a 48000 Hz source are 24000 source frames past
  // base_frame_.
  std::uint64_t frame = base_frame_ + heard * format_.rate / output_rate_;
  if (decoded_all_) frame = std::min(frame, end_frame_);
  return frame;
}

std::uint64_t Stream::PositionFrames() {
  std::lock_guard lock(mutex_);
  return HeardFrameLocked();
}

bool Stream::IsPlaying() {
  std::lock_guard lock(mutex_);
  return state_ == State::kPlaying;
}

void Stream::Stop() {
  std::lock_guard control(control_mutex_);
  StopThread();
}

void Stream::StopThread() {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::kStopped) {
      // Read before state_ changes, since an ended stream reports end_frame_ by its state; the
      // position then lives on in base_frame_.
      base_frame_ = HeardFrameLocked();
      consumed_frames_ = 0;
      settled_frames_ = 0;
    }
    state_ = State::kStopped;
    quit_ = true;
    wake_decoder_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void Stream::Settle() {
  std::lock_guard lock(mutex_);
  settled_frames_ = consumed_frames_;
}

bool Stream::MixInto(std::int32_t* mix, std::size_t frames, std::chrono::steady_clock::time_point now,
                     std::size_t ahead) {
  std::unique_lock lock(mutex_);
  if (state_ != State::kPlaying) return false;
  if (!decoded_all_ && ring_->Available() < frames) {
    mixer_waiting_ = true;
    // The wait releases mutex_ so that the thread can write. A pause or stop may come in
    // meanwhile, hence the second look at state_.
    filled_.wait_for(lock, kFillWait,
                     [&] { return state_ != State::kPlaying || decoded_all_ || ring_->Available() >= frames; });
    mixer_waiting_ = false;
    if (state_ != State::kPlaying) return false;
  }
  const std::size_t room = RoomNeededLocked();
  const bool decoder_was_waiting = ring_->Free() < room;
  const std::size_t got = ring_->MixInto(mix, frames);
  consumed_frames_ += got;
  // With 8192 frames ahead and 8192 mixed at 44100 Hz, the last one is heard about 372 ms after
  // now.
  heard_by_ = now + std::chrono::nanoseconds(static_cast<std::int64_t>((ahead + got) * 1'000'000'000ULL / output_rate_));
  bool ended = false;
  if (got < frames && decoded_all_ && ring_->Available() == 0) {
    state_ = State::kEnded;
    ended = true;
  }
  // Wakes the thread only when this call brings the free space up to the 2560 frames it waits for,
  // not at each callback.
  if (decoder_was_waiting && ring_->Free() >= room) wake_decoder_.notify_one();
  return ended;
}

void Stream::DecodeLoop(std::unique_ptr<RateConverter> converter) {
  const std::size_t input_frames =
      std::max<std::size_t>(64, kOutputFramesPerStep * format_.rate / output_rate_);
  std::vector<unsigned char> input(input_frames * format_.FrameBytes());
  std::vector<std::int16_t> output;
  std::uint64_t decoder_frame = 0;

  std::unique_lock lock(mutex_);
  const std::size_t room = RoomNeededLocked();
  for (;;) {
    wake_decoder_.wait(lock, [&] { return quit_ || pending_seek_ || (!decoded_all_ && ring_->Free() >= room); });
    if (quit_) return;
    const std::uint64_t generation = generation_;
    const std::optional<std::uint64_t> seek = std::exchange(pending_seek_, std::nullopt);
    lock.unlock();

    bool at_end = false;
    std::size_t got = 0;
    {
      std::lock_guard decoder_lock(decoder_mutex_);
      if (seek) {
        converter->Clear();
        decoder_frame = *seek;
        // A failed seek counts as the end, so the stream ends at the frame asked for.
        at_end = !decoder_->Seek(*seek);
      }
      if (!at_end) {
        got = decoder_->Read(input.data(), input_frames);
        decoder_frame += got;
        if (got == 0) {
          at_end = true;
          known_length_ = decoder_frame;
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
    // The flush that raised generation_ also set pending_seek_, so the next turn clears the
    // converter; an end found in this step is dropped too.
    if (generation != generation_) continue;  // flushed meanwhile
    ring_->Write(output.data(), output.size() / 2);
    if (at_end) {
      decoded_all_ = true;
      end_frame_ = decoder_frame;
    }
    if (mixer_waiting_) filled_.notify_one();
  }
}

}  // namespace zefo::engine
