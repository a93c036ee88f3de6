/*
 * Picks a decoder by the content found in the source and hands the source over to it; a null
 * source or unknown content gives null.
 */
#include "playback/engine/bass.h"
#include "playback/engine/byte_source.h"
#include "playback/engine/decoder.h"
#include "playback/engine/sniff.h"

namespace zefo::engine {
namespace {

// Indexed by layer number, so layer 3 gives BASS_CTYPE_STREAM_MP3; the index must stay within
// 0..3.
constexpr std::uint32_t kCtypeMpegLayer[4] = {0, BASS_CTYPE_STREAM_MP1, BASS_CTYPE_STREAM_MP2, BASS_CTYPE_STREAM_MP3};

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source) {
  if (!source) return nullptr;
  const Sniffed sniffed = SniffContent(*source);
  switch (sniffed.container) {
    case Container::kWave:
      return OpenWaveDecoder(std::move(source));
    case Container::kOgg:
      return OpenVorbisDecoder(std::move(source));
    case Container::kMpeg:
      return OpenMpegDecoder(std::move(source), kCtypeMpegLayer[sniffed.mpeg_layer], sniffed.mpeg_length_declared);
    case Container::kUnknown:
      break;
  }
  return nullptr;
}

}  // namespace zefo::engine
