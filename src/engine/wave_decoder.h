// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// WAV through libsndfile.

#include "engine/decoder.h"

#include <cstdint>
#include <memory>

namespace zefo::engine {

std::unique_ptr<Decoder> OpenWaveDecoder(std::unique_ptr<ByteSource> source);

}  // namespace zefo::engine
