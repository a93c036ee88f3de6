// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ogg Vorbis through libvorbisfile.

#include "engine/decoder.h"

#include <cstdint>
#include <memory>

namespace zefo::engine {

std::unique_ptr<Decoder> OpenVorbisDecoder(std::unique_ptr<ByteSource> source);

}  // namespace zefo::engine
