// SPDX-License-Identifier: GPL-3.0-or-later
// The audio engine's decoders on any bytes: whatever opens has a sane format,
// delivers exactly the length it reports, and after a seek exactly the rest.

#include "fuzz_check.h"
#include "engine/byte_source.h"
#include "engine/decoder.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::size_t kChunkFrames = 4096;

std::uint64_t ReadToTheEnd(zefo::engine::Decoder& decoder, std::vector<unsigned char>& buffer) {
  std::uint64_t total = 0;
  while (const std::size_t got = decoder.Read(buffer.data(), kChunkFrames)) {
    ZEFO_FUZZ_CHECK(got <= kChunkFrames);
    total += got;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoder = zefo::engine::OpenDecoder(zefo::engine::ByteSource::FromMemory(data, 0, size));
  if (!decoder) return 0;
  const zefo::engine::PcmFormat format = decoder->Format();
  ZEFO_FUZZ_CHECK(format.rate > 0 && format.channels > 0);
  ZEFO_FUZZ_CHECK(format.bytesPerSample == 1 || format.bytesPerSample == 2);
  std::vector<unsigned char> buffer(kChunkFrames * format.FrameBytes());

  const std::uint64_t length = decoder->LengthFrames();
  ZEFO_FUZZ_CHECK(ReadToTheEnd(*decoder, buffer) == length);
  ZEFO_FUZZ_CHECK(decoder->LengthFrames() == length);

  // A seek to a place the data picks, then the rest of the stream.
  const std::uint64_t target = length == 0 ? 0 : (size > 0 ? data[size - 1] : 0) * length / 255;
  if (decoder->Seek(target)) ZEFO_FUZZ_CHECK(ReadToTheEnd(*decoder, buffer) == length - target);
  return 0;
}
