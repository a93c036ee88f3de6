#pragma once

// The player's sliders: a QSlider that can hide its handle (Poz while nothing
// plays) and reports gaining the focus (PozEnter).

#include <QSlider>

namespace zefo {

class PlayerSlider : public QSlider {
  Q_OBJECT

 public:
  explicit PlayerSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

  void SetHandleVisible(bool visible);
  bool HandleVisible() const { return handleVisible_; }

 signals:
  void focusEntered();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool handleVisible_ = true;
};

}  // namespace zefo
