// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC through libFLAC.

#pragma once

#include "engine/decoder.h"

#include <memory>

namespace zefo::engine {

std::unique_ptr<Decoder> OpenFlacDecoder(std::unique_ptr<ByteSource> source);

}  // namespace zefo::engine
