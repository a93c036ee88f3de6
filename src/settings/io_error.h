// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An input/output failure after a file was opened. It ends the current
// command and is shown at the event loop as "I/O error N".

#include <stdexcept>
#include <string>

namespace zefo {

class IoError : public std::runtime_error {
 public:
  explicit IoError(int code) : std::runtime_error("I/O error " + std::to_string(code)), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace zefo
