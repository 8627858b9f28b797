// The native routines behind SYS.DBMS_DEBUG (package DEBUG$NATIVE, callable
// only from the engine's own packages). The package body in PL/SQL keeps
// the documented signatures, records and defaults; these do the work on the
// session's Probe. Everything a stopped target must answer runs on its own
// thread through DebuggerSide::ask.

#include "engine/plsql/debugger/native.h"

#include <string>

#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/debugger/inspect.h"
#include "engine/plsql/debugger/layout.h"
#include "engine/plsql/debugger/probe.h"

namespace engine::plsql::debugger {

namespace {

using R = BuiltinInfo::Result;

Probe* probeOf(Interp& in) {
  Probe* probe = in.session.probe.get();
  if (probe == nullptr) in.raiseText(6516, "ORA-06516: PL/SQL: the Probe packages do not exist or are invalid");
  return probe;
}

// An integer argument; `fallback` when it is NULL or no integer.
int64_t integerArg(const Value& v, int64_t fallback) {
  if (v.tag() == Tag::Int) return v.asInt();
  if (v.tag() == Tag::Dec) {
    int64_t i = 0;
    if (v.asNumber().toInt64Exact(i)) return i;
  }
  return fallback;
}

std::string textArg(const Value& v) { return v.tag() == Tag::Str ? v.asStr() : std::string(); }

bool answerStatus(Interp& in, int status, Value& out) {
  if (status == DebuggerSide::kCancelled) return in.raise(ora::kCancelled);
  out = Value::integer(status);
  return true;
}

int infoMask(const Value& v) { return static_cast<int>(integerArg(v, info::kDefault)); }

// ---- target session

bool initialize(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::text(p->target.initialize(textArg(args[0])));
  return true;
}

bool debugOn(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::integer(p->target.debugOn(args[0].tag() == Tag::Bool && args[0].asBool(), in) ? 1 : 0);
  return true;
}

bool debugOff(Interp& in, Value*, size_t, Value&) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->target.debugOff();
  return true;
}

bool setTimeout(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::integer(p->target.setTimeout(static_cast<int>(integerArg(args[0], 0))));
  return true;
}

bool setTimeoutBehaviour(Interp& in, Value* args, size_t, Value&) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->target.setTimeoutBehaviour(static_cast<int>(integerArg(args[0], timeout::kContinue)));
  return true;
}

bool getTimeoutBehaviour(Interp& in, Value*, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::integer(p->target.timeoutBehaviour());
  return true;
}

// ---- debug session: events

bool attach(Interp& in, Value* args, size_t, Value&) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->debugger.attach(textArg(args[0]));
  return true;
}

bool detach(Interp& in, Value*, size_t, Value&) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->debugger.detach();
  return true;
}

bool synchronize(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->debugger.infoRequested = infoMask(args[0]);
  Event event;
  return answerStatus(in, p->debugger.synchronize(event), out);
}

bool resume(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->debugger.infoRequested = infoMask(args[1]);
  Event event;
  return answerStatus(in, p->debugger.resume(static_cast<int>(integerArg(args[0], 0)), event), out);
}

bool runtimeInfo(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  p->debugger.infoRequested = infoMask(args[0]);
  Event event;
  return answerStatus(in, p->debugger.runtimeInfo(event), out);
}

// A field of the last event, as RUNTIME_INFO holds it: NULL where the info
// mask did not ask for it or the event has none.
bool eventNumber(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  const Event& e = p->debugger.lastEvent();
  const int mask = p->debugger.infoRequested;
  const bool line = (mask & info::kLineInfo) != 0 && e.hasProgram;
  out.setNull();
  switch (integerArg(args[0], 0)) {
    case field::kLine: if (line) out = Value::integer(e.program.line); break;
    case field::kTerminated: out = Value::integer(e.terminated ? 1 : 0); break;
    case field::kBreakpoint:
      if ((mask & info::kBreakpoint) != 0 && e.breakpoint != 0) out = Value::integer(e.breakpoint);
      break;
    case field::kStackDepth: if ((mask & info::kStackDepth) != 0) out = Value::integer(e.stackDepth); break;
    case field::kReason: out = Value::integer(e.reason); break;
    case field::kOer: if ((mask & info::kOerInfo) != 0 && e.oer != 0) out = Value::integer(e.oer); break;
    case field::kNamespace: if (line) out = Value::integer(e.program.nameSpace); break;
    case field::kLibunitType: if (line) out = Value::integer(e.program.libunitType); break;
    default: break;
  }
  return true;
}

bool eventText(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  const Event& e = p->debugger.lastEvent();
  out.setNull();
  if ((p->debugger.infoRequested & info::kLineInfo) == 0 || !e.hasProgram) return true;
  switch (integerArg(args[0], 0)) {
    case field::kName: out = Value::text(e.program.name); break;
    case field::kOwner: out = Value::text(e.program.owner); break;
    case field::kEntrypoint: out = Value::text(e.program.entrypoint); break;
    default: break;
  }
  return true;
}

bool programRunning(Interp& in, Value*, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::boolean(p->debugger.programRunning());
  return true;
}

bool ping(Interp& in, Value*, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::integer(p->debugger.ping() ? 1 : 0);
  return true;
}

// ---- breakpoints

bool setBreakpoint(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  int number = 0;
  const int nameSpace = static_cast<int>(integerArg(args[0], -1));
  const int64_t line = integerArg(args[3], 0);
  int status = status::kIllegalLine;
  if (line > 0)
    status = p->debugger.setBreakpoint(nameSpace, textArg(args[2]), textArg(args[1]), static_cast<uint32_t>(line),
                                       number);
  args[4] = number != 0 ? Value::integer(number) : Value();
  out = Value::integer(status);
  return true;
}

bool changeBreakpoint(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  static constexpr DebuggerSide::Change kChanges[] = {DebuggerSide::Change::Delete, DebuggerSide::Change::Disable,
                                                      DebuggerSide::Change::Enable};
  const int64_t action = integerArg(args[1], 0);
  if (action < 0 || action > 2) return in.raise(ora::kValueError);
  out = Value::integer(p->debugger.changeBreakpoint(static_cast<int>(integerArg(args[0], 0)),
                                                    kChanges[static_cast<size_t>(action)]));
  return true;
}

bool breakpointListing(Interp& in, Value*, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  out = Value::text(breakpointsText(p->debugger.breakpoints()));
  return true;
}

Value table(std::vector<Value> rows) {
  auto* c = new CollObject;
  c->kind = CollectionKind::AssocInt;
  Value result = Value::adopt(c);
  int64_t key = 0;
  for (Value& row : rows) c->ints.insert(++key) = std::move(row);
  return result;
}

Value record(std::vector<Value> fields) {
  auto* r = new RecObject;
  r->fields = std::move(fields);
  return Value::adopt(r);
}

bool breakpointTable(Interp& in, Value* args, size_t, Value&) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  // BREAKPOINT_INFO: name, owner, dblink, line#, libunittype, status; keyed by number.
  auto* c = new CollObject;
  c->kind = CollectionKind::AssocInt;
  Value listing = Value::adopt(c);
  for (const Breakpoint& b : p->debugger.breakpoints()) {
    c->ints.insert(b.number) =
        record({Value::text(b.name), Value::text(b.owner), Value(), Value::integer(b.line), Value(),
                Value::integer(b.enabled ? 1 : 4)});
  }
  args[0] = std::move(listing);
  return true;
}

// ---- values and frames, answered by the stopped target

// Runs a question on the target; `status` gets its answer or why there is none.
bool askTarget(Interp& in, Probe& p, const std::function<int(StopContext&)>& question, int& status) {
  int answer = status::kBogusFrame;
  const int asked = p.debugger.ask([&](StopContext& ctx) { answer = question(ctx); });
  if (asked == DebuggerSide::kCancelled) return in.raise(ora::kCancelled);
  if (asked == DebuggerSide::kNotStopped) status = status::kBogusFrame;  // no program, no frame
  else if (asked != status::kSuccess) status = asked;
  else status = answer;
  return true;
}

VariableSite frameSite(const Value& frame) {
  VariableSite site;
  site.frame = static_cast<int>(integerArg(frame, 0));
  return site;
}

VariableSite packageSite(const Value& nameSpace, const Value& owner, const Value& package) {
  VariableSite site;
  site.inPackage = true;
  site.nameSpace = static_cast<int>(integerArg(nameSpace, ns::kTopLevel));
  site.owner = textArg(owner);
  site.package = textArg(package);
  return site;
}

bool readValue(Interp& in, const VariableSite& site, const Value& name, const Value& format, Value& result,
               Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  std::string text;
  int status = status::kSuccess;
  const std::string variable = textArg(name), mask = textArg(format);
  // The text is built on the target's thread; only the string crosses over.
  if (!askTarget(in, *p, [&](StopContext& ctx) {
        ValueText v = readVariable(ctx, site, variable, mask);
        text = std::move(v.text);
        return v.status;
      }, status))
    return false;
  result = status == status::kSuccess ? Value::text(std::move(text)) : Value();
  out = Value::integer(status);
  return true;
}

bool getValue(Interp& in, Value* args, size_t, Value& out) {
  return readValue(in, frameSite(args[1]), args[0], args[3], args[2], out);
}

bool packageValue(Interp& in, Value* args, size_t, Value& out) {
  return readValue(in, packageSite(args[1], args[2], args[3]), args[0], args[5], args[4], out);
}

bool writeValue(Interp& in, const VariableSite& site, const Value& assignment, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  const std::string text = textArg(assignment);
  int status = status::kSuccess;
  if (!askTarget(in, *p, [&](StopContext& ctx) { return assignVariable(ctx, site, text); }, status)) return false;
  out = Value::integer(status);
  return true;
}

bool setValue(Interp& in, Value* args, size_t, Value& out) { return writeValue(in, frameSite(args[0]), args[1], out); }

bool setPackageValue(Interp& in, Value* args, size_t, Value& out) {
  return writeValue(in, packageSite(args[0], args[1], args[2]), args[3], out);
}

bool indexes(Interp& in, Value* args, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  const std::string name = textArg(args[0]);
  const VariableSite site = args[1].isNull() ? packageSite(args[2], args[3], args[4]) : frameSite(args[1]);
  std::vector<int64_t> keys;
  int status = status::kSuccess;
  if (!askTarget(in, *p, [&](StopContext& ctx) { return indexesOf(ctx, site, name, keys); }, status)) return false;
  std::vector<Value> rows;
  for (int64_t k : keys) rows.push_back(Value::integer(k));
  args[5] = table(std::move(rows));
  out = Value::integer(status);
  return true;
}

bool frames(Interp& in, Probe& p, std::vector<ProgramPoint>& points) {
  int status = status::kSuccess;
  return askTarget(in, p, [&](StopContext& ctx) {
    points = backtrace(ctx);
    return status::kSuccess;
  }, status);
}

bool backtraceListing(Interp& in, Value*, size_t, Value& out) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  std::vector<ProgramPoint> points;
  if (!frames(in, *p, points)) return false;
  out = Value::text(backtraceText(points));
  return true;
}

bool backtraceTable(Interp& in, Value* args, size_t, Value&) {
  Probe* p = probeOf(in);
  if (p == nullptr) return false;
  std::vector<ProgramPoint> points;
  if (!frames(in, *p, points)) return false;
  std::vector<Value> rows;
  // PROGRAM_INFO: namespace, name, owner, dblink, line#, libunittype, entrypointname.
  for (const ProgramPoint& pt : points)
    rows.push_back(record({Value::integer(pt.nameSpace), Value::text(pt.name), Value::text(pt.owner), Value(),
                           Value::integer(pt.line), Value::integer(pt.libunitType), Value::text(pt.entrypoint)}));
  args[0] = table(std::move(rows));
  return true;
}

}  // namespace

const std::vector<BuiltinInfo>& nativeBuiltins() {
  static const std::vector<BuiltinInfo> table = {
      {kNativePackage, "INITIALIZE", initialize, 1, 1, false, R::Text},
      {kNativePackage, "DEBUG_ON", debugOn, 1, 1, false, R::Integer},
      {kNativePackage, "DEBUG_OFF", debugOff, 0, 0, true, R::None},
      {kNativePackage, "SET_TIMEOUT", setTimeout, 1, 1, false, R::Integer},
      {kNativePackage, "SET_TIMEOUT_BEHAVIOUR", setTimeoutBehaviour, 1, 1, true, R::None},
      {kNativePackage, "GET_TIMEOUT_BEHAVIOUR", getTimeoutBehaviour, 0, 0, false, R::Integer, 0, true},
      {kNativePackage, "ATTACH", attach, 1, 1, true, R::None},
      {kNativePackage, "DETACH", detach, 0, 0, true, R::None},
      {kNativePackage, "SYNCHRONIZE", synchronize, 1, 1, false, R::Integer},
      {kNativePackage, "CONTINUE", resume, 2, 2, false, R::Integer},
      {kNativePackage, "RUNTIME_INFO", runtimeInfo, 1, 1, false, R::Integer},
      {kNativePackage, "EVENT_NUMBER", eventNumber, 1, 1, false, R::Integer},
      {kNativePackage, "EVENT_TEXT", eventText, 1, 1, false, R::Text},
      {kNativePackage, "PROGRAM_RUNNING", programRunning, 0, 0, false, R::Boolean, 0, true},
      {kNativePackage, "PING", ping, 0, 0, false, R::Integer, 0, true},
      {kNativePackage, "SET_BREAKPOINT", setBreakpoint, 5, 5, false, R::Integer, 0b10000},
      {kNativePackage, "CHANGE_BREAKPOINT", changeBreakpoint, 2, 2, false, R::Integer},
      {kNativePackage, "BREAKPOINT_LISTING", breakpointListing, 0, 0, false, R::Text, 0, true},
      {kNativePackage, "BREAKPOINTS", breakpointTable, 1, 1, true, R::None, 0b1},
      {kNativePackage, "GET_VALUE", getValue, 4, 4, false, R::Integer, 0b100},
      {kNativePackage, "PACKAGE_VALUE", packageValue, 6, 6, false, R::Integer, 0b10000},
      {kNativePackage, "SET_VALUE", setValue, 2, 2, false, R::Integer},
      {kNativePackage, "SET_PACKAGE_VALUE", setPackageValue, 4, 4, false, R::Integer},
      {kNativePackage, "GET_INDEXES", indexes, 6, 6, false, R::Integer, 0b100000},
      {kNativePackage, "BACKTRACE_LISTING", backtraceListing, 0, 0, false, R::Text, 0, true},
      {kNativePackage, "BACKTRACE", backtraceTable, 1, 1, true, R::None, 0b1},
  };
  return table;
}

}  // namespace engine::plsql::debugger
