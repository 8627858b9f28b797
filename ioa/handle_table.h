#pragma once
// The process-wide table that turns 32-bit handles into objects. Handles count
// up through the table's own range and are never reused, so a released handle
// stays unknown instead of silently reaching a newer object. Each kind of
// object gets a range of its own, so a handle of one kind passed where another
// is expected is unknown there instead of reaching an object of that number. Objects are shared: a call that found
// one keeps it alive after the lock is dropped, even if another thread
// releases the handle meanwhile.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace ioa {

template <typename T>
class HandleTable {
 public:
  // Handles from `first` up to and including `last`; 0 must lie outside.
  HandleTable(int32_t first, int32_t last) : next_(first), first_(first), last_(last) {}

  int32_t Add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    if (next_ > last_) return 0;  // exhausted: 0 is never a valid handle
    const auto handle = static_cast<int32_t>(next_++);
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  std::shared_ptr<T> Find(int32_t handle) const {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    return it == objects_.end() ? nullptr : it->second;
  }

  // Whether `handle` lies in this table's range, live or not.
  bool InRange(int32_t handle) const { return handle >= first_ && handle <= last_; }

  std::shared_ptr<T> Remove(int32_t handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(handle);
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  mutable std::mutex mutex_;
  int64_t next_;  // wide, so that handing out `last_` cannot overflow
  const int32_t first_;
  const int32_t last_;
  std::unordered_map<int32_t, std::shared_ptr<T>> objects_;
};

}  // namespace ioa
