#include "engine/plsql/nodes_collection.h"

#include <cmath>

#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/interp.h"
#include "engine/plsql/nodes_data.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/numeric.h"

namespace engine::plsql {
namespace {

Value keyValue(const CollObject& c, std::optional<int64_t> k) {
  (void)c;
  return k ? Value::integer(*k) : Value();
}

bool intArg(Interp& in, const Value& v, int64_t& out) {
  Value n;
  if (!valueToNumber(in, v, n)) return false;
  if (n.isNull()) return false;
  if (roundToInteger(n, out) != 0) return in.raise(ora::kValueError);
  return true;
}

bool textQuery(Interp& in, CollMethod method, const CollObject& c, const Value& arg, Value& out) {
  const auto& m = c.texts;
  if (method == CollMethod::First) {
    out = m.empty() ? Value() : Value::text(m.begin()->first);
    return true;
  }
  if (method == CollMethod::Last) {
    out = m.empty() ? Value() : Value::text(m.rbegin()->first);
    return true;
  }
  if (arg.isNull()) {
    out = method == CollMethod::Exists ? Value::boolean(false) : Value();
    return true;
  }
  std::string k;
  if (!valueToText(in, arg, k)) return false;
  if (method == CollMethod::Exists) {
    out = Value::boolean(m.count(k) != 0);
  } else if (method == CollMethod::Next) {
    auto it = m.upper_bound(k);
    out = it == m.end() ? Value() : Value::text(it->first);
  } else {
    auto it = m.lower_bound(k);
    out = it == m.begin() ? Value() : Value::text(std::prev(it)->first);
  }
  return true;
}

}  // namespace

int CollectionQuery::neighbourKey(const Interp& in, int64_t& key) const {
  const Value* ap = argRef.find(in);
  const Value& coll = in.frame->slots[localSlot];
  if (ap == nullptr || ap->tag() != Tag::Int || coll.tag() != Tag::Coll ||
      coll.asColl()->kind != CollectionKind::AssocInt)
    return -1;
  const IntKeyedStore& ints = coll.asColl()->ints;
  auto k = method == CollMethod::Next ? ints.next(ap->asInt()) : ints.prior(ap->asInt());
  if (!k) return 0;
  key = *k;
  return 1;
}

bool readNeighbour(const CollectionQuery& query, const Interp& in, int64_t& v) {
  return query.neighbourKey(in, v) > 0;
}

bool CollectionQuery::eval(Interp& in, Value& out) const {
  // NEXT / PRIOR of an integer key in a local associative array: the walk
  // of a collection, read where everything is stored.
  if (walksLocalKeys()) {
    int64_t key;
    if (int found = neighbourKey(in, key); found >= 0) return found > 0 ? out.setInt(key) : out.setNull(), true;
  }
  Value holder, a;
  if (arg) {
    const Value* ap = argRef.read(in, *arg, a);
    if (ap == nullptr) return false;
    if (ap != &a) a = *ap;
  }
  if (localSlot < 0 && !collection->eval(in, holder)) return false;
  const Value& coll = localSlot >= 0 ? in.frame->slots[localSlot] : holder;
  if (coll.tag() != Tag::Coll) {
    if (method == CollMethod::Exists) return out = Value::boolean(false), true;
    return in.raise(ora::kCollectionIsNull);
  }
  const CollObject& c = *coll.asColl();
  switch (method) {
    case CollMethod::Count: out = Value::integer(static_cast<int64_t>(c.count())); return true;
    case CollMethod::Limit:
      out = c.kind == CollectionKind::Varray ? Value::integer(c.limit) : Value();
      return true;
    default: break;
  }
  if (c.kind == CollectionKind::AssocText) return textQuery(in, method, c, a, out);
  switch (method) {
    case CollMethod::First: out = keyValue(c, c.ints.first()); return true;
    case CollMethod::Last: out = keyValue(c, c.ints.last()); return true;
    default: break;
  }
  if (a.isNull()) {
    out = method == CollMethod::Exists ? Value::boolean(false) : Value();
    return true;
  }
  int64_t k;
  if (a.tag() == Tag::Int) {
    k = a.asInt();
  } else if (!intArg(in, a, k)) {
    return false;
  }
  if (method == CollMethod::Exists) {
    out = Value::boolean(const_cast<CollObject&>(c).ints.find(k) != nullptr);
  } else if (method == CollMethod::Next) {
    out = keyValue(c, c.ints.next(k));
  } else {
    out = keyValue(c, c.ints.prior(k));
  }
  return true;
}

Flow CollectionChange::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value a1, a2;
  if (arg1 && !arg1->eval(in, a1)) return Flow::Raise;
  if (arg2 && !arg2->eval(in, a2)) return Flow::Raise;
  Value* place = collection->locate(in, false);
  if (place == nullptr) return Flow::Raise;
  if (place->tag() != Tag::Coll) return in.raise(ora::kCollectionIsNull), Flow::Raise;
  unshare(*place);
  CollObject& c = *place->asColl();
  if (method == CollMethod::Delete) {
    if (!arg1) {
      c.ints.clear();
      c.texts.clear();
      c.extent = 0;
      return Flow::Normal;
    }
    if (c.kind == CollectionKind::AssocText) {
      std::string lo, hi;
      if (a1.isNull() || !valueToText(in, a1, lo)) return Flow::Normal;
      if (!arg2) {
        c.texts.erase(lo);
        return Flow::Normal;
      }
      if (a2.isNull() || !valueToText(in, a2, hi)) return Flow::Normal;
      if (lo <= hi) c.texts.erase(c.texts.lower_bound(lo), c.texts.upper_bound(hi));
      return Flow::Normal;
    }
    int64_t lo, hi;
    if (a1.isNull() || !intArg(in, a1, lo)) return in.error.code ? Flow::Raise : Flow::Normal;
    hi = lo;
    if (arg2 && (a2.isNull() || !intArg(in, a2, hi))) return Flow::Normal;
    for (auto k = c.ints.next(lo - 1); k && *k <= hi; k = c.ints.next(*k)) c.ints.erase(*k);
    return Flow::Normal;
  }
  if (c.kind == CollectionKind::AssocInt || c.kind == CollectionKind::AssocText) {
    in.raise(ora::kProgramError);
    return Flow::Raise;
  }
  int64_t n = 1;
  if (arg1 && !intArg(in, a1, n)) return Flow::Raise;
  if (method == CollMethod::Extend) {
    if (c.kind == CollectionKind::Varray && c.limit >= 0 && c.extent + n > c.limit)
      return in.raise(ora::kSubscriptOutsideLimit), Flow::Raise;
    Value fill;
    if (arg2) {
      int64_t from;
      if (!intArg(in, a2, from)) return Flow::Raise;
      Value* src = c.ints.find(from);
      if (src == nullptr) return in.raise(ora::kSubscriptBeyondCount), Flow::Raise;
      fill = *src;
    }
    for (int64_t i = 0; i < n; ++i) c.ints.insert(++c.extent) = fill;
    return Flow::Normal;
  }
  // TRIM(n): removes the last n slots.
  if (n > c.extent) return in.raise(ora::kSubscriptBeyondCount), Flow::Raise;
  for (int64_t i = 0; i < n; ++i) c.ints.erase(c.extent--);
  return Flow::Normal;
}

bool CollectionConstructor::eval(Interp& in, Value& out) const {
  auto* c = new CollObject;
  Value result = Value::adopt(c);
  c->kind = collectionType->collection;
  c->limit = collectionType->limit;
  if (c->kind == CollectionKind::Varray && c->limit >= 0 &&
      static_cast<int64_t>(elements.size()) > c->limit)
    return in.raise(ora::kSubscriptOutsideLimit);
  for (const ExprPtr& e : elements) {
    Value v;
    if (!e->eval(in, v) || !coerce(in, *collectionType->element, v)) return false;
    c->ints.insert(++c->extent) = std::move(v);
  }
  out = std::move(result);
  return true;
}

}  // namespace engine::plsql
