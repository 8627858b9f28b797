#include "engine/plsql/run.h"

#include "engine/plsql/convert.h"
#include "engine/plsql/nodes_stmt.h"

namespace engine::plsql {

std::string compileErrorText(const std::vector<CompileError>& errors) {
  std::string text;
  for (const CompileError& e : errors) {
    if (!text.empty()) text += "\n";
    text += "ORA-06550: line " + std::to_string(e.line) + ", column " + std::to_string(e.column) + ":\n" + e.text;
  }
  return text;
}

bool runAnonymousBlock(const CompiledUnit& unit, SessionState& session, std::vector<Value>& binds,
                       RunFailure& failure, DebugHook* hook) {
  if (!unit.valid()) {
    failure.code = ora::kCompileFailed;
    failure.text = compileErrorText(unit.errors);
    return false;
  }
  binds.resize(unit.bindNames.size());
  Interp in(session);
  in.hook = hook;
  const Routine& main = *unit.main;
  const size_t count = static_cast<size_t>(main.slotCount);
  SlotStack::Mark mark = in.stack.mark();
  Value* slots = in.stack.allocate(count);
  Frame outer;
  outer.binds = binds.data();
  in.frame = &outer;
  // The block runs in a frame of its own whose caller is a frame that only
  // carries the binds; backtraces stop at the block.
  bool ok = hook == nullptr || hook->onCallStart(in, main);
  ok = ok && in.invoke(main, slots, nullptr, nullptr);
  if (hook != nullptr) hook->onCallEnd(in);
  in.frame = nullptr;
  in.stack.release(mark, slots, count);
  if (!ok) {
    // The caller frame has no statement, so nothing was added for it.
    failure.code = in.error.code;
    failure.text = in.errorStack();
  }
  return ok;
}

bool callFunctionFromSql(const Routine& function, SessionState& session, std::vector<Value>& args,
                         Value& result, RunFailure& failure, DebugHook* hook) {
  Interp in(session);
  in.hook = hook;
  const size_t count = static_cast<size_t>(function.slotCount);
  SlotStack::Mark mark = in.stack.mark();
  Value* slots = in.stack.allocate(count);
  Frame outer;
  in.frame = &outer;
  uint64_t defaults = 0;
  bool ok = true;
  for (size_t i = 0; ok && i < function.params.size(); ++i) {
    const Param& p = function.params[i];
    if (p.mode != ParamMode::In) {
      ok = in.raiseText(6572, "ORA-06572: Function " + function.name + " has out arguments");
    } else if (i < args.size()) {
      slots[p.slot] = std::move(args[i]);
      ok = coerce(in, *p.type, slots[p.slot]);
    } else if (p.defaultValue && i < 64) {
      defaults |= uint64_t{1} << i;
    } else {
      ok = in.raiseText(6553, "ORA-06553: PLS-306: wrong number or types of arguments in call to '" +
                                  function.name + "'");
    }
  }
  void* package = nullptr;
  if (ok && function.package != nullptr) {
    package = in.packageState(function.package);
    ok = package != nullptr;
  }
  const bool started = hook != nullptr && ok;
  ok = ok && (!started || hook->onCallStart(in, function));
  ok = ok && in.invoke(function, slots, nullptr, package, defaults);
  if (started) hook->onCallEnd(in);
  in.frame = nullptr;
  in.stack.release(mark, slots, count);
  if (!ok) {
    failure.code = in.error.code;
    failure.text = in.errorStack();
    return false;
  }
  result = std::move(in.result);
  return true;
}

}  // namespace engine::plsql

namespace engine::plsql {

bool callBuiltinFromSql(BuiltinFn fn, SessionState& session, std::vector<Value>& args, Value& result,
                        RunFailure& failure) {
  Interp in(session);
  Frame outer;
  in.frame = &outer;
  const bool ok = fn(in, args.data(), args.size(), result);
  in.frame = nullptr;
  if (!ok) {
    failure.code = in.error.code;
    failure.text = in.errorStack();
  }
  return ok;
}

namespace {

bool callsInto(const Expr* e, const Package* package) {
  auto* call = dynamic_cast<const FunctionCall*>(e);
  return call != nullptr && call->site.routine->package == package;
}

}  // namespace

bool callsOnly(const CompiledUnit& unit, const Package* package) {
  if (package == nullptr || !unit.main) return false;
  const auto* block = dynamic_cast<const Block*>(unit.main->body.get());
  if (block == nullptr || !block->handlers.empty() || !block->body.labels.empty()) return false;
  for (const StmtPtr& d : block->declarations) {
    auto* init = dynamic_cast<const InitVar*>(d.get());
    if (init == nullptr || (init->value && !callsInto(init->value.get(), package))) return false;
  }
  for (const StmtPtr& s : block->body.stmts) {
    if (auto* call = dynamic_cast<const ProcedureCall*>(s.get()); call && call->site.routine->package == package)
      continue;
    if (auto* assign = dynamic_cast<const Assign*>(s.get()); assign && callsInto(assign->value.get(), package))
      continue;
    if (auto* assign = dynamic_cast<const AssignLocal*>(s.get()); assign && callsInto(assign->value.get(), package))
      continue;
    return false;
  }
  return true;
}

}  // namespace engine::plsql
