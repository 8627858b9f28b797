#pragma once
// Calls: of compiled subprograms (user code) and of built-ins (functions of
// STANDARD, DBMS_OUTPUT, DBMS_UTILITY...). Arguments are bound to parameters
// by the compiler (positional, named and mixed notation already resolved), so
// a call site holds one Argument per parameter, in parameter order.

#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/routine.h"

namespace engine::plsql {

struct Arith;

struct Argument {
  ExprPtr value;   // IN, and the value read for IN OUT
  PlacePtr place;  // OUT and IN OUT: where the result goes back
  bool useDefault = false;
  bool readsPlace = false;  // a built-in's IN OUT argument: its value is read from the place
  const Arith* arith = nullptr;  // value, when it is pure arithmetic (see optimise)
};

struct CallSite {
  const Routine* routine = nullptr;
  int hops = -1;  // static links from the caller to the callee's outer frame; -1 none
  std::vector<Argument> args;
  // After the arguments are bound: integer arguments such as n - 1 then go
  // into the callee's slots without building a value.
  void optimise();
  bool perform(Interp& in) const;

 private:
  // Set by optimise(): every argument is IN and given and the routine is not
  // a package's, so a call needs no defaults, copies back or package state.
  bool plain_ = false;
  bool performPlain(Interp& in) const;
};

struct FunctionCall final : Expr {
  CallSite site;
  bool eval(Interp& in, Value& out) const override;
};

struct ProcedureCall final : Stmt {
  CallSite site;
  Flow exec(Interp& in) const override;
};

// A built-in gets its arguments evaluated (OUT ones as NULL) and may write
// OUT arguments back into the array.
using BuiltinFn = bool (*)(Interp& in, Value* args, size_t count, Value& out);

struct BuiltinCall final : Expr {
  BuiltinFn fn = nullptr;
  std::vector<Argument> args;
  bool eval(Interp& in, Value& out) const override;
};

struct BuiltinStmt final : Stmt {
  BuiltinFn fn = nullptr;
  std::vector<Argument> args;
  Flow exec(Interp& in) const override;
};

// Evaluates and runs a built-in; shared by BuiltinCall and BuiltinStmt.
bool callBuiltin(Interp& in, BuiltinFn fn, const std::vector<Argument>& args, Value& out);

}  // namespace engine::plsql
