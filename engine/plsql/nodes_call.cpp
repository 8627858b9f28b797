#include "engine/plsql/nodes_call.h"

#include "engine/plsql/convert.h"
#include "engine/plsql/interp.h"
#include "engine/plsql/nodes_data.h"
#include "engine/plsql/nodes_ops.h"

namespace engine::plsql {

void CallSite::optimise() {
  plain_ = routine->package == nullptr && args.size() == routine->params.size();
  for (size_t i = 0; i < args.size(); ++i) {
    Argument& a = args[i];
    a.arith = pureArithmetic(a.value.get());
    if (a.useDefault || !a.value || routine->params[i].mode != ParamMode::In) plain_ = false;
  }
}

bool CallSite::performPlain(Interp& in) const {
  const Routine& r = *routine;
  const size_t count = static_cast<size_t>(r.slotCount);
  SlotStack::Mark mark = in.stack.mark();
  Value* slots = in.stack.allocate(count);
  bool ok = true;
  for (size_t i = 0; ok && i < args.size(); ++i) {
    const Param& p = r.params[i];
    const Argument& a = args[i];
    int64_t n;
    if (a.arith != nullptr && a.arith->integerResult(in, n) && integerFits(*p.type, n))
      slots[p.slot].setInt(n);
    else
      ok = a.value->eval(in, slots[p.slot]) && coerceFast(in, *p.type, slots[p.slot]);
  }
  ok = ok && in.invoke(r, slots, hops < 0 ? nullptr : frameAt(in, hops), nullptr);
  in.stack.release(mark, slots, count);
  return ok;
}

bool CallSite::perform(Interp& in) const {
  if (plain_) return performPlain(in);
  const Routine& r = *routine;
  const size_t count = static_cast<size_t>(r.slotCount);
  SlotStack::Mark mark = in.stack.mark();
  Value* slots = in.stack.allocate(count);
  uint64_t defaults = 0;
  bool ok = true, inOut = false, writesBack = false;
  // IN arguments first, then the copies of IN OUT arguments: an IN argument
  // may change an IN OUT variable (push(s, pop(s))), and the callee must see
  // that change as it would through a reference.
  for (size_t i = 0; i < args.size(); ++i) {
    const Param& p = r.params[i];
    const Argument& a = args[i];
    if (a.useDefault) {
      defaults |= uint64_t{1} << i;
      continue;
    }
    int64_t n;
    switch (p.mode) {
      case ParamMode::In:
        if (a.arith != nullptr && a.arith->integerResult(in, n) && integerFits(*p.type, n))
          slots[p.slot].setInt(n);
        else
          ok = a.value->eval(in, slots[p.slot]) && coerceFast(in, *p.type, slots[p.slot]);
        break;
      case ParamMode::Out:
        slots[p.slot] = initialValue(*p.type);
        writesBack = true;
        break;
      case ParamMode::InOut:
        inOut = writesBack = true;
        break;
    }
    if (!ok) break;
  }
  for (size_t i = 0; ok && inOut && i < args.size(); ++i) {
    const Param& p = r.params[i];
    if (p.mode != ParamMode::InOut || args[i].useDefault) continue;
    Value* src = args[i].place->locate(in, false);
    ok = src != nullptr;
    if (ok) slots[p.slot] = *src;
  }
  if (ok) {
    Frame* outer = hops < 0 ? nullptr : frameAt(in, hops);
    void* package = nullptr;
    if (r.package != nullptr) {
      if (in.frame != nullptr && in.frame->routine != nullptr && in.frame->routine->package == r.package)
        package = in.frame->package;
      else
        package = in.packageState(r.package);
      ok = package != nullptr;
    }
    ok = ok && in.invoke(r, slots, outer, package, defaults);
  }
  // OUT and IN OUT values go back only when the call succeeded.
  for (size_t i = 0; ok && writesBack && i < args.size(); ++i) {
    const Param& p = r.params[i];
    if (p.mode == ParamMode::In || !args[i].place) continue;
    Value& v = slots[p.slot];
    ok = coerce(in, *args[i].place->type, v);
    Value* dst = ok ? args[i].place->locate(in, true) : nullptr;
    ok = dst != nullptr;
    if (ok) *dst = std::move(v);
  }
  in.stack.release(mark, slots, count);
  return ok;
}

bool FunctionCall::eval(Interp& in, Value& out) const {
  if (!site.perform(in)) return false;
  out = std::move(in.result);
  return true;
}

Flow ProcedureCall::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  return site.perform(in) ? Flow::Normal : Flow::Raise;
}

bool callBuiltin(Interp& in, BuiltinFn fn, const std::vector<Argument>& args, Value& out) {
  constexpr size_t kInline = 6;
  Value inlineArgs[kInline];
  std::vector<Value> heapArgs;
  Value* values = inlineArgs;
  if (args.size() > kInline) {
    heapArgs.resize(args.size());
    values = heapArgs.data();
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const Argument& a = args[i];
    if (a.value && !a.value->eval(in, values[i])) return false;
    if (a.readsPlace) {
      const Value* current = a.place->locate(in, false);
      if (current == nullptr) return false;
      values[i] = *current;
    }
  }
  if (!fn(in, values, args.size(), out)) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].place) continue;
    Value v = values[i];
    if (!coerce(in, *args[i].place->type, v)) return false;
    Value* dst = args[i].place->locate(in, true);
    if (dst == nullptr) return false;
    *dst = std::move(v);
  }
  return true;
}

bool BuiltinCall::eval(Interp& in, Value& out) const { return callBuiltin(in, fn, args, out); }

Flow BuiltinStmt::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value ignored;
  return callBuiltin(in, fn, args, ignored) ? Flow::Normal : Flow::Raise;
}

}  // namespace engine::plsql
