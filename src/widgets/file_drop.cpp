// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/file_drop.h"

#include "playlist/file_url.h"
#include "playlist/playlist_commands.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace zefo {

namespace {

// Copy, else link: the playlist only refers to the files.
Qt::DropAction HarmlessAction(Qt::DropActions offered) {
  // Copy wins when both are offered; a source offering only move ends in IgnoreAction, which
  // Answer refuses.
  if (offered & Qt::CopyAction) return Qt::CopyAction;
  if (offered & Qt::LinkAction) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

}  // namespace

QList<QByteArray> FileDrop::LocalPaths(const QMimeData* data) {
  QList<QByteArray> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // URLs that give no local path are left out, so the result can be shorter than the URL list.
    if (std::optional<QByteArray> path = LocalFilePath(url)) paths.append(std::move(*path));
  }
  return paths;
}

bool FileDrop::Answer(QDropEvent* event) const {
  const Qt::DropAction action = HarmlessAction(event->possibleActions());
  if (!accepted_ || action == Qt::IgnoreAction) {
    event->ignore();
    return false;
  }
  event->setDropAction(action);
  event->accept();
  return true;
}

bool FileDrop::Enter(QDropEvent* event) {
  const QList<QByteArray> paths = LocalPaths(event->mimeData());
  // One recognised path is enough to take the whole drag. Drop then returns the other local paths
  // too, unfiltered.
  accepted_ = std::any_of(paths.cbegin(), paths.cend(),
                          [](const QByteArray& path) { return ClassifyDropped(path) != DroppedKind::Other; });
  return Answer(event);
}

void FileDrop::Move(QDropEvent* event) { Answer(event); }

QList<QByteArray> FileDrop::Drop(QDropEvent* event) {
  // Answer reads accepted_, so it has to run before the reset. The reset makes the next drag
  // depend on its own Enter.
  const bool taken = Answer(event);
  accepted_ = false;
  return taken ? LocalPaths(event->mimeData()) : QList<QByteArray>();
}

}  // namespace zefo
