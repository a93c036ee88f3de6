#include "playback/entry_labeller.h"

#include "playback/stream_handle.h"

#include <cmath>

namespace zefo {

std::optional<std::int64_t> ProbeDuration(const QByteArray& path) {
  const StreamHandle probe = StreamHandle::OpenFile(path);
  if (!probe.IsOpen()) return std::nullopt;
  const float seconds = BASS_ChannelBytes2Seconds(probe.Get(), BASS_StreamGetLength(probe.Get()));
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  const auto whole = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(seconds)));
  return whole < 0 ? 0 : whole;
}

PlaylistModel::Labeller EntryLabeller() {
  return [](const QByteArray& path) { return EntryLabel(path, ProbeDuration); };
}

}  // namespace zefo
