// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The info line's text: composed once per track from the file's tag, kept three
// times over in InfoText and rotated by one character every 100 ms while the
// scroller runs. Empty InfoText means nothing plays. The widget paints it with
// InfoViewPainter (info_view_paint.h) and repaints when repaintRequested is
// emitted.

#include "tags/track_tags.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

namespace zefo {

struct ID3v1Tag;

class InfoLine : public QObject {
  Q_OBJECT

 public:
  explicit InfoLine(QObject* parent = nullptr);

  const QString& InfoText() const { return infoText_; }
  // The composed text once, and how many of its code points InfoText has
  // been rotated by (below its code point count).
  const QString& ComposedText() const { return composed_; }
  qsizetype Rotation() const { return rotation_; }
  // The text for a file with `tags` (nothing: the file has no tag) and the
  // track's duration in whole seconds, once (not tripled).
  static QString ComposeInfoText(const std::optional<TrackTags>& tags, int durationSeconds);
  // The same for a file with the ID3v1 tag `tag` (nullptr: none).
  static QString ComposeInfoText(const ID3v1Tag* tag, int durationSeconds);
  // Reads the file's tags (ReadTrackTags) and stores the composed text three
  // times over. Throws IoError when the ID3v1 tag cannot be read after the
  // file was opened.
  void BuildInfoText(const QByteArray& path, int durationSeconds);
  // Empties InfoText and asks for a repaint (the stopped message).
  void ClearText();
  // Asks the widget to fill the box with its background (ClearInfoView).
  void ClearInfoView();

  // The 100 ms scroller, IsPlayingScroller.
  bool ScrollerRunning() const { return scroller_.isActive(); }
  void StartScroller();
  void StopScroller();
  // One step: rotates InfoText by one character (a whole code point) and asks
  // for a repaint while the box is visible; stops the scroller when it is not.
  void IsPlayingScrollerTimer();
  // Whether the info line's box is visible (true when unset).
  void SetVisibilityProbe(std::function<bool()> probe);

 signals:
  void repaintRequested();
  void clearRequested();

 private:
  QString infoText_;
  QString composed_;
  qsizetype rotation_ = 0;
  qsizetype composedCodePoints_ = 0;
  QTimer scroller_;
  std::function<bool()> visible_;
};

// Moves the first character of `text` (a whole code point) to its end.
void RotateByOneCharacter(QString& text);

}  // namespace zefo
