#pragma once
// Operator nodes: arithmetic, concatenation, comparison, logic (three-valued),
// LIKE, BETWEEN, IN, IS NULL and CASE expressions.

#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/nodes_data.h"

namespace engine::plsql {

struct Constant final : Expr {
  Value value;
  bool eval(Interp&, Value& out) const override {
    out = value;
    return true;
  }
};

enum class ArithOp : uint8_t { Add, Sub, Mul, Div, Mod, Pow };
struct Arith;
struct CollectionQuery;
// NEXT / PRIOR of an integer key in a local associative array, as an
// integer; false when there is none or the query is not of that form.
bool readNeighbour(const CollectionQuery& query, const Interp& in, int64_t& v);

// An operand as the integer fast paths read it: a local, an integer
// constant, an element of a local associative array, pure arithmetic,
// LENGTH of a local text, or NEXT/PRIOR of a local associative array.
struct IntOperand {
  enum class Source : uint8_t { None, Local, Constant, Element, Arith, Length, Neighbour };
  Source source = Source::None;
  const Arith* sub = nullptr;
  int textSlot = -1;  // Length: the local whose characters are counted
  const CollectionQuery* query = nullptr;  // Neighbour
  void bind(const OperandRef& ref, const Expr& e);
  bool reads() const { return source != Source::None; }
  // False when the operand is not an integer right now (NULL, a decimal, a
  // missing element, an overflow below).
  bool read(const Interp& in, const OperandRef& ref, int64_t& v) const;
  // Whether the operand is read without running code: the integer paths may
  // then compute their result first and fall back to evaluating the tree.
  bool runsNoCode(const OperandRef& ref) const {
    return ref.isLeaf() || source == Source::Arith || source == Source::Length || source == Source::Neighbour;
  }
  // The characters of a text (NULL, numbers and dates take the general path).
  static bool lengthOf(const Value& text, int64_t& v);
};

// The operands of a binary operator as its fast paths read them: in place,
// or as integers; pure when reading them runs no code, so the integer path
// may be tried first and the operator evaluated the general way after.
struct BinaryOperands {
  OperandRef lhs, rhs;
  IntOperand leftInt, rightInt;
  bool pure = false;
  void bindOperands(const Expr& left, const Expr& right);
};

struct Arith final : Expr, BinaryOperands {
  ArithOp op = ArithOp::Add;
  ExprPtr left, right;
  void optimise();
  bool eval(Interp& in, Value& out) const override;

  // For a pure tree: its value when every operand is an integer and nothing
  // overflows; false otherwise. It runs no code and changes nothing, so the
  // caller then evaluates the tree the general way.
  bool integerResult(const Interp& in, int64_t& r) const { return integer(*this, in, r); }

  // Set by optimise(): integerResult's code for this operator and these
  // operand sources, and for MOD by a constant d in (1, 2^32) the reciprocal
  // ceil(2^64 / d), which turns the division into two multiplications.
  using IntegerFn = bool (*)(const Arith&, const Interp&, int64_t&);
  IntegerFn integer = nullptr;
  uint64_t modReciprocal = 0;

 private:
  bool evalOperands(Interp& in, Value& out) const;
  bool general(Interp& in, const Value& a, const Value& b, Value& out) const;
  bool dateArithmetic(Interp& in, const Value& a, const Value& b, Value& out) const;
};

// e when it is pure arithmetic, whose integer result may be tried first; null otherwise.
inline const Arith* pureArithmetic(const Expr* e) {
  auto* a = dynamic_cast<const Arith*>(e);
  return a != nullptr && a->pure ? a : nullptr;
}

[[gnu::always_inline]] inline bool IntOperand::read(const Interp& in, const OperandRef& ref,
                                                   int64_t& v) const {
  const Value* p;
  if (source == Source::Local) {
    p = &in.frame->slots[ref.slot];
  } else if (source == Source::Constant) {
    return v = ref.constant->asInt(), true;
  } else if (source == Source::Arith) {
    return sub->integerResult(in, v);
  } else if (source == Source::Length) {
    return lengthOf(in.frame->slots[textSlot], v);
  } else if (source == Source::Neighbour) {
    return readNeighbour(*query, in, v);
  } else if (source != Source::Element || (p = ref.find(in)) == nullptr) {
    return false;
  }
  if (p->tag() != Tag::Int) return false;
  v = p->asInt();
  return true;
}

struct Negate final : Expr {
  ExprPtr operand;
  bool eval(Interp& in, Value& out) const override;
};

struct Concat final : Expr {
  ExprPtr left, right;
  // Set by optimise(): operands read in place, and what is evaluated for
  // each side: the operand, or x of TO_CHAR(x), whose text is the same.
  OperandRef lhs, rhs;
  const Expr* leftText = nullptr;
  const Expr* rightText = nullptr;
  void optimise();
  bool eval(Interp& in, Value& out) const override;
};

enum class CompareOp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

struct Compare final : Expr, BinaryOperands {
  CompareOp op = CompareOp::Eq;
  ExprPtr left, right;
  void optimise() { bindOperands(*left, *right); }
  bool eval(Interp& in, Value& out) const override;
  // As a condition: 1 TRUE, 0 FALSE or NULL, -1 raised.
  int test(Interp& in) const {
    int64_t x, y;
    if (pure && leftInt.read(in, lhs, x) && rightInt.read(in, rhs, y)) return compared(op, x, y);
    return testGeneral(in);
  }
  static bool compared(CompareOp op, int64_t x, int64_t y) {
    switch (op) {
      case CompareOp::Eq: return x == y;
      case CompareOp::Ne: return x != y;
      case CompareOp::Lt: return x < y;
      case CompareOp::Le: return x <= y;
      case CompareOp::Gt: return x > y;
      case CompareOp::Ge: return x >= y;
    }
    return false;
  }

 private:
  int testGeneral(Interp& in) const;
  bool evalOperands(Interp& in, Value& out) const;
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
