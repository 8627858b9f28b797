#pragma once
// Operator nodes: arithmetic, concatenation, comparison, logic (three-valued),
// LIKE, BETWEEN, IN, IS NULL and CASE expressions.

#include <vector>

#include "engine/plsql/exec.h"

namespace engine::plsql {

struct Constant final : Expr {
  Value value;
  bool eval(Interp&, Value& out) const override {
    out = value;
    return true;
  }
};

// How an operator reads an operand that is a local variable of the running
// frame or a constant: where it is stored, without a node call or a copy.
// Anything else is evaluated into a scratch value.
struct OperandRef {
  int slot = -1;
  const Value* constant = nullptr;
  void bind(const Expr& e);
  bool isLeaf() const { return slot >= 0 || constant != nullptr; }
};

enum class ArithOp : uint8_t { Add, Sub, Mul, Div, Mod, Pow };

struct Arith final : Expr {
  ArithOp op = ArithOp::Add;
  ExprPtr left, right;
  OperandRef lhs, rhs;  // set by optimise()
  void optimise();
  bool eval(Interp& in, Value& out) const override;

 private:
  bool general(Interp& in, const Value& a, const Value& b, Value& out) const;
  bool dateArithmetic(Interp& in, const Value& a, const Value& b, Value& out) const;
};

struct Negate final : Expr {
  ExprPtr operand;
  bool eval(Interp& in, Value& out) const override;
};

struct Concat final : Expr {
  ExprPtr left, right;
  OperandRef lhs, rhs;  // set by optimise()
  void optimise();
  bool eval(Interp& in, Value& out) const override;
};

enum class CompareOp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

struct Compare final : Expr {
  CompareOp op = CompareOp::Eq;
  ExprPtr left, right;
  OperandRef lhs, rhs;  // set by optimise()
  void optimise();
  bool eval(Interp& in, Value& out) const override;
};

struct Logic final : Expr {
  bool isAnd = true;
  ExprPtr left, right;
  bool eval(Interp& in, Value& out) const override;
};

struct Not final : Expr {
  ExprPtr operand;
  bool eval(Interp& in, Value& out) const override;
};

struct IsNull final : Expr {
  bool negated = false;
  ExprPtr operand;
  int slot = -1;  // the operand is this local variable: tested in place
  void optimise();
  bool eval(Interp& in, Value& out) const override;
};

struct Like final : Expr {
  bool negated = false;
  ExprPtr subject, pattern, escape;
  bool eval(Interp& in, Value& out) const override;
};

struct Between final : Expr {
  bool negated = false;
  ExprPtr subject, low, high;
  bool eval(Interp& in, Value& out) const override;
};

struct InList final : Expr {
  bool negated = false;
  ExprPtr subject;
  std::vector<ExprPtr> items;
  bool eval(Interp& in, Value& out) const override;
};

struct CaseExpr final : Expr {
  ExprPtr selector;  // null for a searched CASE
  std::vector<std::pair<ExprPtr, ExprPtr>> whens;
  ExprPtr otherwise;  // null: NULL (or CASE_NOT_FOUND for a statement)
  bool eval(Interp& in, Value& out) const override;
};

// True when value is TRUE (not FALSE, not NULL): how IF and WHILE read a condition.
inline bool isTrue(const Value& v) { return v.tag() == Tag::Bool && v.asBool(); }

// LIKE matching with % and _ and an optional escape character.
bool likeMatch(const std::string& text, const std::string& pattern, int escape);

}  // namespace engine::plsql
