#pragma once
// Nodes that read and write variables: locals of the running frame, locals of
// an enclosing subprogram (through static links), package variables, client
// bind variables, record fields and collection elements.

#include "engine/plsql/collection.h"
#include "engine/plsql/exec.h"
#include "engine/plsql/interp.h"

namespace engine::plsql {

// Where a variable lives, decided at compile time.
struct VarRef {
  enum class Kind : uint8_t { Local, Outer, Package, Bind } kind = Kind::Local;
  int slot = 0;
  int hops = 0;                      // Outer: static links to follow
  const Package* package = nullptr;  // Package: whose variable
  bool ownPackage = false;           // accessed from the package's own code
};

inline Frame* frameAt(Interp& in, int hops) {
  Frame* f = in.frame;
  for (int i = 0; i < hops; ++i) f = f->outer;
  return f;
}

// The stored value of a variable; null when its package failed to initialise.
Value* variableSlot(Interp& in, const VarRef& ref);

// How a node reads an operand that is a local variable of the running frame,
// a constant, or an element of a local associative array under such a key:
// where it is stored, without a node call or a copy. Reading these runs no
// code. Anything else (and a missing element, to raise) is evaluated into a
// scratch value.
struct OperandRef {
  int slot = -1;                   // a local, or the key of an element
  const Value* constant = nullptr; // a constant, or the key of an element
  int collection = -1;             // local associative array of an element
  void bind(const Expr& e);  // after the operand is compiled
  bool isLeaf() const { return slot >= 0 || constant != nullptr; }
  // Where the operand's value is found without evaluating; null if not.
  const Value* find(const Interp& in) const {
    const Value* v = slot >= 0 ? &in.frame->slots[slot] : constant;
    if (collection < 0 || v == nullptr) return v;
    return element(in.frame->slots[collection], *v);
  }
  // The operand's value; null when evaluating it raised.
  const Value* read(Interp& in, const Expr& e, Value& scratch) const {
    if (const Value* v = find(in)) return v;
    return e.eval(in, scratch) ? &scratch : nullptr;
  }

 private:
  static const Value* element(const Value& collection, const Value& key) {
    if (collection.tag() != Tag::Coll || key.tag() != Tag::Int) return nullptr;
    CollObject* c = collection.asColl();
    return c->kind == CollectionKind::AssocInt ? c->ints.find(key.asInt()) : nullptr;
  }
};

struct LocalRead final : Expr {
  int slot = 0;
  bool eval(Interp& in, Value& out) const override {
    out = in.frame->slots[slot];
    return true;
  }
};

struct VarRead final : Expr {
  VarRef ref;
  bool eval(Interp& in, Value& out) const override;
};

struct VarPlace final : Place {
  VarRef ref;
  Value* locate(Interp& in, bool create) const override;
};

struct FieldRead final : Expr {
  ExprPtr record;
  int index = 0;
  bool eval(Interp& in, Value& out) const override;
};

struct FieldPlace final : Place {
  PlacePtr record;
  int index = 0;
  Value* locate(Interp& in, bool create) const override;
};

struct ElementRead final : Expr {
  ExprPtr collection;
  ExprPtr key;
  OperandRef keyRef;
  int localSlot = -1;  // the collection is this local variable: read it in place
  bool eval(Interp& in, Value& out) const override;
};

struct ElementPlace final : Place {
  PlacePtr collection;
  ExprPtr key;
  OperandRef keyRef;
  int localSlot = -1;  // the collection is this local variable
  Value* locate(Interp& in, bool create) const override;
};

// Makes a shared record or collection private to this place before a write.
void unshare(Value& v);

// Finds the element of a collection value for a key value, raising
// NO_DATA_FOUND, SUBSCRIPT_BEYOND_COUNT, COLLECTION_IS_NULL... as Oracle does.
Value* findElement(Interp& in, Value& collection, const Value& key, bool create);

}  // namespace engine::plsql
