#include "engine/plsql/collection.h"

#include <algorithm>

namespace engine::plsql {

Value Value::adopt(RecObject* rec) {
  Value r;
  r.tag_ = Tag::Rec;
  r.h_ = rec;
  return r;
}

Value Value::adopt(CollObject* coll) {
  Value r;
  r.tag_ = Tag::Coll;
  r.h_ = coll;
  return r;
}

ValueBlocks::ValueBlocks(const ValueBlocks& other) : first_(other.first_), size_(other.size_) {
  blocks_.reserve(other.blocks_.size());
  for (const auto& block : other.blocks_) {
    blocks_.push_back(std::make_unique<Value[]>(kBlock));
    std::copy(block.get(), block.get() + kBlock, blocks_.back().get());
  }
}

ValueBlocks& ValueBlocks::operator=(const ValueBlocks& other) {
  if (this != &other) *this = ValueBlocks(other);
  return *this;
}

Value* IntKeyedStore::findOutside(int64_t key) {
  auto it = outside_.find(key);
  return it == outside_.end() ? nullptr : &it->second;
}

Value& IntKeyedStore::insertOutsideWindow(int64_t key) {
  if (slots_.empty() && outside_.empty()) base_ = key;
  // Grow the window at its upper end when the key is next to it (the usual
  // fill pattern) and no side-map key would fall inside the grown window.
  if (key >= base_ && offset(key) == slots_.size() && (outside_.empty() || outside_.lower_bound(key) == outside_.end())) {
    present_.push_back(1);
    ++count_;
    return slots_.grow();
  }
  auto [it, added] = outside_.try_emplace(key);
  if (added) ++count_;
  return it->second;
}

bool IntKeyedStore::erase(int64_t key) {
  if (inWindow(key)) {
    size_t i = offset(key);
    if (!present_[i]) return false;
    present_[i] = 0;
    slots_[i].setNull();
    --count_;
    return true;
  }
  if (outside_.erase(key) == 0) return false;
  --count_;
  return true;
}

void IntKeyedStore::clear() {
  slots_.clear();
  present_.clear();
  outside_.clear();
  count_ = 0;
  base_ = 0;
}

std::optional<int64_t> IntKeyedStore::firstInWindowFrom(int64_t key) const {
  if (slots_.empty()) return std::nullopt;
  size_t from = key < base_ ? 0 : offset(key);
  for (size_t i = from; i < present_.size(); ++i)
    if (present_[i]) return static_cast<int64_t>(static_cast<uint64_t>(base_) + i);
  return std::nullopt;
}

std::optional<int64_t> IntKeyedStore::lastInWindowUpTo(int64_t key) const {
  if (slots_.empty() || key < base_) return std::nullopt;
  size_t top = offset(key);
  if (top >= present_.size()) top = present_.size() - 1;
  for (size_t i = top + 1; i-- > 0;)
    if (present_[i]) return static_cast<int64_t>(static_cast<uint64_t>(base_) + i);
  return std::nullopt;
}

std::optional<int64_t> IntKeyedStore::first() const {
  std::optional<int64_t> best = firstInWindowFrom(INT64_MIN);
  if (!outside_.empty() && (!best || outside_.begin()->first < *best)) best = outside_.begin()->first;
  return best;
}

std::optional<int64_t> IntKeyedStore::last() const { return priorAnywhere(INT64_MAX); }

std::optional<int64_t> IntKeyedStore::nextAnywhere(int64_t key) const {
  // Smallest present key greater than key, from the window or the side map.
  std::optional<int64_t> best;
  if (key != INT64_MAX) best = firstInWindowFrom(key + 1);
  auto it = outside_.upper_bound(key);
  if (it != outside_.end() && (!best || it->first < *best)) best = it->first;
  return best;
}

std::optional<int64_t> IntKeyedStore::priorAnywhere(int64_t key) const {
  std::optional<int64_t> best;
  if (key != INT64_MIN) best = lastInWindowUpTo(key - 1);
  auto it = outside_.lower_bound(key);
  if (it != outside_.begin()) {
    --it;
    if (!best || it->first > *best) best = it->first;
  }
  return best;
}

}  // namespace engine::plsql
