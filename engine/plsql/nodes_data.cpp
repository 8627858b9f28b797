#include "engine/plsql/nodes_data.h"

#include <cmath>

#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/nodes_stmt.h"
#include "engine/plsql/numeric.h"

namespace engine::plsql {

Value* variableSlot(Interp& in, const VarRef& ref) {
  switch (ref.kind) {
    case VarRef::Kind::Local: return &in.frame->slots[ref.slot];
    case VarRef::Kind::Outer: return &frameAt(in, ref.hops)->slots[ref.slot];
    case VarRef::Kind::Bind: return &in.frame->binds[ref.slot];
    case VarRef::Kind::Package: {
      PackageState* state = ref.ownPackage ? static_cast<PackageState*>(in.frame->package) : nullptr;
      if (state == nullptr) state = in.packageState(ref.package);
      return state == nullptr ? nullptr : &state->slots[static_cast<size_t>(ref.slot)];
    }
  }
  return nullptr;
}

void OperandRef::bind(const Expr& e) {
  if (auto* local = dynamic_cast<const LocalRead*>(&e)) slot = local->slot;
  if (auto* c = dynamic_cast<const Constant*>(&e)) constant = &c->value;
  if (auto* el = dynamic_cast<const ElementRead*>(&e); el != nullptr && el->localSlot >= 0) {
    OperandRef key;
    key.bind(*el->key);
    if (key.isLeaf() && key.collection < 0) {
      slot = key.slot;
      constant = key.constant;
      collection = el->localSlot;
    }
  }
}


bool VarRead::eval(Interp& in, Value& out) const {
  Value* v = variableSlot(in, ref);
  if (v == nullptr) return false;
  out = *v;
  return true;
}

Value* VarPlace::locate(Interp& in, bool) const { return variableSlot(in, ref); }

void unshare(Value& v) {
  if (!v.isShared()) return;
  if (v.tag() == Tag::Rec) {
    v = Value::adopt(v.asRec()->clone());
  } else if (v.tag() == Tag::Coll) {
    v = Value::adopt(v.asColl()->clone());
  }
}

bool FieldRead::eval(Interp& in, Value& out) const {
  Value rec;
  if (!record->eval(in, rec)) return false;
  if (rec.tag() != Tag::Rec) return in.raise(ora::kAccessIntoNull);
  out = rec.asRec()->fields[static_cast<size_t>(index)];
  return true;
}

Value* FieldPlace::locate(Interp& in, bool create) const {
  Value* rec = record->locate(in, create);
  if (rec == nullptr) return nullptr;
  // t(i).f := v on a new element of an index-by table of records creates
  // the element as a record of NULL fields (and their defaults).
  if (create && rec->isNull() && record->type && record->type->base == BaseType::Record &&
      dynamic_cast<const ElementPlace*>(record.get()) != nullptr) {
    Value fresh = initialValue(*record->type);
    if (!applyFieldDefaults(in, *record->type, fresh)) return nullptr;
    *rec = std::move(fresh);
  }
  if (rec->tag() != Tag::Rec) {
    in.raise(ora::kAccessIntoNull);
    return nullptr;
  }
  unshare(*rec);
  return &rec->asRec()->fields[static_cast<size_t>(index)];
}

namespace {

bool integerKey(Interp& in, const Value& key, int64_t& out) {
  if (key.tag() == Tag::Int) {
    out = key.asInt();
    return true;
  }
  if (key.isNull()) {
    in.raise(ora::kValueError, "NULL index table key value");
    return false;
  }
  Value n;
  if (!valueToNumber(in, key, n)) return false;
  if (roundToInteger(n, out) != 0) return in.raise(ora::kValueError);
  return true;
}

}  // namespace

Value* findElement(Interp& in, Value& collection, const Value& key, bool create) {
  if (collection.tag() != Tag::Coll) {
    in.raise(ora::kCollectionIsNull);
    return nullptr;
  }
  if (create) unshare(collection);
  CollObject* c = collection.asColl();
  if (c->kind == CollectionKind::AssocText) {
    std::string k;
    if (key.isNull()) {
      in.raise(ora::kValueError, "NULL index table key value");
      return nullptr;
    }
    if (!valueToText(in, key, k)) return nullptr;
    if (create) return &c->texts[k];
    auto it = c->texts.find(k);
    if (it == c->texts.end()) {
      in.raise(ora::kNoDataFound);
      return nullptr;
    }
    return &it->second;
  }
  int64_t k;
  if (!integerKey(in, key, k)) return nullptr;
  if (c->kind == CollectionKind::AssocInt) {
    if (create) return &c->ints.insert(k);
    Value* v = c->ints.find(k);
    if (v == nullptr) in.raise(ora::kNoDataFound);
    return v;
  }
  // Nested table or varray: 1-based, within what was EXTENDed.
  if (k < 1 || k > c->extent) {
    if (c->kind == CollectionKind::Varray && c->limit >= 0 && (k < 1 || k > c->limit))
      in.raise(ora::kSubscriptOutsideLimit);
    else
      in.raise(k < 1 ? ora::kSubscriptOutsideLimit : ora::kSubscriptBeyondCount);
    return nullptr;
  }
  Value* v = c->ints.find(k);
  if (v == nullptr) in.raise(ora::kNoDataFound);
  return v;
}

bool ElementRead::eval(Interp& in, Value& out) const {
  Value coll, k;
  const Value* kp = keyRef.read(in, *key, k);
  if (kp == nullptr) return false;
  // An integer key of a local associative array: the element, or the general
  // path for NO_DATA_FOUND and everything else.
  if (localSlot >= 0 && kp->tag() == Tag::Int) {
    const Value& c = in.frame->slots[localSlot];
    if (c.tag() == Tag::Coll && c.asColl()->kind == CollectionKind::AssocInt) {
      if (const Value* v = c.asColl()->ints.find(kp->asInt())) return out = *v, true;
    }
  }
  if (kp != &k) k = *kp;
  Value* source = &coll;
  // A local collection is read in place: no reference count traffic.
  if (localSlot >= 0) {
    source = &in.frame->slots[localSlot];
  } else if (!collection->eval(in, coll)) {
    return false;
  }
  Value* v = findElement(in, *source, k, false);
  if (v == nullptr) return false;
  out = *v;
  return true;
}

Value* ElementPlace::locate(Interp& in, bool create) const {
  // A local associative array under a local or constant integer key: nothing
  // runs between reading the key and finding the element.
  if (localSlot >= 0 && keyRef.isLeaf() && keyRef.collection < 0) {
    const Value* key = keyRef.find(in);
    Value& coll = in.frame->slots[localSlot];
    if (key->tag() == Tag::Int && coll.tag() == Tag::Coll && !coll.isShared() &&
        coll.asColl()->kind == CollectionKind::AssocInt) {
      IntKeyedStore& ints = coll.asColl()->ints;
      if (create) return &ints.insert(key->asInt());
      if (Value* v = ints.find(key->asInt())) return v;
    }
  }
  Value k;
  const Value* kp = keyRef.read(in, *key, k);
  if (kp == nullptr) return nullptr;
  // The key's value is taken before the collection is located.
  if (kp != &k) k = *kp;
  Value* coll = localSlot >= 0 ? &in.frame->slots[localSlot] : collection->locate(in, create);
  if (coll == nullptr) return nullptr;
  if (k.tag() == Tag::Int && coll->tag() == Tag::Coll && !coll->isShared() &&
      coll->asColl()->kind == CollectionKind::AssocInt) {
    IntKeyedStore& ints = coll->asColl()->ints;
    if (create) return &ints.insert(k.asInt());
    if (Value* v = ints.find(k.asInt())) return v;
  }
  return findElement(in, *coll, k, create);
}

}  // namespace engine::plsql
