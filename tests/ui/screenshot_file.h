// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the screenshot tools share: their output folder and writing a picture
// into it.

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

namespace zefo::test {

// The folder named by the first argument, created when missing; nothing,
// after a usage line for `tool` on standard error, without an argument.
std::optional<QString> ScreenshotFolder(int argc, char** argv, const char* tool);

// Writes `image` as `name` in `dir` and prints its path; false, said on
// standard error, when it cannot be written.
bool SaveScreenshot(const QImage& image, const QString& dir, const QString& name);
// The widget as it shows once the pending events have run.
bool SaveScreenshot(QWidget& widget, const QString& dir, const QString& name);

}  // namespace zefo::test
