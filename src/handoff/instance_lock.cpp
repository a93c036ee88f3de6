// SPDX-License-Identifier: GPL-3.0-or-later
#include "handoff/instance_lock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zefo {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock::State InstanceLock::Acquire(const QString& path) {
  if (fd_ >= 0) return state_;
  if (path.isEmpty()) {
    error_ = ENOENT;
    return state_ = State::Unavailable;
  }
  // O_CLOEXEC: a program the player starts must not inherit, and so keep, the lock.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = errno;
    return state_ = State::Unavailable;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    error_ = errno;
    ::close(fd);
    return state_ = (error_ == EWOULDBLOCK ? State::HeldElsewhere : State::Unavailable);
  }
  fd_ = fd;
  return state_ = State::Taken;
}

}  // namespace zefo
