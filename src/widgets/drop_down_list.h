// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A selection-only drop-down list that drops down as soon as the user types,
// so the typed letters search the open list; a choice closes it. The open
// list is a few rows high (maxVisibleItems), scrolling, under the control.

#include <QComboBox>

namespace zefo {

class DropDownList : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownList(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zefo
