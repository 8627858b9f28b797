// The source of SYS.DBMS_DEBUG: the package header clients compile against
// (constants, records, tables, subprograms with their documented
// signatures) and a body that hands the work to DEBUG$NATIVE.

#include "engine/plsql/debugger/dbms_debug_source.h"

namespace engine::plsql::debugger {

std::string_view dbmsDebugSpec() {
  return R"plsql(PACKAGE dbms_debug IS
  -- Namespaces
  namespace_cursor               CONSTANT BINARY_INTEGER := 0;
  namespace_pkgspec_or_toplevel  CONSTANT BINARY_INTEGER := 1;
  namespace_pkg_body             CONSTANT BINARY_INTEGER := 2;
  namespace_trigger              CONSTANT BINARY_INTEGER := 3;
  namespace_none                 CONSTANT BINARY_INTEGER := 255;

  -- Libunit types
  libunittype_cursor             CONSTANT BINARY_INTEGER := 0;
  libunittype_procedure          CONSTANT BINARY_INTEGER := 7;
  libunittype_function           CONSTANT BINARY_INTEGER := 8;
  libunittype_package            CONSTANT BINARY_INTEGER := 9;
  libunittype_package_body       CONSTANT BINARY_INTEGER := 11;
  libunittype_trigger            CONSTANT BINARY_INTEGER := 12;
  libunittype_unknown            CONSTANT BINARY_INTEGER := -1;

  -- Breakpoint status
  breakpoint_status_unused       CONSTANT BINARY_INTEGER := 0;
  breakpoint_status_active       CONSTANT BINARY_INTEGER := 1;
  breakpoint_status_active2      CONSTANT BINARY_INTEGER := 2;
  breakpoint_status_disabled     CONSTANT BINARY_INTEGER := 4;
  breakpoint_status_remote       CONSTANT BINARY_INTEGER := 8;

  -- Break flags
  break_exception                CONSTANT PLS_INTEGER := 2;
  break_any_call                 CONSTANT PLS_INTEGER := 12;
  break_return                   CONSTANT PLS_INTEGER := 16;
  break_next_line                CONSTANT PLS_INTEGER := 32;
  break_control_c                CONSTANT PLS_INTEGER := 256;
  break_any_return               CONSTANT PLS_INTEGER := 512;
  break_handler                  CONSTANT PLS_INTEGER := 2048;
  break_rpc                      CONSTANT PLS_INTEGER := 4096;
  abort_execution                CONSTANT PLS_INTEGER := 8192;

  -- Information flags
  info_getstackdepth             CONSTANT PLS_INTEGER := 2;
  info_getbreakpoint             CONSTANT PLS_INTEGER := 4;
  info_getlineinfo               CONSTANT PLS_INTEGER := 8;
  info_getoerinfo                CONSTANT PLS_INTEGER := 32;

  -- Reasons
  reason_none                    CONSTANT BINARY_INTEGER := 0;
  reason_interpreter_starting    CONSTANT BINARY_INTEGER := 2;
  reason_breakpoint              CONSTANT BINARY_INTEGER := 3;
  reason_sql                     CONSTANT BINARY_INTEGER := 4;
  reason_enter                   CONSTANT BINARY_INTEGER := 6;
  reason_return                  CONSTANT BINARY_INTEGER := 7;
  reason_finish                  CONSTANT BINARY_INTEGER := 8;
  reason_line                    CONSTANT BINARY_INTEGER := 9;
  reason_interrupt               CONSTANT BINARY_INTEGER := 10;
  reason_exception               CONSTANT BINARY_INTEGER := 11;
  reason_icd_call                CONSTANT BINARY_INTEGER := 12;
  reason_icd_return              CONSTANT BINARY_INTEGER := 13;
  reason_watch                   CONSTANT BINARY_INTEGER := 14;
  reason_exit                    CONSTANT BINARY_INTEGER := 15;
  reason_handler                 CONSTANT BINARY_INTEGER := 16;
  reason_timeout                 CONSTANT BINARY_INTEGER := 17;
  reason_rpc                     CONSTANT BINARY_INTEGER := 18;
  reason_unhandled               CONSTANT BINARY_INTEGER := 19;
  reason_instantiate             CONSTANT BINARY_INTEGER := 20;
  reason_abort                   CONSTANT BINARY_INTEGER := 21;
  reason_knl_exit                CONSTANT BINARY_INTEGER := 25;
  reason_oer_breakpoint          CONSTANT BINARY_INTEGER := 26;

  -- Status codes
  success                        CONSTANT BINARY_INTEGER := 0;
  error_bogus_frame              CONSTANT BINARY_INTEGER := 1;
  error_no_debug_info            CONSTANT BINARY_INTEGER := 2;
  error_no_such_object           CONSTANT BINARY_INTEGER := 3;
  error_unknown_type             CONSTANT BINARY_INTEGER := 4;
  error_illegal_value            CONSTANT BINARY_INTEGER := 5;
  error_illegal_null             CONSTANT BINARY_INTEGER := 6;
  error_value_malformed          CONSTANT BINARY_INTEGER := 7;
  error_other                    CONSTANT BINARY_INTEGER := 8;
  error_pbrun_mismatch           CONSTANT BINARY_INTEGER := 9;
  error_no_rph                   CONSTANT BINARY_INTEGER := 10;
  error_name_incomplete          CONSTANT BINARY_INTEGER := 11;
  error_illegal_line             CONSTANT BINARY_INTEGER := 12;
  error_no_such_breakpt          CONSTANT BINARY_INTEGER := 13;
  error_idle_breakpt             CONSTANT BINARY_INTEGER := 14;
  error_stale_breakpt            CONSTANT BINARY_INTEGER := 15;
  error_bad_handle               CONSTANT BINARY_INTEGER := 16;
  error_unimplemented            CONSTANT BINARY_INTEGER := 17;
  error_indexed_table            CONSTANT BINARY_INTEGER := 18;
  error_illegal_index            CONSTANT BINARY_INTEGER := 19;
  error_probe_invalid            CONSTANT BINARY_INTEGER := 20;
  error_upierr                   CONSTANT BINARY_INTEGER := 21;
  error_noasync                  CONSTANT BINARY_INTEGER := 22;
  error_nologon                  CONSTANT BINARY_INTEGER := 23;
  error_reinit                   CONSTANT BINARY_INTEGER := 24;
  error_unrecognized             CONSTANT BINARY_INTEGER := 25;
  error_synch                    CONSTANT BINARY_INTEGER := 26;
  error_deferred                 CONSTANT BINARY_INTEGER := 27;
  error_exception                CONSTANT BINARY_INTEGER := 28;
  error_communication            CONSTANT BINARY_INTEGER := 29;
  error_incompatible             CONSTANT BINARY_INTEGER := 30;
  error_timeout                  CONSTANT BINARY_INTEGER := 31;
  error_nullvalue                CONSTANT BINARY_INTEGER := 32;
  error_nullcollection           CONSTANT BINARY_INTEGER := 40;

  -- Cursor flags
  cflags_open                    CONSTANT BINARY_INTEGER := 1;
  cflags_found                   CONSTANT BINARY_INTEGER := 2;
  cflags_notfound                CONSTANT BINARY_INTEGER := 4;
  cflags_uninitialized           CONSTANT BINARY_INTEGER := 32;
  cflags_recursive               CONSTANT BINARY_INTEGER := 128;
  cflags_refcur_bind             CONSTANT BINARY_INTEGER := 1024;
  cflags_dynamic_sql             CONSTANT BINARY_INTEGER := 2048;
  cflags_first_iter              CONSTANT BINARY_INTEGER := 4096;
  cflags_dynamic_open            CONSTANT BINARY_INTEGER := 16384;

  -- Timeout behaviours
  retry_on_timeout               CONSTANT BINARY_INTEGER := 0;
  continue_on_timeout            CONSTANT BINARY_INTEGER := 1;
  nodebug_on_timeout             CONSTANT BINARY_INTEGER := 2;
  abort_on_timeout               CONSTANT BINARY_INTEGER := 3;

  default_timeout                BINARY_INTEGER := 3600;
  diagnostic_level               BINARY_INTEGER := 0;
  full_diagnostics               CONSTANT BINARY_INTEGER := 1;

  TYPE program_info IS RECORD (
    namespace      BINARY_INTEGER,
    name           VARCHAR2(128),
    owner          VARCHAR2(128),
    dblink         VARCHAR2(128),
    line#          BINARY_INTEGER,
    libunittype    BINARY_INTEGER,
    entrypointname VARCHAR2(512));

  TYPE runtime_info IS RECORD (
    line#            BINARY_INTEGER,
    terminated       BINARY_INTEGER,
    breakpoint       BINARY_INTEGER,
    stackdepth       BINARY_INTEGER,
    interpreterdepth BINARY_INTEGER,
    reason           BINARY_INTEGER,
    program          program_info,
    oer              PLS_INTEGER);

  TYPE breakpoint_info IS RECORD (
    name        VARCHAR2(128),
    owner       VARCHAR2(128),
    dblink      VARCHAR2(128),
    line#       BINARY_INTEGER,
    libunittype BINARY_INTEGER,
    status      BINARY_INTEGER);

  TYPE index_table IS TABLE OF BINARY_INTEGER INDEX BY BINARY_INTEGER;
  TYPE backtrace_table IS TABLE OF program_info INDEX BY BINARY_INTEGER;
  TYPE breakpoint_table IS TABLE OF breakpoint_info INDEX BY BINARY_INTEGER;
  TYPE vc2_table IS TABLE OF VARCHAR2(90) INDEX BY BINARY_INTEGER;
  TYPE oer_table IS TABLE OF PLS_INTEGER INDEX BY BINARY_INTEGER;

  illegal_init           EXCEPTION;
  pipe_creation_failure  EXCEPTION;
  pipe_send_failure      EXCEPTION;
  pipe_receive_failure   EXCEPTION;
  pipe_datatype_mismatch EXCEPTION;
  pipe_data_error        EXCEPTION;
  desupported            EXCEPTION;
  unimplemented          EXCEPTION;
  target_error           EXCEPTION;
  no_target_program      EXCEPTION;

  -- Either session
  PROCEDURE probe_version(major OUT BINARY_INTEGER, minor OUT BINARY_INTEGER);
  PROCEDURE self_check(timeout IN BINARY_INTEGER := 60);
  FUNCTION set_timeout(timeout BINARY_INTEGER) RETURN BINARY_INTEGER;
  PROCEDURE set_diagnostic_level(dlevel IN BINARY_INTEGER);

  -- The target session
  FUNCTION initialize(debug_session_id IN VARCHAR2 := NULL, diagnostics IN BINARY_INTEGER := 0,
                      debug_role IN VARCHAR2 := NULL, debug_role_pwd IN VARCHAR2 := NULL) RETURN VARCHAR2;
  PROCEDURE debug_on(no_client_side_plsql_engine BOOLEAN := TRUE, immediate BOOLEAN := FALSE);
  PROCEDURE debug_off;
  PROCEDURE set_timeout_behaviour(behaviour IN PLS_INTEGER);
  FUNCTION get_timeout_behaviour RETURN BINARY_INTEGER;

  -- The debug session
  PROCEDURE attach_session(debug_session_id IN VARCHAR2, diagnostics IN BINARY_INTEGER := 0);
  PROCEDURE detach_session;
  FUNCTION synchronize(run_info OUT runtime_info, info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER;
  FUNCTION continue(run_info IN OUT runtime_info, breakflags IN BINARY_INTEGER,
                    info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER;
  FUNCTION get_runtime_info(info_requested IN BINARY_INTEGER, run_info OUT runtime_info) RETURN BINARY_INTEGER;
  FUNCTION target_program_running RETURN BOOLEAN;
  PROCEDURE ping;
  FUNCTION abort RETURN BINARY_INTEGER;

  FUNCTION set_breakpoint(program IN program_info, line# IN BINARY_INTEGER, breakpoint# OUT BINARY_INTEGER,
                          fuzzy IN BINARY_INTEGER := 0, iterations IN BINARY_INTEGER := 0) RETURN BINARY_INTEGER;
  FUNCTION delete_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  FUNCTION disable_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  FUNCTION enable_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER;
  PROCEDURE show_breakpoints(listing IN OUT VARCHAR2);
  PROCEDURE show_breakpoints(listing OUT breakpoint_table);
  PROCEDURE show_breakpoints(code_breakpoints OUT breakpoint_table, oer_breakpoints OUT oer_table);

  FUNCTION get_value(variable_name IN VARCHAR2, frame# IN BINARY_INTEGER, scalar_value OUT VARCHAR2,
                     format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER;
  FUNCTION get_value(variable_name IN VARCHAR2, handle IN program_info, scalar_value OUT VARCHAR2,
                     format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER;
  FUNCTION set_value(frame# IN BINARY_INTEGER, assignment_statement IN VARCHAR2) RETURN BINARY_INTEGER;
  FUNCTION set_value(handle IN program_info, assignment_statement IN VARCHAR2) RETURN BINARY_INTEGER;
  FUNCTION get_indexes(varname IN VARCHAR2, frame# IN BINARY_INTEGER, handle IN program_info,
                       entries OUT index_table) RETURN BINARY_INTEGER;
  PROCEDURE print_backtrace(listing IN OUT VARCHAR2);
  PROCEDURE print_backtrace(backtrace OUT backtrace_table);
END dbms_debug;)plsql";
}

std::string_view dbmsDebugBody() {
  return R"plsql(PACKAGE BODY dbms_debug IS
  -- Copies the event the last call received into a RUNTIME_INFO record.
  PROCEDURE fill(run_info IN OUT runtime_info) IS
  BEGIN
    run_info.line# := debug$native.event_number(1);
    run_info.terminated := debug$native.event_number(2);
    run_info.breakpoint := debug$native.event_number(3);
    run_info.stackdepth := debug$native.event_number(4);
    run_info.interpreterdepth := NULL;
    run_info.reason := debug$native.event_number(6);
    run_info.oer := debug$native.event_number(7);
    run_info.program.namespace := debug$native.event_number(11);
    run_info.program.name := debug$native.event_text(12);
    run_info.program.owner := debug$native.event_text(13);
    run_info.program.dblink := NULL;
    run_info.program.line# := debug$native.event_number(1);
    run_info.program.libunittype := debug$native.event_number(16);
    run_info.program.entrypointname := debug$native.event_text(17);
  END fill;

  PROCEDURE probe_version(major OUT BINARY_INTEGER, minor OUT BINARY_INTEGER) IS
  BEGIN
    major := 2;
    minor := 5;
  END probe_version;

  PROCEDURE self_check(timeout IN BINARY_INTEGER := 60) IS
  BEGIN
    NULL;  -- no pipes to check: both sessions meet in this process
  END self_check;

  FUNCTION set_timeout(timeout BINARY_INTEGER) RETURN BINARY_INTEGER IS
  BEGIN
    IF timeout IS NULL OR timeout <= 0 THEN
      RETURN debug$native.set_timeout(default_timeout);
    END IF;
    RETURN debug$native.set_timeout(timeout);
  END set_timeout;

  PROCEDURE set_diagnostic_level(dlevel IN BINARY_INTEGER) IS
  BEGIN
    diagnostic_level := dlevel;
  END set_diagnostic_level;

  FUNCTION initialize(debug_session_id IN VARCHAR2 := NULL, diagnostics IN BINARY_INTEGER := 0,
                      debug_role IN VARCHAR2 := NULL, debug_role_pwd IN VARCHAR2 := NULL) RETURN VARCHAR2 IS
  BEGIN
    RETURN debug$native.initialize(debug_session_id);
  END initialize;

  PROCEDURE debug_on(no_client_side_plsql_engine BOOLEAN := TRUE, immediate BOOLEAN := FALSE) IS
  BEGIN
    IF debug$native.debug_on(immediate) = 0 THEN
      RAISE illegal_init;
    END IF;
  END debug_on;

  PROCEDURE debug_off IS
  BEGIN
    debug$native.debug_off;
  END debug_off;

  PROCEDURE set_timeout_behaviour(behaviour IN PLS_INTEGER) IS
  BEGIN
    IF behaviour IS NULL OR behaviour < retry_on_timeout OR behaviour > abort_on_timeout THEN
      RAISE unimplemented;
    END IF;
    debug$native.set_timeout_behaviour(behaviour);
  END set_timeout_behaviour;

  FUNCTION get_timeout_behaviour RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.get_timeout_behaviour;
  END get_timeout_behaviour;

  PROCEDURE attach_session(debug_session_id IN VARCHAR2, diagnostics IN BINARY_INTEGER := 0) IS
  BEGIN
    debug$native.attach(debug_session_id);
  END attach_session;

  PROCEDURE detach_session IS
  BEGIN
    debug$native.detach;
  END detach_session;

  FUNCTION synchronize(run_info OUT runtime_info, info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER IS
    ret BINARY_INTEGER;
  BEGIN
    ret := debug$native.synchronize(info_requested);
    IF ret = success AND (info_requested IS NULL OR info_requested <> 0) THEN
      fill(run_info);
    END IF;
    RETURN ret;
  END synchronize;

  FUNCTION continue(run_info IN OUT runtime_info, breakflags IN BINARY_INTEGER,
                    info_requested IN BINARY_INTEGER := NULL) RETURN BINARY_INTEGER IS
    ret BINARY_INTEGER;
  BEGIN
    ret := debug$native.continue(breakflags, info_requested);
    IF ret = success AND (info_requested IS NULL OR info_requested <> 0) THEN
      fill(run_info);
    END IF;
    RETURN ret;
  END continue;

  FUNCTION get_runtime_info(info_requested IN BINARY_INTEGER, run_info OUT runtime_info) RETURN BINARY_INTEGER IS
    ret BINARY_INTEGER;
  BEGIN
    ret := debug$native.runtime_info(info_requested);
    IF ret = success AND (info_requested IS NULL OR info_requested <> 0) THEN
      fill(run_info);
    END IF;
    RETURN ret;
  END get_runtime_info;

  FUNCTION target_program_running RETURN BOOLEAN IS
  BEGIN
    RETURN debug$native.program_running;
  END target_program_running;

  PROCEDURE ping IS
  BEGIN
    IF debug$native.ping = 0 THEN
      RAISE no_target_program;
    END IF;
  END ping;

  FUNCTION abort RETURN BINARY_INTEGER IS
  BEGIN
    RETURN error_unimplemented;  -- CONTINUE with abort_execution aborts
  END abort;

  FUNCTION set_breakpoint(program IN program_info, line# IN BINARY_INTEGER, breakpoint# OUT BINARY_INTEGER,
                          fuzzy IN BINARY_INTEGER := 0, iterations IN BINARY_INTEGER := 0) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.set_breakpoint(program.namespace, program.name, program.owner, line#, breakpoint#);
  END set_breakpoint;

  FUNCTION delete_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.change_breakpoint(breakpoint, 0);
  END delete_breakpoint;

  FUNCTION disable_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.change_breakpoint(breakpoint, 1);
  END disable_breakpoint;

  FUNCTION enable_breakpoint(breakpoint IN BINARY_INTEGER) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.change_breakpoint(breakpoint, 2);
  END enable_breakpoint;

  PROCEDURE show_breakpoints(listing IN OUT VARCHAR2) IS
  BEGIN
    listing := debug$native.breakpoint_listing;
  END show_breakpoints;

  PROCEDURE show_breakpoints(listing OUT breakpoint_table) IS
  BEGIN
    debug$native.breakpoints(listing);
  END show_breakpoints;

  PROCEDURE show_breakpoints(code_breakpoints OUT breakpoint_table, oer_breakpoints OUT oer_table) IS
  BEGIN
    debug$native.breakpoints(code_breakpoints);
  END show_breakpoints;

  FUNCTION get_value(variable_name IN VARCHAR2, frame# IN BINARY_INTEGER, scalar_value OUT VARCHAR2,
                     format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.get_value(variable_name, frame#, scalar_value, format);
  END get_value;

  FUNCTION get_value(variable_name IN VARCHAR2, handle IN program_info, scalar_value OUT VARCHAR2,
                     format IN VARCHAR2 := NULL) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.package_value(variable_name, handle.namespace, handle.owner, handle.name, scalar_value,
                                      format);
  END get_value;

  FUNCTION set_value(frame# IN BINARY_INTEGER, assignment_statement IN VARCHAR2) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.set_value(frame#, assignment_statement);
  END set_value;

  FUNCTION set_value(handle IN program_info, assignment_statement IN VARCHAR2) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.set_package_value(handle.namespace, handle.owner, handle.name, assignment_statement);
  END set_value;

  FUNCTION get_indexes(varname IN VARCHAR2, frame# IN BINARY_INTEGER, handle IN program_info,
                       entries OUT index_table) RETURN BINARY_INTEGER IS
  BEGIN
    RETURN debug$native.get_indexes(varname, frame#, handle.namespace, handle.owner, handle.name, entries);
  END get_indexes;

  PROCEDURE print_backtrace(listing IN OUT VARCHAR2) IS
  BEGIN
    listing := debug$native.backtrace_listing;
  END print_backtrace;

  PROCEDURE print_backtrace(backtrace OUT backtrace_table) IS
  BEGIN
    debug$native.backtrace(backtrace);
  END print_backtrace;
END dbms_debug;)plsql";
}

}  // namespace engine::plsql::debugger
