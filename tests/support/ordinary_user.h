// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <sys/types.h>

namespace zefo::test {

// File permissions bind no one when the tests run as root. For its lifetime
// this makes the process's effective user and group "nobody", the owner of
// each path in `owned` (folders with everything in them), able to pass
// through the folders above them inside the tests' temporary root. Run as
// any other user, it changes nothing: permissions bind that user already.
class AsOrdinaryUser {
 public:
  explicit AsOrdinaryUser(QStringList owned = {});
  ~AsOrdinaryUser();
  AsOrdinaryUser(const AsOrdinaryUser&) = delete;
  AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
  bool ok() const { return ok_; }

 private:
  bool GiveOwned(uid_t user, gid_t group) const;

  QStringList owned_;
  bool root_;
  bool ok_ = true;
};

}  // namespace zefo::test
