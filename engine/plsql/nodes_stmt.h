#pragma once
// Statement nodes: assignment, control flow, blocks with their exception
// handlers, RAISE.

#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/nodes_data.h"
#include "engine/plsql/nodes_ops.h"

namespace engine::plsql {

// A sequence of statements, some of them labelled (<<name>>) as GOTO targets.
struct StmtList {
  std::vector<StmtPtr> stmts;
  std::vector<std::pair<const void*, size_t>> labels;  // label -> statement index
  Flow run(Interp& in) const {
    // Without labels no GOTO can land here: any other flow leaves the list.
    if (!labels.empty()) return runWithLabels(in);
    for (const StmtPtr& s : stmts) {
      Flow f = s->exec(in);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }

 private:
  Flow runWithLabels(Interp& in) const;
};

struct Arith;
struct Compare;

// A condition as IF, WHILE and EXIT/CONTINUE WHEN read it. An integer
// comparison and IS [NOT] NULL of a local are decided without building a
// BOOLEAN value or making a node call.
class Condition {
 public:
  Condition() = default;
  Condition(ExprPtr e);  // NOLINT: a condition is made from its expression
  explicit operator bool() const { return expr_ != nullptr; }
  const Expr* expr() const { return expr_.get(); }
  // 1: TRUE; 0: FALSE or NULL; -1: evaluating it raised.
  int test(Interp& in) const;

 private:
  ExprPtr expr_;
  const Compare* compare_ = nullptr;
  int nullSlot_ = -1;  // IS [NOT] NULL of this local
  bool notNull_ = false;
};

struct AssignLocal final : Stmt {
  int slot = 0;
  ExprPtr value;
  TypeRef type;
  // Set by optimise(): the value as an integer operand (a local, an element,
  // pure arithmetic, NEXT of a local array...), stored without a Value;
  // arithmetic, the common case, is called directly.
  OperandRef valueRef;
  IntOperand valueInt;
  const Arith* arith = nullptr;
  void optimise();
  Flow exec(Interp& in) const override;
};

struct Assign final : Stmt {
  PlacePtr target;
  ExprPtr value;
  const Arith* arith = nullptr;  // value, when it is pure arithmetic: integers are stored without a Value
  void optimise();
  Flow exec(Interp& in) const override;
};

// Sets a declared variable to its default (or initial) value on block entry.
struct InitVar final : Stmt {
  VarRef ref;
  TypeRef type;
  ExprPtr value;  // null: NULL / empty collection / record of NULLs
  bool isDeclaration = true;
  Flow exec(Interp& in) const override;
};

// Sets the fields of a fresh record that its type gives defaults to.
bool applyFieldDefaults(Interp& in, const Type& type, Value& record);

struct IfStmt final : Stmt {
  std::vector<std::pair<Condition, StmtList>> branches;
  StmtList otherwise;
  Flow exec(Interp& in) const override;
};

struct CaseStmt final : Stmt {
  ExprPtr selector;  // null for a searched CASE
  std::vector<std::pair<ExprPtr, StmtList>> whens;
  bool hasElse = false;
  StmtList otherwise;
  Flow exec(Interp& in) const override;
};

struct LoopStmt final : Stmt {
  const void* label = nullptr;
  Condition condition;  // WHILE loops; empty for a basic LOOP
  StmtList body;
  Flow exec(Interp& in) const override;
};

struct ForStmt final : Stmt {
  const void* label = nullptr;
  int slot = 0;  // the loop index, a local of the frame
  bool reverse = false;
  ExprPtr low, high;
  StmtList body;
  Flow exec(Interp& in) const override;
};

// EXIT and CONTINUE, with an optional WHEN condition and loop label.
struct LoopJump final : Stmt {
  bool isExit = true;
  const void* label = nullptr;
  Condition when;
  Flow exec(Interp& in) const override;
};

struct GotoStmt final : Stmt {
  const void* label = nullptr;
  Flow exec(Interp& in) const override;
};

struct NullStmt final : Stmt {
  Flow exec(Interp& in) const override;
};

struct ReturnStmt final : Stmt {
  ExprPtr value;  // functions only
  TypeRef type;
  // Set by optimise(): the value is a local (copied without a node call) or
  // pure arithmetic (an integer result is stored without a value).
  int slot = -1;
  const Arith* arith = nullptr;
  void optimise();
  Flow exec(Interp& in) const override;
};

struct RaiseStmt final : Stmt {
  int code = 0;                    // Oracle number for predefined / EXCEPTION_INIT exceptions
  const void* identity = nullptr;  // user exception
  std::string name;
  bool reraise = false;            // RAISE; inside a handler
  Flow exec(Interp& in) const override;
};

struct ExceptionChoice {
  int code = 0;
  const void* identity = nullptr;
};

struct Handler {
  std::vector<ExceptionChoice> choices;
  bool others = false;
  StmtList body;
};

struct Block final : Stmt {
  const void* label = nullptr;
  std::vector<StmtPtr> declarations;  // InitVar statements, in declaration order
  StmtList body;
  std::vector<Handler> handlers;
  Flow exec(Interp& in) const override;
};

// A statement the compiler recognised but the engine cannot run yet (SQL
// inside PL/SQL): raises when reached, so the rest of the unit still works.
struct Unsupported final : Stmt {
  std::string what;
  std::string text;  // the statement's source text
  // PL/SQL variables the statement refers to, to become binds once SQL runs
  // from PL/SQL: name, where it lives, byte offset in text.
  struct VariableUse {
    std::string name;
    VarRef ref;
    uint32_t offset;
  };
  std::vector<VariableUse> variables;
  Flow exec(Interp& in) const override;
};

}  // namespace engine::plsql
