// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening a file with the desktop's default program for its type, through
// xdg-open, and learning whether that worked: xdg-open reports by its exit
// status, which comes only after the program it chose ended or failed.

#include <QObject>
#include <QString>

#include <functional>

namespace zefo {

class DesktopOpener : public QObject {
  Q_OBJECT

 public:
  explicit DesktopOpener(QObject* parent = nullptr);
  // Openers still running are ended; the programs they started stay open.
  ~DesktopOpener() override;

  // Starts xdg-open with `path` as its one argument, no shell involved.
  // `failed` runs, once and later, when xdg-open cannot be started or ends
  // with a failure (no program for the type, or the program failed).
  void Open(const QString& path, std::function<void()> failed);
};

}  // namespace zefo
