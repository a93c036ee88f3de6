// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/bass.h"

#include "engine/byte_source.h"
#include "engine/decoder.h"
#include "engine/engine.h"
#include "engine/opus_length.h"
#include "engine/sniff.h"
#include "engine/stream.h"
#include "engine/vorbis_length.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace zefo {
namespace {

using engine::Engine;

// All 64 bits set: the failure result of the calls that return a length or position in bytes,
// where 0 is a valid answer.
constexpr std::uint64_t kBadValue = static_cast<std::uint64_t>(-1);
constexpr std::uint32_t kMinBufferMs = 10;
constexpr std::uint32_t kMaxBufferMs = 5000;
constexpr std::uint32_t kDefaultRate = 44100;

// The shared pointer keeps the stream alive while a caller reads from it, even if another thread
// frees the handle meanwhile. Handle 0 is answered without asking the engine.
std::shared_ptr<engine::Stream> Find(HCHANNEL handle) {
  return handle == 0 ? nullptr : Engine::Instance().Find(handle);
}

}  // namespace

std::uint32_t BASS_GetVersion() { return 2; }

bool BASS_Init(int device, std::uint32_t freq, std::uint32_t /*flags*/, void* /*win*/, void* /*clsid*/) {
  // 1 is the first (default) output device; -1 asks for the default one too.
  if (device != 1 && device != -1) return false;
  // A rate of 0 selects 44100 Hz.
  return Engine::Instance().Init(freq == 0 ? kDefaultRate : freq);
}

bool BASS_Start() { return Engine::Instance().Start(); }
bool BASS_Stop() { return Engine::Instance().Stop(); }
bool BASS_Free() { return Engine::Instance().Free(); }

bool BASS_SetConfig(std::uint32_t option, std::uint32_t value) {
  if (option != BASS_CONFIG_BUFFER) return false;
  // Out-of-range lengths are clamped, not refused: 5 becomes 10 ms and 9000 becomes 5000 ms, and
  // the call still succeeds.
  Engine::Instance().SetBufferMs(value < kMinBufferMs ? kMinBufferMs : value > kMaxBufferMs ? kMaxBufferMs : value);
  return true;
}

std::uint32_t BASS_GetVolume() { return Engine::Instance().Volume(); }
bool BASS_SetVolume(std::uint32_t volume) { return Engine::Instance().SetVolume(volume); }

HSTREAM BASS_StreamCreateFile(bool mem, const void* file, std::uint64_t offset, std::uint64_t length,
                              std::uint32_t /*flags*/) {
  // With `mem` set, `file` points at the data itself; otherwise it is a path. The source is moved
  // into the decoder, and the decoder into the engine, which gives out the handle.
  auto source = mem ? engine::ByteSource::FromMemory(file, offset, length)
                    : engine::ByteSource::OpenFile(static_cast<const char*>(file), offset, length);
  return Engine::Instance().Add(engine::OpenDecoder(std::move(source)));
}

bool BASS_ChannelGetInfo(HCHANNEL handle, BASS_CHANNELINFO* info) {
  const auto stream = Find(handle);
  if (!stream || info == nullptr) return false;
  const auto& format = stream->Format();
  info->freq = format.rate;
  info->chans = format.channels;
  info->flags = format.bytesPerSample == 1 ? BASS_SAMPLE_8BITS : 0;
  info->ctype = stream->ChannelType();
  return true;
}

std::uint64_t BASS_StreamGetLength(HSTREAM handle) {
  const auto stream = Find(handle);
  // Streams count in frames, callers in bytes: 44100 frames of 16-bit stereo, 4 bytes each, give
  // 176400.
  return stream ? stream->LengthFrames() * stream->Format().FrameBytes() : kBadValue;
}

bool BASS_StreamPlay(HSTREAM handle, bool /*flush*/, std::uint32_t /*flags*/) {
  return handle != 0 && Engine::Instance().Play(handle);
}

bool BASS_ChannelPause(HCHANNEL handle) { return handle != 0 && Engine::Instance().Pause(handle); }

bool BASS_ChannelResume(HCHANNEL handle) { return handle != 0 && Engine::Instance().Resume(handle); }

std::uint64_t BASS_ChannelGetPosition(HCHANNEL handle) {
  const auto stream = Find(handle);
  return stream ? stream->PositionFrames() * stream->Format().FrameBytes() : kBadValue;
}

bool BASS_ChannelSetPosition(HCHANNEL handle, std::uint64_t pos) {
  const auto stream = Find(handle);
  // The division rounds down to a whole frame, so with 4-byte frames position 10 becomes frame 2.
  // The stream is looked up here just for its frame size; the seek itself goes through the engine
  // by handle.
  return stream && Engine::Instance().SetPosition(handle, pos / stream->Format().FrameBytes());
}

float BASS_ChannelBytes2Seconds(HCHANNEL handle, std::uint64_t pos) {
  const auto stream = Find(handle);
  if (!stream) return -1.0f;
  const auto& format = stream->Format();
  // The integer division comes first to drop a partial frame: 176402 bytes in 4-byte frames are
  // 44100 frames, exactly 1 s at 44100 Hz. The rest is done in double and narrowed to float only
  // at the end.
  return static_cast<float>(static_cast<double>(pos / format.FrameBytes()) / format.rate);
}

std::uint64_t BASS_ChannelSeconds2Bytes(HCHANNEL handle, float seconds) {
  const auto stream = Find(handle);
  if (!stream) return kBadValue;
  // Written as a negation so that NaN gives 0 too, as zero and negative times do; none of them
  // reaches the conversion to unsigned.
  if (!(seconds > 0.0f)) return 0;
  const auto& format = stream->Format();
  // Rounded down to a whole frame before the conversion to bytes, so the result is always
  // frame-aligned: 0.5 s at 44100 Hz is 22050 frames, or 88200 bytes when a frame has 4. Float
  // alone could not hold every frame number above 16777216.
  const auto frames = static_cast<std::uint64_t>(std::floor(static_cast<double>(seconds) * format.rate));
  return frames * format.FrameBytes();
}

bool BASS_StreamFree(HSTREAM handle) { return handle != 0 && Engine::Instance().FreeStream(handle); }

bool OutputHeard() { return Engine::Instance().OutputHeard(); }

std::uint32_t AddOutputNotice(OUTPUTNOTICE notice, void* user) {
  return Engine::Instance().AddOutputNotice(notice, user);
}

bool RemoveOutputNotice(std::uint32_t id) { return id != 0 && Engine::Instance().RemoveOutputNotice(id); }

namespace {

// Takes over the source and tries the cheap page measurement first, the decoder second. A source
// that is null or cannot be decoded gives -1.
float ProbeSourceSeconds(std::unique_ptr<engine::ByteSource> source) {
  if (!source) return -1.0f;
  // Plain Ogg Vorbis and Opus files are measured from their pages; the
  // decoder's set-up would cost many times more.
  const engine::Sniffed sniffed = engine::SniffContent(*source);
  const engine::Container container = sniffed.container;
  if (container == engine::Container::OggVorbis) {
    // An empty result means that the pages did not yield a length, so the decoder has to measure
    // the file after all.
    if (const std::optional<engine::VorbisLength> length = engine::VorbisLengthFromPages(*source))
      return static_cast<float>(static_cast<double>(length->frames) / length->rate);
    // Measuring from the pages reads through the source, so it goes back to the start before the
    // decoder gets it.
    source->Seek(0, SEEK_SET);
  } else if (container == engine::Container::OggOpus) {
    // Opus frames are counted at the fixed kOpusRate, whereas the Vorbis result carries the file's
    // own rate.
    if (const std::optional<std::uint64_t> frames = engine::OpusLengthFromPages(*source))
      return static_cast<float>(static_cast<double>(*frames) / engine::kOpusRate);
    source->Seek(0, SEEK_SET);
  }
  // The sniffed result is passed on, so the decoder is chosen from the same finding as the
  // branches above.
  const std::unique_ptr<engine::Decoder> decoder = engine::OpenDecoder(std::move(source), sniffed);
  if (!decoder) return -1.0f;
  // As BASS_StreamGetLength and BASS_ChannelBytes2Seconds compute it.
  return static_cast<float>(static_cast<double>(decoder->LengthFrames()) / decoder->Format().rate);
}

}  // namespace

float ProbeFileSeconds(const char* file) { return ProbeSourceSeconds(engine::ByteSource::OpenFile(file, 0, 0)); }

float ProbeDescriptorSeconds(int fd) { return ProbeSourceSeconds(engine::ByteSource::ReadDescriptor(fd)); }

bool SetStreamTitle(HSTREAM handle, const char* title) {
  // A null title is refused here, before the engine sees it.
  return handle != 0 && title != nullptr && Engine::Instance().SetTitle(handle, title);
}

}  // namespace zefo
