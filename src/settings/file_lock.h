// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An advisory lock (flock) on a lock file, held for the object's lifetime.
// The kernel drops it when the process dies, so a killed holder never leaves
// it taken.

#include <QString>

namespace zefo {

class FileLock {
 public:
  // Creates the lock file (mode 0600) when missing and waits for the lock.
  explicit FileLock(const QString& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool locked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace zefo
