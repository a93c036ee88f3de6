// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/entry_labeller.h"

#include "engine/bass.h"

#include <cmath>

namespace zefo {

std::optional<std::int64_t> ProbeDuration(const QByteArray& path) {
  // A path with a zero byte in it names no file: handed on, it would open
  // the shorter path before it.
  if (path.contains('\0')) return std::nullopt;
  // Measured without a stream: labelling threads then never wait for each
  // other, nor for the engine's lock that playback holds.
  const float seconds = ProbeFileSeconds(path.constData());
  if (seconds < 0) return std::nullopt;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const auto whole = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(seconds)));
  return whole < 0 ? 0 : whole;
}

PlaylistModel::Labeller EntryLabeller() {
  return [](const QByteArray& path) { return EntryLabel(path, ProbeDuration); };
}

}  // namespace zefo
