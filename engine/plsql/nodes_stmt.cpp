#include "engine/plsql/nodes_stmt.h"

#include <cmath>

#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/loop_flow.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/numeric.h"

namespace engine::plsql {

Flow StmtList::runWithLabels(Interp& in) const {
  size_t i = 0;
  const size_t n = stmts.size();
  while (i < n) {
    Flow f = stmts[i]->exec(in);
    if (f == Flow::Normal) {
      ++i;
      continue;
    }
    if (f != Flow::Goto) return f;
    size_t target = n;
    for (const auto& [label, index] : labels)
      if (label == in.flowTarget) target = index;
    if (target == n) return f;
    if (target <= i && in.cancelled()) {
      in.raiseCancel();
      return Flow::Raise;
    }
    i = target;
  }
  return Flow::Normal;
}


Condition::Condition(ExprPtr e) : expr_(std::move(e)) {
  if (auto* c = dynamic_cast<const Compare*>(expr_.get()); c != nullptr && c->pure) compare_ = c;
  if (auto* n = dynamic_cast<const IsNull*>(expr_.get()); n != nullptr && n->slot >= 0) {
    nullSlot_ = n->slot;
    notNull_ = n->negated;
  }
}

int Condition::test(Interp& in) const {
  if (compare_ != nullptr) return compare_->test(in);
  if (nullSlot_ >= 0) return in.frame->slots[nullSlot_].isNull() != notNull_;
  Value c;
  if (!expr_->eval(in, c)) return -1;
  return isTrue(c);
}

void AssignLocal::optimise() {
  valueRef.bind(*value);
  valueInt.bind(valueRef, *value);
  if (!valueInt.runsNoCode(valueRef)) valueInt = IntOperand{};
  arith = valueInt.source == IntOperand::Source::Arith ? valueInt.sub : nullptr;
}

Flow AssignLocal::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  int64_t r;
  const bool integer = arith != nullptr ? arith->integerResult(in, r) : valueInt.reads() && valueInt.read(in, valueRef, r);
  if (integer && integerFits(*type, r)) {
    in.frame->slots[slot].setInt(r);
    return Flow::Normal;
  }
  Value v;
  if (!value->eval(in, v)) return Flow::Raise;
  if (!coerceFast(in, *type, v)) return Flow::Raise;
  in.frame->slots[slot] = std::move(v);
  return Flow::Normal;
}

void Assign::optimise() {
  arith = pureArithmetic(value.get());
}

Flow Assign::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  int64_t r;
  // Pure arithmetic runs no code, so computing it before locating the
  // target keeps the order in which errors can arise.
  if (arith != nullptr && arith->integerResult(in, r) && integerFits(*target->type, r)) {
    Value* dst = target->locate(in, true);
    if (dst == nullptr) return Flow::Raise;
    dst->setInt(r);
    return Flow::Normal;
  }
  Value v;
  if (!value->eval(in, v)) return Flow::Raise;
  if (!coerceFast(in, *target->type, v)) return Flow::Raise;
  Value* dst = target->locate(in, true);
  if (dst == nullptr) return Flow::Raise;
  *dst = std::move(v);
  return Flow::Normal;
}

bool applyFieldDefaults(Interp& in, const Type& type, Value& record) {
  for (size_t i = 0; i < type.fieldDefaults.size(); ++i) {
    const auto& d = type.fieldDefaults[i];
    if (!d) continue;
    Value f;
    if (!d->eval(in, f) || !coerce(in, *type.fields[i].type, f)) return false;
    record.asRec()->fields[i] = std::move(f);
  }
  return true;
}

Flow InitVar::exec(Interp& in) const {
  Value v;
  if (value) {
    if (!in.onStatement(this)) return Flow::Raise;
    if (!value->eval(in, v) || !coerce(in, *type, v)) return Flow::Raise;
  } else {
    v = initialValue(*type);
    if (type->base == BaseType::Record && !applyFieldDefaults(in, *type, v)) return Flow::Raise;
  }
  Value* dst = variableSlot(in, ref);
  if (dst == nullptr) return Flow::Raise;
  *dst = std::move(v);
  return Flow::Normal;
}

Flow IfStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  for (const auto& [condition, body] : branches) {
    int c = condition.test(in);
    if (c < 0) return Flow::Raise;
    if (c > 0) return body.run(in);
  }
  return otherwise.run(in);
}

Flow CaseStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value sel;
  if (selector && !selector->eval(in, sel)) return Flow::Raise;
  for (const auto& [when, body] : whens) {
    Value w;
    if (!when->eval(in, w)) return Flow::Raise;
    bool hit = false;
    if (selector) {
      int c = 1;
      if (!sel.isNull() && !w.isNull() && !compareValues(in, sel, w, c)) return Flow::Raise;
      hit = !sel.isNull() && !w.isNull() && c == 0;
    } else {
      hit = isTrue(w);
    }
    if (hit) return body.run(in);
  }
  if (!hasElse) {
    in.raise(ora::kCaseNotFound);
    return Flow::Raise;
  }
  return otherwise.run(in);
}


Flow LoopStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  for (;;) {
    if (condition) {
      int c = condition.test(in);
      if (c < 0) return Flow::Raise;
      if (c == 0) return Flow::Normal;
    }
    Flow f = body.run(in), result;
    if (leavesLoop(in, f, label, result)) return result;
    if (in.cancelled()) return in.raiseCancel(), Flow::Raise;
    if (condition && !in.onStatement(this)) return Flow::Raise;
  }
}

Flow ForStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value lo, hi;
  if (!low->eval(in, lo) || !high->eval(in, hi)) return Flow::Raise;
  if (lo.isNull() || hi.isNull()) return in.raise(ora::kValueError), Flow::Raise;
  if (!valueToNumber(in, lo, lo) || !valueToNumber(in, hi, hi)) return Flow::Raise;
  int64_t first, last;
  if (roundToInteger(lo, first) != 0 || roundToInteger(hi, last) != 0)
    return in.raise(ora::kNumericOverflow), Flow::Raise;
  if (first > last) return Flow::Normal;
  Value* index = &in.frame->slots[slot];
  for (int64_t i = reverse ? last : first;; reverse ? --i : ++i) {
    index->setInt(i);
    Flow f = body.run(in), result;
    if (leavesLoop(in, f, label, result)) return result;
    if (i == (reverse ? first : last)) return Flow::Normal;
    if (in.cancelled()) return in.raiseCancel(), Flow::Raise;
  }
}

Flow LoopJump::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  if (when) {
    int c = when.test(in);
    if (c < 0) return Flow::Raise;
    if (c == 0) return Flow::Normal;
  }
  in.flowTarget = label;
  return isExit ? Flow::Exit : Flow::Continue;
}

Flow GotoStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  in.flowTarget = label;
  return Flow::Goto;
}

Flow NullStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  return Flow::Normal;
}

void ReturnStmt::optimise() {
  if (auto* local = dynamic_cast<const LocalRead*>(value.get())) slot = local->slot;
  arith = pureArithmetic(value.get());
}

Flow ReturnStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  if (value) {
    int64_t r;
    if (arith != nullptr && arith->integerResult(in, r) && (!type || integerFits(*type, r))) {
      in.result.setInt(r);
      return Flow::Return;
    }
    if (slot >= 0) {
      in.result = in.frame->slots[slot];
    } else if (!value->eval(in, in.result)) {
      return Flow::Raise;
    }
    if (type && !coerceFast(in, *type, in.result)) return Flow::Raise;
  }
  return Flow::Return;
}

Flow RaiseStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  if (reraise) {
    if (in.handling != nullptr) {
      in.error = *in.handling;
      in.trace = *in.handlingTrace;
      if (in.hook != nullptr) in.hook->onExceptionRaised(in);
      return Flow::Raise;
    }
    in.raise(ora::kProgramError);
    return Flow::Raise;
  }
  if (identity != nullptr) {
    in.raiseUser(identity, code, name);
  } else {
    in.raise(code);
  }
  return Flow::Raise;
}

namespace {

bool matches(const Handler& h, const RaisedError& e) {
  if (ora::endsCall(e.code)) return false;  // a cancel or an abort always reaches the client
  if (h.others) return true;
  for (const ExceptionChoice& c : h.choices) {
    if (c.identity != nullptr ? c.identity == e.identity : c.code == e.code) return true;
  }
  return false;
}

}  // namespace

Flow Block::exec(Interp& in) const {
  for (const StmtPtr& d : declarations) {
    if (d->exec(in) == Flow::Raise) return Flow::Raise;  // not handled by this block's handlers
  }
  Flow f = body.run(in);
  if (f == Flow::Goto) {
    // A GOTO from a nested statement list to a label of this block's body was
    // resolved by StmtList::run already; anything else leaves the block.
    return f;
  }
  if (f != Flow::Raise || handlers.empty()) return f;
  for (const Handler& h : handlers) {
    if (!matches(h, in.error)) continue;
    RaisedError caught = std::move(in.error);
    std::vector<BacktraceEntry> caughtTrace = std::move(in.trace);
    const RaisedError* outerHandling = in.handling;
    const std::vector<BacktraceEntry>* outerTrace = in.handlingTrace;
    in.handling = &caught;
    in.handlingTrace = &caughtTrace;
    in.error = RaisedError{};
    in.trace.clear();
    if (in.hook != nullptr) in.hook->onHandler(in);
    Flow hf = h.body.run(in);
    in.handling = outerHandling;
    in.handlingTrace = outerTrace;
    return hf;
  }
  return f;
}

Flow Unsupported::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  in.raiseText(ora::kProgramError, "ORA-06501: PL/SQL: program error: " + what + " is not supported yet");
  return Flow::Raise;
}

}  // namespace engine::plsql
