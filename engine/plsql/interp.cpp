#include "engine/plsql/interp.h"

#include <algorithm>
#include <cctype>
#include <pthread.h>

#include "engine/plsql/convert.h"
#include "engine/plsql/nodes_stmt.h"

namespace engine::plsql {
namespace {

constexpr size_t kChunkSlots = 4096;
constexpr size_t kFirstChunkSlots = 256;  // most programs never need more
// Stack kept free below the deepest PL/SQL call for built-ins, the sanitizers
// and the C++ runtime.
constexpr uintptr_t kStackReserve = 512 * 1024;
constexpr size_t kMaxBacktrace = 100;

uintptr_t findStackLimit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* base = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attr, &base, &size);
  pthread_attr_destroy(&attr);
  if (base == nullptr || size <= 2 * kStackReserve) return 0;
  return reinterpret_cast<uintptr_t>(base) + kStackReserve;
}

// Asked once per thread: on the main thread the answer reads /proc/self/maps.
uintptr_t currentStackLimit() {
  thread_local uintptr_t limit = findStackLimit();
  return limit;
}

std::string unitLabel(const UnitIdentity* unit) {
  if (unit == nullptr || unit->name.empty()) return "";
  return "\"" + unit->owner + "." + unit->name + "\", ";
}

}  // namespace

bool UnitIdentity::hasCode(uint32_t line) const {
  return std::binary_search(codeLines.begin(), codeLines.end(), line);
}

Value* SlotStack::allocateInNextChunk(size_t count) {
  if (!chunks_.empty()) ++current_;
  if (current_ == chunks_.size() || sizes_[current_] < count) {
    const size_t least = chunks_.empty() ? kFirstChunkSlots : kChunkSlots;
    const size_t size = count > least ? count : least;
    if (current_ == chunks_.size()) {
      chunks_.push_back(std::make_unique<Value[]>(size));
      sizes_.push_back(size);
    } else {
      chunks_[current_] = std::make_unique<Value[]>(size);
      sizes_[current_] = size;
    }
  }
  top_ = chunks_[current_].get();
  capacity_ = sizes_[current_];
  used_ = count;
  return top_;
}

Interp::Interp(SessionState& s) : session(s), stackLimit_(currentStackLimit()) {}

bool Interp::stackExhausted() const {
  char probe;
  return stackLimit_ != 0 && reinterpret_cast<uintptr_t>(&probe) < stackLimit_;
}

void Interp::recordLocation() {
  trace.clear();
  if (frame != nullptr && frame->current != nullptr)
    trace.push_back({frame->routine ? frame->routine->unit : nullptr, frame->current->line});
}

bool Interp::raise(int code, std::string_view detail) {
  error.code = code;
  error.identity = nullptr;
  error.message = oracleMessage(code, detail);
  error.keptErrors.clear();
  recordLocation();
  if (hook != nullptr) hook->onExceptionRaised(*this);
  return false;
}

bool Interp::raiseText(int code, std::string message, const void* identity) {
  error.code = code;
  error.identity = identity;
  error.message = std::move(message);
  error.keptErrors.clear();
  recordLocation();
  if (hook != nullptr) hook->onExceptionRaised(*this);
  return false;
}

bool Interp::raiseUser(const void* identity, int code, const std::string& name) {
  (void)name;
  if (code != 0) return raiseText(code, code >= 20000 && code <= 20999 ? oraPrefix(code) + ": " : oracleMessage(code), identity);
  return raiseText(ora::kUserDefined, "ORA-06510: PL/SQL: unhandled user-defined exception", identity);
}

bool Interp::raiseCancel() {
  session.cancelRequested.store(false, std::memory_order_relaxed);
  return raise(ora::kCancelled);
}

Frame Interp::calleeFrame(const Routine& r, Value* slots, Frame* outer, void* package) const {
  Frame f;
  f.slots = slots;
  f.outer = outer;
  f.caller = frame;
  f.routine = &r;
  f.package = package;
  f.binds = frame != nullptr ? frame->binds : nullptr;
  return f;
}

bool Interp::invoke(const Routine& r, Value* slots, Frame* outer, void* package, uint64_t defaults) {
  // The common call (a defined routine, no defaults to evaluate, no
  // debugger, room on the stack) runs here; the rest in invokeChecked.
  if (defaults != 0 || hook != nullptr || depth >= kMaxDepth || stackExhausted() || !r.defined || !r.body ||
      cancelled())
    return invokeChecked(r, slots, outer, package, defaults);
  Frame f = calleeFrame(r, slots, outer, package);
  frame = &f;
  ++depth;
  const Flow flow = r.statements != nullptr ? r.statements->run(*this) : r.body->exec(*this);
  --depth;
  frame = f.caller;
  if (flow == Flow::Return || (flow == Flow::Normal && !r.returnType)) return true;
  return leftAbnormally(r, flow);
}

[[gnu::noinline]] Flow Interp::leaving(const Routine& r, Flow flow) {
  const bool normal = flow == Flow::Return || (flow == Flow::Normal && !r.returnType);
  return hook->onLeave(*this, r, normal) ? flow : Flow::Raise;
}

[[gnu::noinline]] bool Interp::lineEvent(const Stmt& s) {
  return !hook->linesWanted() || hook->onLine(*this, s);
}

[[gnu::noinline]] bool Interp::invokeChecked(const Routine& r, Value* slots, Frame* outer, void* package,
                                             uint64_t defaults) {
  if (depth >= kMaxDepth || stackExhausted()) return raise(ora::kStorageError);
  if (!r.defined || !r.body) {
    return raiseText(6508, "ORA-06508: PL/SQL: could not find program unit being called");
  }
  if (cancelled()) return raiseCancel();
  Frame f = calleeFrame(r, slots, outer, package);
  frame = &f;
  ++depth;
  Flow flow = Flow::Normal;
  for (size_t i = 0; defaults != 0 && i < r.params.size() && i < 64; ++i) {
    if ((defaults >> i & 1) == 0) continue;
    const Param& p = r.params[i];
    Value& v = slots[p.slot];
    if (!p.defaultValue->eval(*this, v) || !coerce(*this, *p.type, v)) {
      flow = Flow::Raise;
      break;
    }
  }
  if (hook != nullptr && hook->wantsFrames && !hook->onEnter(*this, r) && flow == Flow::Normal) flow = Flow::Raise;
  if (flow == Flow::Normal) flow = r.statements != nullptr ? r.statements->run(*this) : r.body->exec(*this);
  // Asked after the body: a debugger stopped in it may now want to see the frame go.
  if (hook != nullptr && hook->wantsFrames) flow = leaving(r, flow);
  --depth;
  frame = f.caller;
  if (flow == Flow::Return || (flow == Flow::Normal && !r.returnType)) return true;
  return leftAbnormally(r, flow);
}

[[gnu::noinline]] bool Interp::leftAbnormally(const Routine& r, Flow flow) {
  if (flow == Flow::Raise) {
    // The backtrace keeps the innermost calls of a runaway recursion.
    if (frame != nullptr && frame->current != nullptr && trace.size() < kMaxBacktrace)
      trace.push_back({frame->routine ? frame->routine->unit : nullptr, frame->current->line});
    return false;
  }
  if (r.returnType) {
    // Falling off the end of a function: reported at its END line.
    raise(ora::kFunctionNoReturn);
    trace.clear();
    trace.push_back({r.unit, r.endLine});
    if (frame != nullptr && frame->current != nullptr)
      trace.push_back({frame->routine ? frame->routine->unit : nullptr, frame->current->line});
    return false;
  }
  return true;
}

PackageState* Interp::packageState(const Package* pkg) {
  if (!pkg->invalidError.empty()) {
    raiseText(4063, pkg->invalidError);
    return nullptr;
  }
  if (PackageState* known = session.findPackage(pkg); known != nullptr && known->initialized) return known;
  // First use of this compilation of the package in the session.
  if (session.discardEarlierVersion(pkg)) {
    const std::string name = "\"" + pkg->spec.owner + "." + pkg->spec.name + "\"";
    const std::string kind = pkg->hasBody ? "package body " : "package ";
    raiseText(4068, "ORA-04068: existing state of packages has been discarded");
    error.keptErrors = {"ORA-04061: existing state of " + kind + name + " has been invalidated",
                        "ORA-04065: not executed, altered or dropped " + kind + name,
                        "ORA-06508: PL/SQL: could not find program unit being called: " + name};
    return nullptr;
  }
  PackageState& state = session.package(pkg);
  if (state.initialized) return &state;
  state.initialized = true;  // set first: a package may refer to itself while initialising
  for (const Routine* init : {pkg->specInitializer.get(), pkg->initializer.get()}) {
    if (init == nullptr) continue;
    size_t count = static_cast<size_t>(init->slotCount);
    SlotStack::Mark m = stack.mark();
    Value* slots = stack.allocate(count);
    bool ok = invoke(*init, slots, nullptr, &state);
    stack.release(m, slots, count);
    if (!ok) {
      session.discardPackage(pkg);
      return nullptr;
    }
  }
  return &state;
}

std::string Interp::formatBacktrace(const std::vector<BacktraceEntry>& entries) const {
  std::string text;
  for (const BacktraceEntry& e : entries) {
    text += "ORA-06512: at " + unitLabel(e.unit) + "line " + std::to_string(e.line) + "\n";
  }
  return text;
}

std::string Interp::errorStack() const {
  std::string text = error.message;
  for (const std::string& kept : error.keptErrors) text += "\n" + kept;
  std::string bt = formatBacktrace(trace);
  if (!bt.empty()) {
    bt.pop_back();
    text += "\n" + bt;
  }
  return text;
}

std::string Interp::callStack() const {
  std::string text =
      "----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n";
  for (const Frame* f = frame; f != nullptr; f = f->caller) {
    if (f->current == nullptr) continue;  // the frame that only holds a block's binds
    const UnitIdentity* u = f->routine ? f->routine->unit : nullptr;
    std::string kind = u != nullptr ? u->type : "";
    for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string name = (u == nullptr || u->name.empty()) ? "anonymous block" : kind + " " + u->owner + "." + u->name;
    std::string line = std::to_string(f->current->line);
    text += "0x0" + std::string(10 - (line.size() < 10 ? line.size() : 9), ' ') + line + "  " + name + "\n";
  }
  return text;
}

}  // namespace engine::plsql
