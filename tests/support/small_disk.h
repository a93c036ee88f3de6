// SPDX-License-Identifier: GPL-3.0-or-later
// A small file system of a test's own (tmpfs), so that a disk can really be
// full; root only.

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zefo::test {

class SmallDisk {
 public:
  // Mounts a file system of `size` (as tmpfs takes it: "16k") on `dir`,
  // which must exist, open to its owner alone; unmounted at the end.
  SmallDisk(const QString& dir, const char* size) : dir_(dir) {
    const QByteArray options = QByteArray("mode=0700,size=") + size;
    mounted_ = ::mount("tmpfs", QFile::encodeName(dir_).constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const QString& dir() const { return dir_; }

  // Fills what room is left with the file "filler".
  void Fill() const {
    const int fd = ::open(QFile::encodeName(dir_ + "/filler").constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC,
                          0600);
    if (fd < 0) return;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), static_cast<size_t>(block.size())) > 0) {
    }
    // The last partial block.
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
  }

 private:
  QString dir_;
  bool mounted_ = false;
};

}  // namespace zefo::test
