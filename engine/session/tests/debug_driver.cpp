#include "engine/session/tests/debug_driver.h"

namespace engine::testing {

Bind integerBind(const std::string& name, std::optional<int64_t> value) {
  Bind b;
  b.name = name;
  b.type = BindType::Integer;
  b.isNull = !value;
  b.integer = value.value_or(0);
  return b;
}

Bind textBind(const std::string& name, std::optional<std::string> value) {
  Bind b;
  b.name = name;
  b.type = BindType::Text;
  b.isNull = !value;
  b.text = value.value_or("");
  return b;
}

namespace {

const Bind* findBind(const std::vector<Bind>& binds, const std::string& name) {
  for (const Bind& b : binds)
    if (b.name == name) return &b;
  return nullptr;
}

}  // namespace

int64_t integerOf(const std::vector<Bind>& binds, const std::string& name) {
  const Bind* b = findBind(binds, name);
  return b == nullptr || b->isNull ? 0 : b->integer;
}

std::string textOf(const std::vector<Bind>& binds, const std::string& name) {
  const Bind* b = findBind(binds, name);
  return b == nullptr || b->isNull ? "" : b->text;
}

bool isNull(const std::vector<Bind>& binds, const std::string& name) {
  const Bind* b = findBind(binds, name);
  return b == nullptr || b->isNull;
}

std::string call(Session& session, const std::string& sql, std::vector<Bind>& binds) {
  Outcome outcome;
  Error error;
  return session.execute(sql, binds, outcome, error) ? "" : error.text;
}

std::string call(Session& session, const std::string& sql) {
  std::vector<Bind> none;
  return call(session, sql, none);
}

std::string prepareTarget(Session& target, int timeoutSeconds) {
  std::vector<Bind> binds = {textBind("ID"), integerBind("T", timeoutSeconds)};
  std::string failure = call(target, "alter session set plsql_debug=true");
  if (failure.empty())
    failure = call(target,
                   "declare t binary_integer; begin t := dbms_debug.set_timeout(:t); :id := dbms_debug.initialize; "
                   "dbms_debug.debug_on; end;",
                   binds);
  return failure.empty() ? textOf(binds, "ID") : "failed: " + failure;
}

TargetRun::TargetRun(Session& target, std::string script)
    : thread_([this, &target, script = std::move(script)] { error_ = call(target, script); }) {}

const std::string& TargetRun::join() {
  if (thread_.joinable()) thread_.join();
  return error_;
}

std::string StopInfo::where() const {
  std::string unit = name.empty() ? "block" : name;
  if (nameSpace == 2) unit += " body";
  return unit + ":" + std::to_string(line) + "/" + std::to_string(reason);
}

DebugDriver::DebugDriver(Session& debug, int timeoutSeconds) : debug_(debug) {
  call(debug_, "select dbms_debug.set_timeout(" + std::to_string(timeoutSeconds) + ") from dual");
}

int DebugDriver::attach(const std::string& id) {
  std::vector<Bind> binds = {textBind("ID", id), integerBind("S")};
  std::string failure = call(debug_,
                             "declare ri dbms_debug.runtime_info; begin dbms_debug.attach_session(:id); "
                             ":s := dbms_debug.synchronize(ri, 0); end;",
                             binds);
  return failure.empty() ? static_cast<int>(integerOf(binds, "S")) : -1;
}

StopInfo DebugDriver::resume(int flags) {
  std::vector<Bind> binds = {integerBind("FLAGS", flags), integerBind("S"),     integerBind("REASON"),
                             textBind("OWNER"),           textBind("NAME"),     integerBind("NS"),
                             integerBind("LINE"),         integerBind("DEPTH"), integerBind("BP"),
                             integerBind("OER")};
  StopInfo stop;
  std::string failure = call(debug_,
                             "declare ri dbms_debug.runtime_info; begin :s := dbms_debug.continue(ri, :flags, 46); "
                             ":reason := ri.reason; :owner := ri.program.owner; :name := ri.program.name; "
                             ":ns := ri.program.namespace; :line := ri.line#; :depth := ri.stackdepth; "
                             ":bp := ri.breakpoint; :oer := ri.oer; end;",
                             binds);
  if (!failure.empty()) {
    stop.status = -1;
    stop.name = failure;
    return stop;
  }
  stop.status = static_cast<int>(integerOf(binds, "S"));
  stop.reason = static_cast<int>(integerOf(binds, "REASON"));
  stop.owner = textOf(binds, "OWNER");
  stop.name = textOf(binds, "NAME");
  stop.nameSpace = static_cast<int>(integerOf(binds, "NS"));
  stop.line = static_cast<int>(integerOf(binds, "LINE"));
  stop.depth = static_cast<int>(integerOf(binds, "DEPTH"));
  stop.breakpoint = static_cast<int>(integerOf(binds, "BP"));
  stop.oer = static_cast<int>(integerOf(binds, "OER"));
  return stop;
}

int DebugDriver::setBreakpoint(int nameSpace, const std::string& name, const std::string& owner, int line,
                               int* number) {
  std::vector<Bind> binds = {integerBind("NS", nameSpace), textBind("NAME", name), textBind("OWNER", owner),
                             integerBind("LINE", line),    integerBind("S"),       integerBind("BP")};
  std::string failure = call(debug_,
                             "declare p dbms_debug.program_info; begin p.namespace := :ns; p.name := :name; "
                             "p.owner := :owner; :s := dbms_debug.set_breakpoint(p, :line, :bp); end;",
                             binds);
  if (number != nullptr) *number = static_cast<int>(integerOf(binds, "BP"));
  return failure.empty() ? static_cast<int>(integerOf(binds, "S")) : -1;
}

int DebugDriver::changeBreakpoint(const std::string& fn, int number) {
  std::vector<Bind> binds = {integerBind("N", number), integerBind("S")};
  std::string failure = call(debug_, "begin :s := dbms_debug." + fn + "(:n); end;", binds);
  return failure.empty() ? static_cast<int>(integerOf(binds, "S")) : -1;
}

int DebugDriver::getValue(const std::string& name, int frame, std::string* value, const std::string& format) {
  std::vector<Bind> binds = {textBind("NAME", name), integerBind("FRAME", frame), textBind("V"), integerBind("S"),
                             format.empty() ? textBind("F") : textBind("F", format)};
  std::string failure =
      call(debug_, "begin :s := dbms_debug.get_value(:name, :frame, :v, :f); end;", binds);
  if (value != nullptr) *value = failure.empty() ? textOf(binds, "V") : failure;
  return failure.empty() ? static_cast<int>(integerOf(binds, "S")) : -1;
}

int DebugDriver::setValue(int frame, const std::string& assignment) {
  std::vector<Bind> binds = {integerBind("FRAME", frame), textBind("A", assignment), integerBind("S")};
  std::string failure = call(debug_, "begin :s := dbms_debug.set_value(:frame, :a); end;", binds);
  return failure.empty() ? static_cast<int>(integerOf(binds, "S")) : -1;
}

void DebugDriver::detach() { call(debug_, "begin dbms_debug.detach_session; end;"); }

}  // namespace engine::testing
