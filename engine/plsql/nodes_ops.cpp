#include "engine/plsql/nodes_ops.h"

#include "engine/functions/text.h"
#include "engine/plsql/builtins.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/interp.h"
#include "engine/plsql/nodes_collection.h"
#include "engine/plsql/nodes_data.h"
#include "engine/plsql/numeric.h"
#include "engine/types/date.h"

namespace engine::plsql {

bool Arith::dateArithmetic(Interp& in, const Value& a, const Value& b, Value& out) const {
  // DATE + n, n + DATE, DATE - n: days; DATE - DATE: the days between.
  auto dateOf = [](const Value& v) -> const types::Date* {
    return v.tag() == Tag::Date && v.asDate().kind() == types::ValueKind::Date ? &v.asDate().asDate() : nullptr;
  };
  const types::Date* da = dateOf(a);
  const types::Date* db = dateOf(b);
  if (op == ArithOp::Sub && da != nullptr && db != nullptr) {
    out = Value::number(types::Date::daysBetween(*da, *db));
    return true;
  }
  const types::Date* date = da != nullptr ? da : db;
  const Value& other = da != nullptr ? b : a;
  if (date == nullptr || (op != ArithOp::Add && op != ArithOp::Sub) || (op == ArithOp::Sub && da == nullptr))
    return in.raise(ora::kValueError);
  Value days;
  if (!valueToNumber(in, other, days)) return false;
  types::Number n = days.asNumber();
  if (op == ArithOp::Sub) n = n.negated();
  types::Date result;
  int code = types::Date::addDays(*date, n, result);
  if (code != 0) return in.raise(code);
  out = Value::date(types::Value::date(result));
  return true;
}

namespace {

// Reads two operands left to right. The left one is read in place only when
// the right one cannot run code (a leaf); otherwise a call on the right could
// change the variable after it was read, so its value is copied first.
[[gnu::always_inline]] inline bool readOperands(Interp& in, const Expr& left, const OperandRef& l, const Expr& right,
                         const OperandRef& r, Value& scratchA, Value& scratchB, const Value*& a,
                         const Value*& b) {
  a = l.find(in);
  if (a == nullptr) {
    if (!left.eval(in, scratchA)) return false;
    a = &scratchA;
  } else if (!r.isLeaf() && (l.slot >= 0 || l.collection >= 0)) {
    scratchA = *a;
    a = &scratchA;
  }
  b = r.read(in, right, scratchB);
  return b != nullptr;
}

}  // namespace

void IntOperand::bind(const OperandRef& ref, const Expr& e) {
  auto* arith = dynamic_cast<const Arith*>(&e);
  if (ref.collection >= 0) {
    source = Source::Element;
  } else if (ref.slot >= 0) {
    source = Source::Local;
  } else if (ref.constant != nullptr) {
    source = ref.constant->tag() == Tag::Int ? Source::Constant : Source::None;
  } else if (arith != nullptr && arith->pure) {
    source = Source::Arith;
    sub = arith;
  } else if (auto* call = dynamic_cast<const BuiltinCall*>(&e)) {
    static const BuiltinFn length = scalarBuiltin("LENGTH");
    auto* text = call->fn == length && call->args.size() == 1 ? dynamic_cast<const LocalRead*>(call->args[0].value.get())
                                                              : nullptr;
    if (text != nullptr) {
      source = Source::Length;
      textSlot = text->slot;
    }
  } else if (auto* q = dynamic_cast<const CollectionQuery*>(&e); q != nullptr && q->walksLocalKeys()) {
    source = Source::Neighbour;
    query = q;
  }
}

bool IntOperand::lengthOf(const Value& text, int64_t& v) {
  if (text.tag() != Tag::Str) return false;
  v = static_cast<int64_t>(functions::text::charCount(text.asStr()));
  return true;
}

namespace {

using Source = IntOperand::Source;
__extension__ typedef unsigned __int128 UInt128;

inline bool integerOperation(ArithOp op, int64_t x, int64_t y, int64_t& r) {
  switch (op) {
    case ArithOp::Add: return !__builtin_add_overflow(x, y, &r);
    case ArithOp::Sub: return !__builtin_sub_overflow(x, y, &r);
    case ArithOp::Mul: return !__builtin_mul_overflow(x, y, &r);
    // The sign follows the dividend, as C's %; MOD(x, 0) and negative
    // divisors take the general path.
    case ArithOp::Mod: return y > 0 && (r = x % y, true);
    case ArithOp::Div: return y > 0 && x % y == 0 && (r = x / y, true);
    default: return false;
  }
}

// IntOperand::read with the source known at compile time.
template <Source S>
[[gnu::always_inline]] inline bool readInteger(const IntOperand& o, const Interp& in, const OperandRef& ref,
                                               int64_t& v) {
  const Value* p;
  if constexpr (S == Source::Constant) {
    v = ref.constant->asInt();
    return true;
  } else if constexpr (S == Source::Arith) {
    return o.sub->integerResult(in, v);
  } else if constexpr (S == Source::Length) {
    return IntOperand::lengthOf(in.frame->slots[o.textSlot], v);
  } else if constexpr (S == Source::Local) {
    p = &in.frame->slots[ref.slot];
  } else {
    p = ref.find(in);
    if (p == nullptr) return false;
  }
  if (p->tag() != Tag::Int) return false;
  v = p->asInt();
  return true;
}

template <Source L, Source R, ArithOp Op>
bool integerShape(const Arith& a, const Interp& in, int64_t& r) {
  int64_t x, y;
  if (!readInteger<L>(a.leftInt, in, a.lhs, x) || !readInteger<R>(a.rightInt, in, a.rhs, y)) return false;
  if constexpr (Op == ArithOp::Mod && R == Source::Constant) {
    // Lemire's remainder by direct computation: exact for 32-bit operands.
    if (a.modReciprocal != 0 && static_cast<uint64_t>(x) <= UINT32_MAX) {
      uint64_t low = a.modReciprocal * static_cast<uint64_t>(x);
      r = static_cast<int64_t>((static_cast<UInt128>(low) * static_cast<uint64_t>(y)) >> 64);
      return true;
    }
  }
  return integerOperation(Op, x, y, r);
}

bool noInteger(const Arith&, const Interp&, int64_t&) { return false; }

// Operand kinds without an instance of their own read through IntOperand::read.
template <ArithOp Op>
bool integerAnyShape(const Arith& a, const Interp& in, int64_t& r) {
  int64_t x, y;
  return a.leftInt.read(in, a.lhs, x) && a.rightInt.read(in, a.rhs, y) && integerOperation(Op, x, y, r);
}

Arith::IntegerFn anyShapeFor(ArithOp op) {
  switch (op) {
    case ArithOp::Add: return &integerAnyShape<ArithOp::Add>;
    case ArithOp::Sub: return &integerAnyShape<ArithOp::Sub>;
    case ArithOp::Mul: return &integerAnyShape<ArithOp::Mul>;
    case ArithOp::Div: return &integerAnyShape<ArithOp::Div>;
    case ArithOp::Mod: return &integerAnyShape<ArithOp::Mod>;
    default: return &noInteger;
  }
}

template <Source L, Source R>
Arith::IntegerFn forOperator(ArithOp op) {
  switch (op) {
    case ArithOp::Add: return &integerShape<L, R, ArithOp::Add>;
    case ArithOp::Sub: return &integerShape<L, R, ArithOp::Sub>;
    case ArithOp::Mul: return &integerShape<L, R, ArithOp::Mul>;
    case ArithOp::Div: return &integerShape<L, R, ArithOp::Div>;
    case ArithOp::Mod: return &integerShape<L, R, ArithOp::Mod>;
    default: return &noInteger;
  }
}

template <Source L>
Arith::IntegerFn forRight(Source right, ArithOp op) {
  switch (right) {
    case Source::Local: return forOperator<L, Source::Local>(op);
    case Source::Constant: return forOperator<L, Source::Constant>(op);
    case Source::Element: return forOperator<L, Source::Element>(op);
    case Source::Arith: return forOperator<L, Source::Arith>(op);
    case Source::Length: return forOperator<L, Source::Length>(op);
    default: return anyShapeFor(op);
  }
}

Arith::IntegerFn integerFunction(Source left, Source right, ArithOp op) {
  switch (left) {
    case Source::Local: return forRight<Source::Local>(right, op);
    case Source::Constant: return forRight<Source::Constant>(right, op);
    case Source::Element: return forRight<Source::Element>(right, op);
    case Source::Arith: return forRight<Source::Arith>(right, op);
    case Source::Length: return forRight<Source::Length>(right, op);
    default: return anyShapeFor(op);
  }
}

}  // namespace

void BinaryOperands::bindOperands(const Expr& left, const Expr& right) {
  lhs.bind(left);
  rhs.bind(right);
  leftInt.bind(lhs, left);
  rightInt.bind(rhs, right);
  pure = leftInt.runsNoCode(lhs) && rightInt.runsNoCode(rhs);
}

void Arith::optimise() {
  bindOperands(*left, *right);
  integer = pure ? integerFunction(leftInt.source, rightInt.source, op) : &noInteger;
  if (op == ArithOp::Mod && rightInt.source == Source::Constant) {
    const int64_t d = rhs.constant->asInt();
    if (d > 1 && d <= INT64_C(0xFFFFFFFF)) modReciprocal = UINT64_MAX / static_cast<uint64_t>(d) + 1;
  }
}

bool Arith::eval(Interp& in, Value& out) const {
  int64_t r;
  if (pure && integerResult(in, r)) return out.setInt(r), true;
  return evalOperands(in, out);
}

// Kept out of eval() so that the integer path does not pay for its frame.
[[gnu::noinline]] bool Arith::evalOperands(Interp& in, Value& out) const {
  int64_t r;
  Value sa, sb;
  const Value *a, *b;
  if (!readOperands(in, *left, lhs, *right, rhs, sa, sb, a, b)) return false;
  if (a->tag() == Tag::Int && b->tag() == Tag::Int && integerOperation(op, a->asInt(), b->asInt(), r))
    return out.setInt(r), true;
  return general(in, *a, *b, out);
}

bool Arith::general(Interp& in, const Value& a, const Value& b, Value& out) const {
  if (a.isNull() || b.isNull()) {
    out.setNull();
    return true;
  }
  if (a.tag() == Tag::Date || b.tag() == Tag::Date) return dateArithmetic(in, a, b, out);
  Value x, y;
  if (!valueToNumber(in, a, x) || !valueToNumber(in, b, y)) return false;
  int status = 0;
  switch (op) {
    case ArithOp::Add: status = add(x, y, out); break;
    case ArithOp::Sub: status = subtract(x, y, out); break;
    case ArithOp::Mul: status = multiply(x, y, out); break;
    case ArithOp::Div: status = divide(x, y, out); break;
    case ArithOp::Mod: status = modulo(x, y, out); break;
    case ArithOp::Pow: status = power(x, y, out); break;
  }
  if (status != 0) return in.raise(status);
  return true;
}

bool Negate::eval(Interp& in, Value& out) const {
  Value a;
  if (!operand->eval(in, a)) return false;
  if (a.isNull()) return out.setNull(), true;
  if (!a.isNumber() && !valueToNumber(in, a, a)) return false;
  out = negate(a);
  return true;
}

void Concat::optimise() {
  static const BuiltinFn toChar = scalarBuiltin("TO_CHAR");
  auto textOf = [](const Expr* e) {
    auto* call = dynamic_cast<const BuiltinCall*>(e);
    return call != nullptr && call->fn == toChar && call->args.size() == 1 && call->args[0].value
               ? call->args[0].value.get()
               : e;
  };
  leftText = textOf(left.get());
  rightText = textOf(right.get());
  lhs.bind(*leftText);
  rhs.bind(*rightText);
}

bool Concat::eval(Interp& in, Value& out) const {
  Value sa, sb;
  const Value *a, *b;
  if (!readOperands(in, leftText != nullptr ? *leftText : *left, lhs, rightText != nullptr ? *rightText : *right,
                    rhs, sa, sb, a, b))
    return false;
  std::string text;
  if (a->tag() == Tag::Str && b->tag() == Tag::Str) {
    text.reserve(a->asStr().size() + b->asStr().size());
    text += a->asStr();
  } else if (!valueToText(in, *a, text)) {
    return false;
  }
  if (b->tag() == Tag::Str) {
    text += b->asStr();
  } else if (b->tag() == Tag::Int) {
    appendInteger(text, b->asInt());
  } else {
    std::string tail;
    if (!valueToText(in, *b, tail)) return false;
    text += tail;
  }
  out = Value::text(std::move(text));
  return true;
}


bool Compare::eval(Interp& in, Value& out) const {
  int64_t x, y;
  if (pure && leftInt.read(in, lhs, x) && rightInt.read(in, rhs, y))
    return out.setBool(compared(op, x, y)), true;
  return evalOperands(in, out);
}

int Compare::testGeneral(Interp& in) const {
  Value c;
  if (!evalOperands(in, c)) return -1;
  return isTrue(c);
}

[[gnu::noinline]] bool Compare::evalOperands(Interp& in, Value& out) const {
  Value sa, sb;
  const Value *a, *b;
  if (!readOperands(in, *left, lhs, *right, rhs, sa, sb, a, b)) return false;
  if (a->isNull() || b->isNull()) return out.setNull(), true;
  int c;
  if (a->tag() == Tag::Int && b->tag() == Tag::Int) {
    return out.setBool(compared(op, a->asInt(), b->asInt())), true;
  } else if (!compareValues(in, *a, *b, c)) {
    return false;
  }
  out.setBool(compared(op, c, 0));
  return true;
}

bool Logic::eval(Interp& in, Value& out) const {
  Value a;
  if (!left->eval(in, a)) return false;
  // Short circuit: FALSE AND x, TRUE OR x are decided by the left side.
  if (a.tag() == Tag::Bool && a.asBool() != isAnd) {
    out = a;
    return true;
  }
  Value b;
  if (!right->eval(in, b)) return false;
  if (b.tag() == Tag::Bool && b.asBool() != isAnd) {
    out = b;
    return true;
  }
  if (a.isNull() || b.isNull()) return out.setNull(), true;
  out = Value::boolean(isAnd);
  return true;
}

bool Not::eval(Interp& in, Value& out) const {
  Value a;
  if (!operand->eval(in, a)) return false;
  if (a.isNull()) return out.setNull(), true;
  out = Value::boolean(!a.asBool());
  return true;
}

void IsNull::optimise() {
  if (auto* local = dynamic_cast<const LocalRead*>(operand.get())) slot = local->slot;
}

bool IsNull::eval(Interp& in, Value& out) const {
  if (slot >= 0) return out = Value::boolean(in.frame->slots[slot].isNull() != negated), true;
  Value a;
  if (!operand->eval(in, a)) return false;
  out = Value::boolean(a.isNull() != negated);
  return true;
}

bool likeMatch(const std::string& text, const std::string& pattern, int escape) {
  // Iterative wildcard match with backtracking to the last %.
  size_t t = 0, p = 0, starP = std::string::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && escape >= 0 && pattern[p] == static_cast<char>(escape) &&
        p + 1 < pattern.size()) {
      if (pattern[p + 1] == text[t]) {
        p += 2;
        ++t;
        continue;
      }
    } else if (p < pattern.size() && pattern[p] == '%') {
      starP = p++;
      starT = t;
      continue;
    } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
      ++p;
      ++t;
      continue;
    }
    if (starP == std::string::npos) return false;
    p = starP + 1;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

bool Like::eval(Interp& in, Value& out) const {
  Value s, p, e;
  if (!subject->eval(in, s) || !pattern->eval(in, p)) return false;
  if (escape && !escape->eval(in, e)) return false;
  if (s.isNull() || p.isNull()) return out.setNull(), true;
  std::string text, pat, esc;
  if (!valueToText(in, s, text) || !valueToText(in, p, pat)) return false;
  if (escape && !valueToText(in, e, esc)) return false;
  bool m = likeMatch(text, pat, esc.empty() ? -1 : static_cast<unsigned char>(esc[0]));
  out = Value::boolean(m != negated);
  return true;
}

bool Between::eval(Interp& in, Value& out) const {
  Value s, lo, hi;
  if (!subject->eval(in, s) || !low->eval(in, lo) || !high->eval(in, hi)) return false;
  if (s.isNull()) return out.setNull(), true;
  int c1 = 0, c2 = 0;
  bool haveLo = !lo.isNull(), haveHi = !hi.isNull();
  if (haveLo && !compareValues(in, s, lo, c1)) return false;
  if (haveHi && !compareValues(in, s, hi, c2)) return false;
  if ((haveLo && c1 < 0) || (haveHi && c2 > 0)) return out = Value::boolean(negated), true;
  if (!haveLo || !haveHi) return out.setNull(), true;
  out = Value::boolean(!negated);
  return true;
}

bool InList::eval(Interp& in, Value& out) const {
  Value s;
  if (!subject->eval(in, s)) return false;
  if (s.isNull()) return out.setNull(), true;
  bool sawNull = false;
  for (const ExprPtr& item : items) {
    Value v;
    if (!item->eval(in, v)) return false;
    if (v.isNull()) {
      sawNull = true;
      continue;
    }
    int c;
    if (!compareValues(in, s, v, c)) return false;
    if (c == 0) return out = Value::boolean(!negated), true;
  }
  if (sawNull) return out.setNull(), true;
  out = Value::boolean(negated);
  return true;
}

bool CaseExpr::eval(Interp& in, Value& out) const {
  Value sel;
  if (selector && !selector->eval(in, sel)) return false;
  for (const auto& [when, then] : whens) {
    Value w;
    if (!when->eval(in, w)) return false;
    bool hit = false;
    if (selector) {
      int c;
      if (!sel.isNull() && !w.isNull()) {
        if (!compareValues(in, sel, w, c)) return false;
        hit = c == 0;
      }
    } else {
      hit = isTrue(w);
    }
    if (hit) return then->eval(in, out);
  }
  if (otherwise) return otherwise->eval(in, out);
  out.setNull();
  return true;
}

}  // namespace engine::plsql
