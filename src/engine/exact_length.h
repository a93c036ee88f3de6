// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Holds a decoder to the length it reports: a damaged file may decode to
// fewer frames than its headers and frame scan promise (the missing ones are
// delivered as silence) or to more (they are cut off), so the length the
// player shows is always the number of frames it gets, from the start and
// from wherever it seeks to. A file cut short while it is open is no damage:
// its stream ends where the data ends, and its length becomes that.

#include "engine/decoder.h"

#include <memory>

namespace zefo::engine {

class ByteSource;

// `source` is the one `decoder` reads, and lives as long as it.
std::unique_ptr<Decoder> HoldToItsLength(std::unique_ptr<Decoder> decoder, const ByteSource& source);

}  // namespace zefo::engine
