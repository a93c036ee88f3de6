// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zefo::engine {

class Stream;

// The live streams by handle. Handles come from a counter and are never
// reused, so a freed handle never reaches another stream.
class StreamTable {
 public:
  // 0 once the handles are used up.
  std::uint32_t Add(std::shared_ptr<Stream> stream);
  std::shared_ptr<Stream> Find(std::uint32_t handle) const;
  std::shared_ptr<Stream> Remove(std::uint32_t handle);
  std::vector<std::shared_ptr<Stream>> All() const;

 private:
  mutable std::mutex mutex_;
  std::uint32_t next_ = 1;
  std::unordered_map<std::uint32_t, std::shared_ptr<Stream>> streams_;
};

}  // namespace zefo::engine
