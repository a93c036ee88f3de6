// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// MPEG audio layers I-III through libmpg123.

#include "engine/decoder.h"

#include <cstdint>
#include <memory>

namespace zefo::engine {

// `lengthDeclared`: the file's own header gives the exact length, so no scan
// of the frame headers is needed to measure it.
std::unique_ptr<Decoder> OpenMpegDecoder(std::unique_ptr<ByteSource> source, std::uint32_t channelType,
                                         bool lengthDeclared);

}  // namespace zefo::engine
