// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pictures.h"

#include <array>

// Resources of a static library are only linked in when initialised by name,
// which has to happen outside any namespace.
static void InitPictureResources() {
  static const bool done = [] {
    Q_INIT_RESOURCE(icons);
    return true;
  }();
  (void)done;
}

namespace zefo {

namespace {

// The position is the PictureIndex value, so both lists must keep the same order: kPicTagEditor is
// 10 and finds "tag_editor". A missing entry would still compile and leave a null pointer at the
// end.
constexpr std::array<const char*, kPictureCount> kPictureFiles = {
    "play", "pause", "stop", "previous", "next", "add_file", "add_folder",
    "levels", "settings", "exit", "tag_editor", "playlist", "info",
};

QString IconPath(const char* name) {
  return QStringLiteral(":/zefo/icons/%1.svg").arg(QLatin1String(name));
}

// Registers the resources before the icon is built, since the path could not be found otherwise.
// The empty path of an index out of range becomes a null icon.
QIcon IconAt(const QString& path) {
  if (path.isEmpty()) return QIcon();
  InitPictureResources();
  return QIcon(path);
}

}  // namespace

// Only builds the text of the path; registering the resources is left to IconAt.
QString PicturePath(int index) {
  if (index < 0 || index >= kPictureCount) return QString();
  return IconPath(kPictureFiles[static_cast<std::size_t>(index)]);
}

QString TrayFramePath(int frame) {
  if (frame < 0 || frame >= kTrayFrameCount) return QString();
  return QStringLiteral(":/zefo/icons/tray%1.svg").arg(frame);
}

QString WindowIconPath() { return IconPath("zefo"); }
QString FontPicturePath() { return IconPath("font"); }

QIcon Picture(int index) { return IconAt(PicturePath(index)); }
QIcon TrayFrame(int frame) { return IconAt(TrayFramePath(frame)); }
QIcon WindowIcon() { return IconAt(WindowIconPath()); }
QIcon FontPicture() { return IconAt(FontPicturePath()); }

}  // namespace zefo
