#pragma once
// A PL/SQL run-time value: 16 bytes, scalars held inline, texts, records and
// collections held in reference-counted heap objects. Records and collections
// have value semantics in PL/SQL; they are shared on copy and cloned before a
// write when shared (copy on write), so assignment is cheap.
//
// Numbers: an integral NUMBER or PLS_INTEGER in int64 range is an Int, so the
// common loop counters and sums never touch decimal arithmetic; any other
// number is a Dec, an exact decimal Number in a heap object (see numeric.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "engine/types/number.h"
#include "engine/types/value.h"

namespace engine::plsql {

// Tags from Dec on are heap objects.
enum class Tag : uint8_t { Null, Int, Bool, Dec, Date, Str, Rec, Coll };

struct HeapObject {
  int32_t refs = 1;
  virtual ~HeapObject() = default;
};

struct StrObject final : HeapObject {
  std::string text;
  explicit StrObject(std::string t) : text(std::move(t)) {}
};

struct DecObject final : HeapObject {
  types::Number number;
  explicit DecObject(const types::Number& n) : number(n) {}
};

// DATE and TIMESTAMP values, kept in the engine's shared value form.
struct DateObject final : HeapObject {
  types::Value value;
  explicit DateObject(types::Value v) : value(std::move(v)) {}
};

struct RecObject;
struct CollObject;

class Value {
 public:
  Value() : tag_(Tag::Null), i_(0) {}
  static Value integer(int64_t v) { Value r; r.tag_ = Tag::Int; r.i_ = v; return r; }
  // An exact number; integral values in int64 range become Int.
  static Value number(const types::Number& n) {
    int64_t i;
    if (n.toInt64Exact(i)) return integer(i);
    Value r;
    r.tag_ = Tag::Dec;
    r.h_ = new DecObject(n);
    return r;
  }
  static Value boolean(bool v) { Value r; r.tag_ = Tag::Bool; r.b_ = v; return r; }
  // '' is NULL in Oracle: an empty text becomes the NULL value.
  static Value text(std::string v) {
    Value r;
    if (!v.empty()) {
      r.h_ = new StrObject(std::move(v));
      r.tag_ = Tag::Str;
    }
    return r;
  }
  static Value date(types::Value v) {
    Value r;
    r.h_ = new DateObject(std::move(v));
    r.tag_ = Tag::Date;
    return r;
  }
  static Value adopt(RecObject* rec);
  static Value adopt(CollObject* coll);

  Value(const Value& o) : tag_(o.tag_), i_(o.i_) { retain(); }
  Value(Value&& o) noexcept : tag_(o.tag_), i_(o.i_) { o.tag_ = Tag::Null; }
  Value& operator=(const Value& o) {
    if (this != &o) {
      o.retain();
      release();
      tag_ = o.tag_;
      i_ = o.i_;
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      release();
      tag_ = o.tag_;
      i_ = o.i_;
      o.tag_ = Tag::Null;
    }
    return *this;
  }
  ~Value() { release(); }

  Tag tag() const { return tag_; }
  bool isNull() const { return tag_ == Tag::Null; }
  bool isNumber() const { return tag_ == Tag::Int || tag_ == Tag::Dec; }
  int64_t asInt() const { return i_; }
  // The number of an Int or Dec.
  types::Number asNumber() const {
    return tag_ == Tag::Int ? types::Number::fromInt(i_) : static_cast<DecObject*>(h_)->number;
  }
  bool asBool() const { return b_; }
  const types::Value& asDate() const { return static_cast<DateObject*>(h_)->value; }
  const std::string& asStr() const { return static_cast<StrObject*>(h_)->text; }
  RecObject* asRec() const { return reinterpret_cast<RecObject*>(h_); }
  CollObject* asColl() const { return reinterpret_cast<CollObject*>(h_); }
  HeapObject* heap() const { return h_; }
  bool isShared() const { return tag_ >= Tag::Dec && h_->refs > 1; }

  void setInt(int64_t v) { release(); tag_ = Tag::Int; i_ = v; }
  void setBool(bool v) { release(); tag_ = Tag::Bool; i_ = 0; b_ = v; }
  void setNull() { release(); tag_ = Tag::Null; i_ = 0; }
  // A text we may append to in place (only when nobody else holds it).
  std::string* mutableStr() {
    if (tag_ != Tag::Str) return nullptr;
    if (h_->refs > 1) {
      auto* copy = new StrObject(asStr());
      release();
      h_ = copy;
      tag_ = Tag::Str;
    }
    return &static_cast<StrObject*>(h_)->text;
  }

 private:
  void retain() const {
    if (tag_ >= Tag::Dec) ++h_->refs;
  }
  void release() {
    if (tag_ >= Tag::Dec && --h_->refs == 0) delete h_;
  }

  Tag tag_;
  union {
    int64_t i_;
    bool b_;
    HeapObject* h_;
  };
};

}  // namespace engine::plsql
