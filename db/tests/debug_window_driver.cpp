#include "db/tests/debug_window_driver.h"

namespace velloro_test {

namespace {

// The window's fixed blocks, byte for byte.
constexpr const char* kAttachBlock =
    "declare  runinfo dbms_debug.runtime_info;begin  dbms_debug.attach_session(:session); "
    " :result := dbms_debug.synchronize(runinfo, 0);end;\r\n";
constexpr const char* kContinueBlock =
    "declare rt_info dbms_debug.runtime_info;begin  :RESULT := "
    "dbms_debug.continue(rt_info, :BREAKFLAGS,     dbms_debug.info_getlineinfo   +     "
    "dbms_debug.info_getbreakpoint +     dbms_debug.info_getstackdepth +     "
    "dbms_debug.info_getoerinfo\t);\t:OWNER := rt_info.program.owner;\t:PROGRAM := "
    "rt_info.program.name;\t:NAMESPACE := rt_info.program.namespace;\t:LINE := "
    "rt_info.line#;end;\r\n";
constexpr const char* kRunningBlock =
    "begin  if dbms_debug.target_program_running then :result := 'Y';  else :result := "
    "'N'; end if;end;";
constexpr const char* kSetBreakpointBlock =
    "declare proginfo dbms_debug.program_info; ret      binary_integer;begin  "
    "proginfo.namespace      := :NAMESPACE;  proginfo.name           := :PROGRAM;  "
    "proginfo.owner          := :OWNER;  proginfo.dblink         := null;  "
    "proginfo.entrypointname := null;  ret := "
    "dbms_debug.set_breakpoint(proginfo,:LINE,:RESULT); end;\r\n";
constexpr const char* kDeleteBreakpointBlock =
    "declare  ret binary_integer;begin  ret := dbms_debug.delete_breakpoint(:BP);end;\r\n";
constexpr const char* kShowBreakpointsBlock =
    "begin dbms_debug.show_breakpoints(:RESULT); end;\r\n";
constexpr const char* kGetValueBlock =
    "declare  ret   binary_integer;  frame number;begin  frame := 0;  ret := "
    "dbms_debug.get_value(:NAME, frame, :result, null);  if ret = dbms_debug.success then "
    "   null;  elsif ret = dbms_debug.error_bogus_frame then    :result := 'print_var: "
    "frame does not exist';  elsif ret = dbms_debug.error_no_debug_info then    :result "
    ":= 'print_var: Entrypoint has no debug info';  elsif ret = "
    "dbms_debug.error_no_such_object then    :result := 'print_var: variable ' || :NAME "
    "|| ' does not exist in in frame ' || frame;  elsif ret = "
    "dbms_debug.error_unknown_type then    :result := 'print_var: The type information in "
    "the debug information is illegible';  elsif ret = dbms_debug.error_nullvalue then    "
    ":result := :NAME || ' = null';  elsif ret = dbms_debug.error_indexed_table then    "
    ":result := 'print_var: The object is a table, but no index was provided.';  else    "
    ":result := 'print_var: unknown error';  end if;end;\r\n";

constexpr int kInteger = kIoaInteger;
constexpr int kText = kIoaText;

}  // namespace

std::string Describe(const Stop& stop) {
  return "result " + std::to_string(stop.result) + " at " + stop.owner + "." + stop.program + " (namespace " +
         std::to_string(stop.nameSpace) + ") line " + std::to_string(stop.line);
}

void TargetWorker::Start(const std::string& script) {
  Join();
  ok_ = false;
  error_.clear();
  query_.SetSql(script);
  thread_ = std::thread([this] {
    ok_ = query_.Execute();
    if (!ok_ && query_.Session() != nullptr) error_ = query_.Session()->LastError();
  });
}

bool TargetWorker::Join() {
  if (thread_.joinable()) thread_.join();
  return ok_;
}

DebugWindowDriver::DebugWindowDriver(TOracleSession& target, TOracleSession& debug) : target_(target), debug_(debug) {
  targetQuery_.SetSession(&target_);
  debugQuery_.SetSession(&debug_);
}

void DebugWindowDriver::RunTarget(const std::string& sql) {
  targetQuery_.DeleteVariables();
  targetQuery_.SetSql(sql);
  if (!targetQuery_.Execute()) errors_ += target_.LastError() + "\n";
}

void DebugWindowDriver::RunDebug(const std::string& sql) {
  debugQuery_.DeleteVariables();
  debugQuery_.SetSql(sql);
  if (!debugQuery_.Execute()) errors_ += debug_.LastError() + "\n";
}

std::string DebugWindowDriver::Prepare(const std::string& timeout) {
  RunTarget("alter session set plsql_debug=true");
  RunTarget("select dbms_debug.set_timeout(" + timeout + ") from dual");
  RunTarget("select dbms_debug.initialize from dual");
  sessionId_ = targetQuery_.GetString(0);
  RunTarget("begin dbms_debug.debug_on; end;");
  RunDebug("select dbms_debug.set_timeout(" + timeout + ") from dual");
  debugQuery_.Close();
  return TakeErrors();
}

bool DebugWindowDriver::Prepare(const std::string& block, std::initializer_list<std::pair<const char*, int>> variables) {
  if (debugQuery_.Sql() == block) return false;
  debugQuery_.DeleteVariables();
  debugQuery_.SetSql(block);
  for (const auto& [name, type] : variables) debugQuery_.DeclareVariable(name, type);
  return true;
}

void DebugWindowDriver::ExecuteDebug() {
  if (!debugQuery_.Execute()) errors_ += debug_.LastError() + "\n";
}

int DebugWindowDriver::Attach() {
  Prepare(kAttachBlock, {{"session", kText}, {"result", kInteger}});
  debugQuery_.SetVariable("session", sessionId_);
  ExecuteDebug();
  return OraValueToInteger(debugQuery_.GetVariable("result"));
}

Stop DebugWindowDriver::Continue(int breakflags) {
  Prepare(kContinueBlock, {{"result", kInteger},
                           {"breakflags", kInteger},
                           {"owner", kText},
                           {"program", kText},
                           {"namespace", kInteger},
                           {"line", kInteger}});
  debugQuery_.SetVariable("breakflags", breakflags);
  ExecuteDebug();
  Stop stop;
  stop.result = OraValueToInteger(debugQuery_.GetVariable("result"));
  stop.program = OraValueToText(debugQuery_.GetVariable("program"));
  stop.owner = OraValueToText(debugQuery_.GetVariable("owner"));
  stop.nameSpace = OraValueToInteger(debugQuery_.GetVariable("namespace"));
  stop.line = OraValueToInteger(debugQuery_.GetVariable("line"));
  return stop;
}

bool DebugWindowDriver::IsTargetRunning() {
  Prepare(kRunningBlock, {{"result", kText}});
  ExecuteDebug();
  return OraValueToText(debugQuery_.GetVariable("result")) == "Y";
}

int DebugWindowDriver::SetBreakpoint(int nameSpace, const std::string& program, const std::string& owner, int line) {
  Prepare(kSetBreakpointBlock,
          {{"namespace", kInteger}, {"program", kText}, {"owner", kText}, {"line", kInteger}, {"result", kInteger}});
  debugQuery_.SetVariable("namespace", nameSpace);
  debugQuery_.SetVariable("program", program);
  debugQuery_.SetVariable("owner", owner);
  debugQuery_.SetVariable("line", line);
  ExecuteDebug();
  return OraValueToInteger(debugQuery_.GetVariable("result"));
}

void DebugWindowDriver::DeleteBreakpoint(int number) {
  Prepare(kDeleteBreakpointBlock, {{"bp", kInteger}});
  debugQuery_.SetVariable("bp", number);
  ExecuteDebug();
}

std::string DebugWindowDriver::ShowBreakpoints() {
  Prepare(kShowBreakpointsBlock, {{"result", kText}});
  ExecuteDebug();
  return OraValueToText(debugQuery_.GetVariable("result"));
}

std::string DebugWindowDriver::Watch(const std::string& name) {
  Prepare(kGetValueBlock, {{"name", kText}, {"result", kText}});
  debugQuery_.SetVariable("name", name);
  ExecuteDebug();
  return OraValueToText(debugQuery_.GetVariable("result"));
}

void DebugWindowDriver::Detach() { RunDebug("begin dbms_debug.detach_session; end;"); }

std::string DebugWindowDriver::TakeErrors() {
  std::string errors = std::move(errors_);
  errors_.clear();
  return errors;
}

}  // namespace velloro_test
