#pragma once
// Collection methods (COUNT, FIRST, LAST, NEXT, PRIOR, EXISTS, LIMIT as
// functions; EXTEND, TRIM, DELETE as procedures) and collection constructors.

#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/nodes_data.h"

namespace engine::plsql {

enum class CollMethod : uint8_t { Count, First, Last, Next, Prior, Exists, Limit, Extend, Trim, Delete };

struct CollectionQuery final : Expr {
  CollMethod method = CollMethod::Count;
  ExprPtr collection;
  ExprPtr arg;  // NEXT, PRIOR, EXISTS
  OperandRef argRef;
  int localSlot = -1;  // the collection is this local variable: read it in place
  bool eval(Interp& in, Value& out) const override;
  // NEXT or PRIOR of a local collection: the walk of a collection.
  bool walksLocalKeys() const {
    return localSlot >= 0 && (method == CollMethod::Next || method == CollMethod::Prior);
  }
  // For such a walk over a local associative array under an integer key
  // read in place: 1 with the neighbouring key, 0 when there is none, -1
  // when the collection or key is of another kind.
  int neighbourKey(const Interp& in, int64_t& key) const;
};

struct CollectionChange final : Stmt {
  CollMethod method = CollMethod::Extend;
  PlacePtr collection;
  ExprPtr arg1, arg2;  // EXTEND(n, i), TRIM(n), DELETE(k) / DELETE(lo, hi)
  Flow exec(Interp& in) const override;
};

// t := string_list('a', 'b'): a nested table or varray from its elements.
struct CollectionConstructor final : Expr {
  TypeRef collectionType;
  std::vector<ExprPtr> elements;
  bool eval(Interp& in, Value& out) const override;
};

}  // namespace engine::plsql
