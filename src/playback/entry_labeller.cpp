// SPDX-License-Identifier: GPL-3.0-or-later
#include "playback/entry_labeller.h"

#include "engine/bass.h"

#include <cmath>

namespace zefo {

std::optional<std::int64_t> ProbeDuration(int fd) {
  // Measured without a stream: labelling threads then never wait for each
  // other, nor for the engine's lock that playback holds.
  const float seconds = ProbeDescriptorSeconds(fd);
  if (seconds < 0) return std::nullopt;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const auto whole = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(seconds)));
  return whole < 0 ? 0 : whole;
}

PlaylistModel::Labeller EntryLabeller() {
  return [](const QByteArray& path) { return EntryLabel(path, ProbeDuration); };
}

}  // namespace zefo
