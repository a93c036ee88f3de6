// SPDX-License-Identifier: GPL-3.0-or-later
// Ogg Opus through libopusfile, at 48 kHz.

#pragma once

#include "engine/decoder.h"

#include <memory>

namespace zefo::engine {

std::unique_ptr<Decoder> OpenOpusDecoder(std::unique_ptr<ByteSource> source);

}  // namespace zefo::engine
