#pragma once

namespace zefo {

// True when Qt has a platform to show windows on: DISPLAY or WAYLAND_DISPLAY
// is set, or QT_QPA_PLATFORM names one explicitly (offscreen, for instance).
bool HasGraphicalDisplay();

}  // namespace zefo
