#include <random>

#include "engine/plsql/debugger/channel.h"

namespace engine::plsql::debugger {

namespace {

std::string digits(uint64_t value, size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), '0');
  return text;
}

}  // namespace

std::string Hub::enroll(const std::string& id, const std::shared_ptr<Channel>& channel) {
  std::lock_guard lock(mutex_);
  std::string chosen = id;
  while (chosen.empty() || (id.empty() && targets_.count(chosen) != 0 && !targets_[chosen].expired())) {
    // Twelve digits: a random prefix per database, then a counter, so an ID
    // is not guessed from another session's.
    if (prefix_ == 0) prefix_ = std::random_device{}() % 100000000 + 1;
    chosen = digits((prefix_ + counter_ / 10000) % 100000000, 8) + digits(counter_ % 10000, 4);
    ++counter_;
  }
  targets_[chosen] = channel;
  return chosen;
}

void Hub::withdraw(const std::string& id, const Channel* channel) {
  std::lock_guard lock(mutex_);
  auto it = targets_.find(id);
  if (it == targets_.end()) return;
  std::shared_ptr<Channel> registered = it->second.lock();
  if (!registered || registered.get() == channel) targets_.erase(it);
}

std::shared_ptr<Channel> Hub::find(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = targets_.find(id);
  return it == targets_.end() ? nullptr : it->second.lock();
}

}  // namespace engine::plsql::debugger
