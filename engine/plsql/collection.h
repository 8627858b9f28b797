#pragma once
// Records and collections as run-time heap objects.
//
// Integer-keyed collections (associative arrays INDEX BY PLS_INTEGER, nested
// tables, varrays) keep a dense window [base, base + slots.size()) with a
// presence flag per slot, which is what filling m(i) in a loop produces; keys
// outside the window go to an ordered side map. FIRST/NEXT/PRIOR walk both in
// key order. Text-keyed associative arrays use an ordered map (binary order).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/plsql/type.h"
#include "engine/plsql/value.h"

namespace engine::plsql {

struct RecObject final : HeapObject {
  std::vector<Value> fields;
  RecObject* clone() const {
    auto* r = new RecObject;
    r->fields = fields;
    return r;
  }
};

// The values of a dense window: a small first part that grows as a vector,
// then fixed-size blocks, so a large collection grows without moving what it
// holds and touches its memory once.
class ValueBlocks {
 public:
  ValueBlocks() = default;
  ValueBlocks(const ValueBlocks& other);
  ValueBlocks& operator=(const ValueBlocks& other);
  ValueBlocks(ValueBlocks&&) noexcept = default;
  ValueBlocks& operator=(ValueBlocks&&) noexcept = default;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Value& operator[](size_t i) { return i < kBlock ? first_[i] : blocks_[(i >> kBits) - 1][i & kMask]; }
  const Value& operator[](size_t i) const {
    return i < kBlock ? first_[i] : blocks_[(i >> kBits) - 1][i & kMask];
  }
  // A new NULL value at the end.
  Value& grow() {
    if (size_ < kBlock) {
      ++size_;
      return first_.emplace_back();
    }
    if ((size_ & kMask) == 0) blocks_.push_back(std::make_unique<Value[]>(kBlock));
    return (*this)[size_++];
  }
  void clear() {
    first_.clear();
    blocks_.clear();
    size_ = 0;
  }

 private:
  static constexpr size_t kBits = 12;
  static constexpr size_t kBlock = size_t{1} << kBits;  // 64 KiB of values
  static constexpr size_t kMask = kBlock - 1;
  std::vector<Value> first_;
  std::vector<std::unique_ptr<Value[]>> blocks_;
  size_t size_ = 0;
};

class IntKeyedStore {
 public:
  size_t count() const { return count_; }
  Value* find(int64_t key) {
    if (inWindow(key)) {
      size_t i = offset(key);
      return present_[i] ? &slots_[i] : nullptr;
    }
    return findOutside(key);
  }
  // Creates a NULL element when absent.
  Value& insert(int64_t key) {
    if (inWindow(key)) {
      size_t i = offset(key);
      if (!present_[i]) {
        present_[i] = 1;
        ++count_;
      }
      return slots_[i];
    }
    // The usual fill: the key right after the window, nothing beyond it.
    if (key >= base_ && offset(key) == slots_.size() && !slots_.empty() && outside_.empty()) {
      present_.push_back(1);
      ++count_;
      return slots_.grow();
    }
    return insertOutsideWindow(key);
  }
  bool erase(int64_t key);
  void clear();
  std::optional<int64_t> first() const;
  std::optional<int64_t> last() const;
  std::optional<int64_t> next(int64_t key) const {
    // The walk of a dense window: the next slot is present.
    if (outside_.empty() && key != INT64_MAX && inWindow(key + 1) && present_[offset(key + 1)]) return key + 1;
    return nextAnywhere(key);
  }
  std::optional<int64_t> prior(int64_t key) const {
    if (outside_.empty() && key != INT64_MIN && inWindow(key - 1) && present_[offset(key - 1)]) return key - 1;
    return priorAnywhere(key);
  }

 private:
  // Unsigned distance from base_: no overflow for keys far apart.
  size_t offset(int64_t key) const { return static_cast<size_t>(static_cast<uint64_t>(key) - static_cast<uint64_t>(base_)); }
  bool inWindow(int64_t key) const { return key >= base_ && offset(key) < slots_.size(); }
  Value* findOutside(int64_t key);
  Value& insertOutsideWindow(int64_t key);
  std::optional<int64_t> nextAnywhere(int64_t key) const;
  std::optional<int64_t> priorAnywhere(int64_t key) const;
  std::optional<int64_t> firstInWindowFrom(int64_t key) const;
  std::optional<int64_t> lastInWindowUpTo(int64_t key) const;

  int64_t base_ = 0;
  ValueBlocks slots_;
  std::vector<uint8_t> present_;
  std::map<int64_t, Value> outside_;
  size_t count_ = 0;
};

struct CollObject final : HeapObject {
  CollectionKind kind = CollectionKind::AssocInt;
  int32_t limit = -1;  // varray limit
  IntKeyedStore ints;
  std::map<std::string, Value> texts;
  // Nested tables and varrays: number of slots EXTENDed so far (deleted ones
  // included), what "beyond count" is measured against.
  int64_t extent = 0;

  CollObject* clone() const {
    auto* c = new CollObject(*this);
    c->refs = 1;
    return c;
  }
  size_t count() const { return kind == CollectionKind::AssocText ? texts.size() : ints.count(); }
};

}  // namespace engine::plsql
