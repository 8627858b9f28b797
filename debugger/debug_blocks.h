#pragma once
// The fixed statements and PL/SQL blocks that the debugger sends, byte for
// byte: DBMS_DEBUG is driven through anonymous blocks with scalar binds,
// since no client can bind its records. The odd spacing, the tabs and the
// closing CR LF are part of the texts; statement reuse on the debug query
// compares them exactly.

namespace debug_blocks {

// The target session's preparation at connect; the time-out goes between
// the parentheses of the set_timeout statement.
inline constexpr const char* kPlsqlDebugOn = "alter session set plsql_debug=true";
inline constexpr const char* kSetTimeoutOpen = "select dbms_debug.set_timeout(";
inline constexpr const char* kSetTimeoutClose = ") from dual";
inline constexpr const char* kInitialize = "select dbms_debug.initialize from dual";
inline constexpr const char* kDebugOn = "begin dbms_debug.debug_on; end;";
inline constexpr const char* kDebugOff = "begin dbms_debug.debug_off; end;";
inline constexpr const char* kDetach = "begin dbms_debug.detach_session; end;";

// Binds: session (text), result (integer).
inline constexpr const char* kAttach =
    "declare  runinfo dbms_debug.runtime_info;begin  dbms_debug.attach_session(:session);  "
    ":result := dbms_debug.synchronize(runinfo, 0);end;\r\n";

// Binds: result, breakflags (integers), owner, program (texts), namespace,
// line (integers).
inline constexpr const char* kContinue =
    "declare rt_info dbms_debug.runtime_info;begin  :RESULT := dbms_debug.continue(rt_info, "
    ":BREAKFLAGS,     dbms_debug.info_getlineinfo   +     dbms_debug.info_getbreakpoint +     "
    "dbms_debug.info_getstackdepth +     dbms_debug.info_getoerinfo\t);\t:OWNER := "
    "rt_info.program.owner;\t:PROGRAM := rt_info.program.name;\t:NAMESPACE := "
    "rt_info.program.namespace;\t:LINE := rt_info.line#;end;\r\n";

// Bind: result (text), 'Y' or 'N'.
inline constexpr const char* kTargetRunning =
    "begin  if dbms_debug.target_program_running then :result := 'Y';  else :result := 'N'; "
    "end if;end;";

// Binds: namespace (integer), program, owner (texts), line, result (integers).
inline constexpr const char* kSetBreakpoint =
    "declare proginfo dbms_debug.program_info; ret      binary_integer;begin  "
    "proginfo.namespace      := :NAMESPACE;  proginfo.name           := :PROGRAM;  "
    "proginfo.owner          := :OWNER;  proginfo.dblink         := null;  "
    "proginfo.entrypointname := null;  ret := dbms_debug.set_breakpoint(proginfo,:LINE,:RESULT); "
    "end;\r\n";

// Bind: bp (integer).
inline constexpr const char* kDeleteBreakpoint =
    "declare  ret binary_integer;begin  ret := dbms_debug.delete_breakpoint(:BP);end;\r\n";

// Bind: result (text).
inline constexpr const char* kShowBreakpoints = "begin dbms_debug.show_breakpoints(:RESULT); end;\r\n";

// Binds: name, result (texts). Every status of get_value becomes a readable
// text inside the block.
inline constexpr const char* kGetValue =
    "declare  ret   binary_integer;  frame number;begin  frame := 0;  ret := "
    "dbms_debug.get_value(:NAME, frame, :result, null);  if ret = dbms_debug.success then    "
    "null;  elsif ret = dbms_debug.error_bogus_frame then    :result := 'print_var: frame does "
    "not exist';  elsif ret = dbms_debug.error_no_debug_info then    :result := 'print_var: "
    "Entrypoint has no debug info';  elsif ret = dbms_debug.error_no_such_object then    "
    ":result := 'print_var: variable ' || :NAME || ' does not exist in in frame ' || frame;  "
    "elsif ret = dbms_debug.error_unknown_type then    :result := 'print_var: The type "
    "information in the debug information is illegible';  elsif ret = "
    "dbms_debug.error_nullvalue then    :result := :NAME || ' = null';  elsif ret = "
    "dbms_debug.error_indexed_table then    :result := 'print_var: The object is a table, but "
    "no index was provided.';  else    :result := 'print_var: unknown error';  end if;end;\r\n";

// Break flags of the four execution commands.
inline constexpr int kBreakRun = 0;
inline constexpr int kBreakNextLine = 32;
inline constexpr int kBreakAnyCall = 12;
inline constexpr int kAbortExecution = 8192;

}  // namespace debug_blocks
