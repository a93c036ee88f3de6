// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Files dragged onto the player from outside (a file manager): a drag is
// taken when it brings at least one audio file, folder or playlist file
// (ClassifyDropped), and only with the copy or the link action, never the
// move action, so the source never deletes what was dropped. Anything else
// is refused and shows the "no" cursor. The drag's paths are looked at once,
// when it enters.

#include <QByteArray>
#include <QList>

class QDropEvent;
class QMimeData;

namespace zefo {

class FileDrop {
 public:
  // The drag enters: accepts or refuses it.
  bool Enter(QDropEvent* event);
  // The drag moves on: the answer Enter gave.
  void Move(QDropEvent* event);
  void Leave() { accepted_ = false; }
  // The drop: its local paths in their order, empty when it is refused.
  QList<QByteArray> Drop(QDropEvent* event);

  // The local file paths of `data` (its "file:" URLs), in their order.
  static QList<QByteArray> LocalPaths(const QMimeData* data);

 private:
  bool Answer(QDropEvent* event) const;

  bool accepted_ = false;
};

}  // namespace zefo
