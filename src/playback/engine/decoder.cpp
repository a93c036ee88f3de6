/*
 * Picks a decoder from what SniffContent finds in the bytes and hands it ownership of the source.
 * A null source or unknown content gives nullptr.
 */
#include "playback/engine/decoder.h"

#include "playback/engine/bass.h"
#include "playback/engine/byte_source.h"
#include "playback/engine/mpeg_decoder.h"
#include "playback/engine/sniff.h"
#include "playback/engine/vorbis_decoder.h"
#include "playback/engine/wave_decoder.h"

namespace zefo::engine {
namespace {

// Indexed by the MPEG layer number, so layer 3 gives the MP3 type; entry 0 fills the place before
// layer 1.
constexpr std::uint32_t kCtypeMpegLayer[4] = {0, BASS_CTYPE_STREAM_MP1, BASS_CTYPE_STREAM_MP2, BASS_CTYPE_STREAM_MP3};

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source) {
  if (!source) return nullptr;
  const Sniffed sniffed = SniffContent(*source);
  switch (sniffed.container) {
    case Container::Wave:
      return OpenWaveDecoder(std::move(source));
    case Container::Ogg:
      return OpenVorbisDecoder(std::move(source));
    case Container::Mpeg:
      return OpenMpegDecoder(std::move(source), kCtypeMpegLayer[sniffed.mpegLayer], sniffed.mpegLengthDeclared);
    case Container::Unknown:
      break;
  }
  return nullptr;
}

}  // namespace zefo::engine
