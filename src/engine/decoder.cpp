// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/decoder.h"

#include "engine/bass.h"
#include "engine/byte_source.h"
#include "engine/flac_decoder.h"
#include "engine/mpeg_decoder.h"
#include "engine/opus_decoder.h"
#include "engine/sniff.h"
#include "engine/vorbis_decoder.h"
#include "engine/wave_decoder.h"

namespace zefo::engine {
namespace {

// Turns a byte source into a decoder for its content: one overload sniffs the source, the other
// switches on the result and hands the source to that format's opener. The table is indexed by the
// MPEG layer number itself, so layer 3 gives BASS_CTYPE_STREAM_MP3 and entry 0 only fills the
// place before layer 1.
constexpr std::uint32_t kCtypeMpegLayer[4] = {0, BASS_CTYPE_STREAM_MP1, BASS_CTYPE_STREAM_MP2, BASS_CTYPE_STREAM_MP3};

}  // namespace

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source) {
  if (!source) return nullptr;
  const Sniffed sniffed = SniffContent(*source);
  return OpenDecoder(std::move(source), sniffed);
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, const Sniffed& sniffed) {
  if (!source) return nullptr;
  switch (sniffed.container) {
    case Container::Wave:
      return OpenWaveDecoder(std::move(source));
    case Container::OggVorbis:
      return OpenVorbisDecoder(std::move(source));
    case Container::OggOpus:
      return OpenOpusDecoder(std::move(source));
    case Container::Flac:
      return OpenFlacDecoder(std::move(source));
    case Container::Mpeg:
      return OpenMpegDecoder(std::move(source), kCtypeMpegLayer[sniffed.mpegLayer], sniffed.mpegLengthDeclared);
    case Container::Unknown:
      break;
  }
  // The source was not handed on in this case, so it is destroyed on return.
  return nullptr;
}

}  // namespace zefo::engine
