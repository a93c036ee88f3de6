// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The first instance's lock: flock on a per-user file. The kernel drops the
// lock when the process ends in any way, so a lock left by a killed instance
// is free again and the next start takes it.

#include <QString>

namespace zefo {

class InstanceLock {
 public:
  enum class State { Free, Taken, HeldElsewhere, Unavailable };

  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock at `path` without waiting, creating the file when missing.
  State Acquire(const QString& path);
  State state() const { return state_; }
  // The errno of a failed Acquire (Unavailable).
  int error() const { return error_; }

 private:
  int fd_ = -1;
  State state_ = State::Free;
  int error_ = 0;
};

}  // namespace zefo
