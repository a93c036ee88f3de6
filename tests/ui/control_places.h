// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checks a fixed layout: each control at its place in its window's client
// area, with its text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QRect>
#include <QWidget>

#include <initializer_list>

namespace zefo::test {

struct ControlPlace {
  const char* name;
  QWidget* widget;
  QRect rect;  // a width of -1: the control takes the size of its text
  const char* text = nullptr;
};

inline void ExpectPlaces(const QWidget& window, std::initializer_list<ControlPlace> places) {
  for (const ControlPlace& c : places) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.widget, nullptr);
    EXPECT_EQ(c.widget->parentWidget(), &window);
    EXPECT_EQ(c.widget->pos(), c.rect.topLeft());
    if (c.rect.width() >= 0) {
      EXPECT_EQ(c.widget->size(), c.rect.size());
    }
    EXPECT_TRUE(QRect(QPoint(0, 0), window.size()).contains(c.widget->geometry()));
    if (c.text == nullptr) continue;
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(c.widget)) text = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(c.widget)) text = button->text();
    EXPECT_EQ(text, QString::fromUtf8(c.text));
  }
}

}  // namespace zefo::test
