// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// TAudire, the segment-loop dialog ("Точное позиционирование:"): modal,
// reused for each opening. It opens with the transport's proposal (FormShow)
// and hands back its state once closed, by OK or by its close box.

#include "playback/segment_loop.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace zefo {

class TAudire : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kOuterWidth = 314;
  static constexpr int kOuterHeight = 153;
  // The outer size less a classic dialog frame (3 pixels a side, a 19-pixel
  // caption); the window manager draws its own frame around the client.
  static constexpr int kClientWidth = kOuterWidth - 2 * 3;
  static constexpr int kClientHeight = kOuterHeight - 2 * 3 - 19;

  explicit TAudire(QWidget* parent = nullptr);

  // Shows the dialog modally, opening with `proposal`, and returns the state
  // it was closed in. This is the transport's SegmentDialog.
  SegmentChoice Ask(const SegmentProposal& proposal);
  // The state as it stands.
  SegmentChoice Choice() const;

  // Applies the proposal: OnOff, then First's maximum and value, then
  // Life's maximum and value. The maxima stay as set until the next opening.
  void FormShow(const SegmentProposal& proposal);
  void OKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The controls, named as the window's design names them (their objectName too).
  QCheckBox* OnOff = nullptr;
  QLabel* StartLabel = nullptr;
  QSpinBox* First = nullptr;
  QLabel* SecondsAndLabel = nullptr;
  QLabel* DurationLabel = nullptr;
  QSpinBox* Life = nullptr;
  QLabel* SecondsLabel = nullptr;
  QPushButton* OK = nullptr;

  QLabel* BoldLabel(const QString& text, int left, int top, int width);
  QSpinBox* SecondsEdit(int left, int top);

  SegmentProposal proposal_;
};

}  // namespace zefo
