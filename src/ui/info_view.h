#pragma once

// InfoView: the strip that shows the info line. Each repaint of the scroller
// draws over the old picture with opaque text instead of erasing it first, so
// the strip does not flicker; only the stopped state, the start of a track and
// a new size or showing fill the whole strip.

#include "taginfo/info_line.h"

#include <QWidget>

#include <functional>

namespace zefo {

class InfoView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 17;

  // `elapsed` gives the elapsed seconds shown in the frame (Poz's position).
  InfoView(InfoLine& line, std::function<int()> elapsed, QWidget* parent = nullptr);

  QColor Background() const;

 signals:
  // The tag editor opens on a double click.
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  InfoLine& line_;
  InfoViewPainter painter_;
  std::function<int()> elapsed_;
  bool fillFirst_ = true;
};

}  // namespace zefo
