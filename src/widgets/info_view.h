// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// InfoView: the strip that shows the info line. Each repaint of the scroller
// draws over the old picture with opaque text instead of erasing it first, so
// the strip does not flicker; only the stopped state, the start of a track and
// a new size or showing fill the whole strip.
//
// On X11 the strip has a window of its own and the scroller's steps go
// straight to it (InfoViewX11): the text is drawn once into a picture that
// the X server keeps, and a step only shows another part of it. Elsewhere,
// and whenever the strip has to be painted whole, it is painted the usual way
// from the same pictures.

#include "taginfo/info_line.h"
#include "taginfo/info_view_paint.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zefo {

class InfoViewX11;

class InfoView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 17;

  // `elapsed` gives the elapsed seconds shown in the frame (Poz's position).
  InfoView(InfoLine& line, std::function<int()> elapsed, QWidget* parent = nullptr);
  ~InfoView() override;

  QColor Background() const;

 signals:
  // The tag editor opens on a double click.
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A scroller step or a new text: shown on the strip's own window when it
  // can be, else painted.
  void Refresh();
  // The font, colours and pixel ratio the pictures are drawn with, read
  // again whenever the strip is painted the usual way.
  const InfoViewPainter::Look& Look();

  InfoLine& line_;
  InfoViewPainter painter_;
  std::function<int()> elapsed_;
  std::unique_ptr<InfoViewX11> x11_;
  std::optional<InfoViewPainter::Look> look_;
  bool fillFirst_ = true;
};

}  // namespace zefo
