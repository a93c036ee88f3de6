// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing the info line: PaintInfoView draws it the plain way, and
// InfoViewPainter draws the same from two pictures it makes once, the text
// as a strip and the elapsed time in its frame, so that each scroll step
// only shows another part of the strip.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QPainter;

namespace zefo {

class InfoLine;

// Draws the line as the player window shows it: the stopped message when
// `infoText` is empty, else the text at x 50, the elapsed time at x 5 and its
// frame, all with an opaque background of `background`.
void PaintInfoView(QPainter& painter, const QSize& box, const QString& infoText, int elapsedSeconds,
                   const QColor& background);

// Draws what PaintInfoView draws for line.InfoText() from pictures kept
// between paints: the composed text is laid out and drawn once per text,
// font and colours, as many copies as the box needs, and each paint shows
// the part that the rotation brings to x 50; the elapsed time is drawn once
// per second. Texts whose look depends on where they start (right-to-left
// letters, tabs, marks, characters of other fonts) and fonts whose
// characters do not start on whole pixels are drawn the plain way.
class InfoViewPainter {
 public:
  // A picture and where its `source` part goes in the box (logical pixels).
  struct Piece {
    const QImage* image = nullptr;
    QRect source;  // in the image's own pixels
    QPoint at;
  };
  // The time's piece holds the frame's pixels that fall on it; the rest of
  // the frame never changes while the line plays.
  struct Pictures {
    Piece text;
    Piece time;
  };
  // What the pictures are drawn with.
  struct Look {
    QFont font;
    QColor pen;
    QColor background;
    qreal pixelRatio = 1;

    bool operator==(const Look&) const = default;
  };

  InfoViewPainter();
  ~InfoViewPainter();
  InfoViewPainter(const InfoViewPainter&) = delete;
  InfoViewPainter& operator=(const InfoViewPainter&) = delete;

  // With `look`, which the painter's font and pen match.
  void Paint(QPainter& painter, const Look& look, const QSize& box, const InfoLine& line, int elapsedSeconds);
  // The pictures of the playing line in `box`; nothing when the line is
  // stopped or is drawn the plain way.
  std::optional<Pictures> Prepare(const Look& look, const QSize& box, const InfoLine& line, int elapsedSeconds);

  // How many times the text was laid out, and whether the last paint drew
  // the kept pictures.
  int Layouts() const { return layouts_; }
  bool LastPaintCached() const { return lastCached_; }

 private:
  struct Strip;
  struct Time;
  const Strip* PrepareStrip(const Look& look, const QString& composed, int width);
  const Time* PrepareTime(const Look& look, const QSize& box, int elapsedSeconds);

  std::unique_ptr<Strip> strip_;
  std::unique_ptr<Time> time_;
  int layouts_ = 0;
  bool lastCached_ = false;
};

}  // namespace zefo
