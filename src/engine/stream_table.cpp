// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/stream_table.h"

namespace zefo::engine {

// Keeps shared streams under numeric handles, with one mutex held for each operation. Callers get
// shared pointers, so a stream that was looked up or listed lives on after another thread removes
// it.
std::uint32_t StreamTable::Add(std::shared_ptr<Stream> stream) {
  std::lock_guard lock(mutex_);
  // The counter starts at 1 and wraps to 0 after 4294967295 is given out, then stays there.
  if (next_ == 0) return 0;
  const std::uint32_t handle = next_++;
  streams_.emplace(handle, std::move(stream));
  return handle;
}

std::shared_ptr<Stream> StreamTable::Find(std::uint32_t handle) const {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(handle);
  return it == streams_.end() ? nullptr : it->second;
}

std::shared_ptr<Stream> StreamTable::Remove(std::uint32_t handle) {
  std::lock_guard lock(mutex_);
  const auto it = streams_.find(handle);
  if (it == streams_.end()) return nullptr;
  // Moved out before the erase, so a last reference is dropped by the caller, after the lock is
  // released.
  auto stream = std::move(it->second);
  streams_.erase(it);
  return stream;
}

std::vector<std::shared_ptr<Stream>> StreamTable::All() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Stream>> all;
  all.reserve(streams_.size());
  for (const auto& [handle, stream] : streams_) all.push_back(stream);
  return all;
}

}  // namespace zefo::engine
