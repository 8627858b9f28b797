#pragma once
// Assignments to a local text variable that work on its text in place when
// nobody else holds it: appending (v := v || x) and cutting (v := SUBSTR(v,
// p[, l])). Building or trimming a buffer in a loop then copies nothing and
// allocates only when the text outgrows its capacity. Values keep their
// semantics: a shared text is copied first, the declared length is checked.

#include "engine/plsql/exec.h"

namespace engine::plsql {

// v := v || tail
struct AppendLocal final : Stmt {
  int slot = 0;
  TypeRef type;
  ExprPtr concat;             // v || tail: owns the tail
  const Expr* tail = nullptr; // the tail, or x of a tail TO_CHAR(x): the same text
  Flow exec(Interp& in) const override;
};

// v := SUBSTR(v, position[, length]) with position and length a local or a
// constant; anything it cannot do in place runs `value` as written.
struct SubstrLocal final : Stmt {
  int slot = 0;
  TypeRef type;
  ExprPtr value;  // the SUBSTR call
  int positionSlot = -1, lengthSlot = -1;  // locals, or
  const Value* position = nullptr;         // constants (length null: to the end)
  const Value* length = nullptr;
  bool hasLength = false;
  Flow exec(Interp& in) const override;
};

// The statement for `slot := value` with slot a local of the running frame
// of type `type`: one of the above when the value has their form, otherwise
// a plain local assignment. Line and column are the caller's to set.
StmtPtr assignmentToLocal(int slot, TypeRef type, ExprPtr value);

}  // namespace engine::plsql
