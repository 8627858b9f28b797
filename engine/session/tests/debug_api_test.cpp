// DBMS_DEBUG's inspection and breakpoint subprograms against a program
// stopped in a package body: values by name in every frame and package,
// assignments, index lists, backtraces, breakpoint listings, and the status
// codes of each failure.
#include <gtest/gtest.h>

#include "engine/session/tests/debug_driver.h"
#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

constexpr const char* kSpec =
    "create or replace package shop as\n"    // 1
    "  greeting varchar2(20) := 'hello';\n"  // 2
    "  procedure run(k pls_integer);\n"      // 3
    "end;";                                  // 4
constexpr const char* kBody =
    "create or replace package body shop as\n"                        // 1
    "  hidden pls_integer := 42;\n"                                   // 2
    "  procedure run(k pls_integer) is\n"                             // 3
    "    type pair is record (a number, b varchar2(10));\n"           // 4
    "    type pairs is table of pair index by pls_integer;\n"         // 5
    "    type names is table of varchar2(10) index by varchar2(10);\n"  // 6
    "    type list is table of number;\n"                             // 7
    "    p pair;\n"                                                   // 8
    "    ps pairs;\n"                                                 // 9
    "    nm names;\n"                                                 // 10
    "    l list;\n"                                                   // 11
    "    d date := date '2024-03-05';\n"                              // 12
    "    small varchar2(2) := 'ab';\n"                                // 13
    "    nn pls_integer not null := 1;\n"                             // 14
    "  begin\n"                                                       // 15
    "    p.a := 1; p.b := 'x';\n"                                     // 16
    "    ps(2).a := 20; ps(5).a := 50;\n"                             // 17
    "    nm('k') := 'v';\n"                                           // 18
    "    null;\n"                                                     // 19
    "  end;\n"                                                        // 20
    "end;";                                                           // 21
constexpr const char* kScript =
    "declare\n"                     // 1
    "  outer_var number := 7;\n"    // 2
    "begin\n"                       // 3
    "  shop.run(3);\n"              // 4
    "end;";                         // 5

class DebugApiTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    for (const char* sql : {"alter session set plsql_debug=true", kSpec, kBody}) ASSERT_EQ(run(*hr_, sql), "") << sql;
    debugSession_ = connect("hr", "hr");
    ASSERT_TRUE(debugSession_);
    debugger_ = std::make_unique<DebugDriver>(*debugSession_);
    id_ = prepareTarget(*hr_);
    target_ = std::make_unique<TargetRun>(*hr_, kScript);
    ASSERT_EQ(debugger_->attach(id_), 0);
    ASSERT_EQ(debugger_->setBreakpoint(2, "SHOP", "HR", 19), 0);
    ASSERT_EQ(debugger_->resume(0).where(), "SHOP body:19/3");
  }
  void TearDown() override {
    if (target_) {
      debugger_->resume(0);
      EXPECT_EQ(target_->join(), "");
    }
    target_.reset();
    debugger_.reset();
    debugSession_.reset();
    TestDatabase::TearDown();
  }

  std::string value(const std::string& name, int frame = 0, const std::string& format = "") {
    std::string v;
    const int status = debugger_->getValue(name, frame, &v, format);
    return status == 0 ? v : "status " + std::to_string(status);
  }

  // Runs a block on the debug session: "" or the error.
  std::string debugCall(const std::string& block, std::vector<Bind>& binds) { return call(*debugSession_, block, binds); }

  std::unique_ptr<Session> debugSession_;
  std::unique_ptr<DebugDriver> debugger_;
  std::unique_ptr<TargetRun> target_;
  std::string id_;
};

TEST_F(DebugApiTest, ValuesByNameInEveryFrame) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"K", "3"},          {"P.A", "1"},        {"p.b", "x"},          {"P", "status 4"},
      {"PS", "status 18"}, {"PS(2).A", "20"},   {"PS(3).A", "status 19"}, {"NM('k')", "v"},
      {"NM('z')", "status 19"}, {"L", "status 40"}, {"NOPE", "status 3"}, {"P.NOPE", "status 3"},
      {"HIDDEN", "42"},    {"GREETING", "hello"}, {"D", "05-MAR-24"},  {"1 + 1", "status 3"},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(value(name), want) << name;
  EXPECT_EQ(value("D", 0, "YYYY/MM/DD"), "2024/03/05");
  EXPECT_EQ(value("OUTER_VAR", 1), "7") << "frame 1 is the outermost";
  EXPECT_EQ(value("K", 2), "3") << "the stack depth is the current frame";
  EXPECT_EQ(value("K", 3), "status 1");
}

TEST_F(DebugApiTest, PackageVariablesByHandle) {
  auto byHandle = [&](const std::string& name, int nameSpace, const std::string& package) {
    std::vector<Bind> binds = {textBind("NAME", name), integerBind("NS", nameSpace), textBind("PKG", package),
                               textBind("V"), integerBind("S")};
    std::string failure = debugCall(
        "declare h dbms_debug.program_info; begin h.namespace := :ns; h.owner := 'HR'; h.name := :pkg; "
        ":s := dbms_debug.get_value(:name, h, :v); end;",
        binds);
    if (!failure.empty()) return failure;
    return integerOf(binds, "S") == 0 ? textOf(binds, "V") : "status " + std::to_string(integerOf(binds, "S"));
  };
  EXPECT_EQ(byHandle("GREETING", 1, "SHOP"), "hello");
  EXPECT_EQ(byHandle("HIDDEN", 2, "SHOP"), "42");
  EXPECT_EQ(byHandle("NOPE", 1, "SHOP"), "status 3");
  EXPECT_EQ(byHandle("GREETING", 1, "NO_PACKAGE"), "status 3");

  std::vector<Bind> binds = {integerBind("S")};
  EXPECT_EQ(debugCall("declare h dbms_debug.program_info; begin h.namespace := 2; h.owner := 'HR'; "
                      "h.name := 'SHOP'; :s := dbms_debug.set_value(h, 'hidden := 43;'); end;",
                      binds),
            "");
  EXPECT_EQ(integerOf(binds, "S"), 0);
  EXPECT_EQ(value("HIDDEN"), "43");
}

TEST_F(DebugApiTest, AssignmentsAndTheirStatusCodes) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"small := 'xy';", 0}, {"small := 'xyz';", 5}, {"nn := null;", 6},  {"small := 'q'", 7},
      {"p := 1;", 11},       {"ps := 1;", 18},       {"nope := 1;", 3},   {"p.b := 'new';", 0},
      {"ps(9).a := 9;", 0},  {"k := 4;", 0},         {"small := f(1);", 7},
  };
  for (const auto& [assignment, status] : cases) EXPECT_EQ(debugger_->setValue(0, assignment), status) << assignment;
  EXPECT_EQ(value("SMALL"), "xy");
  EXPECT_EQ(value("P.B"), "new");
  EXPECT_EQ(value("PS(9).A"), "9");
  EXPECT_EQ(value("K"), "4");

  std::vector<Bind> binds = {textBind("NAME", "PS"), integerBind("S"), textBind("KEYS")};
  const char* indexes =
      "declare h dbms_debug.program_info; e dbms_debug.index_table; i pls_integer; begin "
      ":s := dbms_debug.get_indexes(:name, 0, h, e); i := e.first; while i is not null loop "
      ":keys := :keys || e(i) || ','; i := e.next(i); end loop; end;";
  EXPECT_EQ(debugCall(indexes, binds), "");
  EXPECT_EQ(integerOf(binds, "S"), 0);
  EXPECT_EQ(textOf(binds, "KEYS"), "2,5,9,");
  binds = {textBind("NAME", "NM"), integerBind("S"), textBind("KEYS")};
  EXPECT_EQ(debugCall(indexes, binds), "");
  EXPECT_EQ(integerOf(binds, "S"), 3) << "text keys are no index list";
}

TEST_F(DebugApiTest, BacktraceBothForms) {
  std::vector<Bind> binds = {textBind("LISTING"), textBind("ROWS")};
  EXPECT_EQ(debugCall("declare t dbms_debug.backtrace_table; begin dbms_debug.print_backtrace(:listing); "
                      "dbms_debug.print_backtrace(t); for i in 1 .. t.count loop :rows := :rows || i || '=' || "
                      "t(i).namespace || ':' || t(i).owner || '.' || t(i).name || ':' || t(i).line# || ':' || "
                      "t(i).libunittype || ' '; end loop; end;",
                      binds),
            "");
  EXPECT_EQ(textOf(binds, "LISTING"), "2: HR.SHOP (body), line 19\n1: anonymous block, line 4");
  EXPECT_EQ(textOf(binds, "ROWS"), "1=0:.:4:0 2=2:HR.SHOP:19:11 ");
}

TEST_F(DebugApiTest, BreakpointListingsAndChanges) {
  int second = 0;
  ASSERT_EQ(debugger_->setBreakpoint(1, "SHOP", "HR", 2, &second), 0) << "package header line with code";
  EXPECT_EQ(second, 2);
  EXPECT_EQ(debugger_->changeBreakpoint("disable_breakpoint", 2), 0);
  std::vector<Bind> binds = {textBind("LISTING"), textBind("ROWS")};
  const char* show =
      "declare t dbms_debug.breakpoint_table; i pls_integer; begin dbms_debug.show_breakpoints(:listing); "
      "dbms_debug.show_breakpoints(t); i := t.first; while i is not null loop :rows := :rows || i || '=' || "
      "t(i).owner || '.' || t(i).name || ':' || t(i).line# || ':' || t(i).status || ' '; i := t.next(i); "
      "end loop; end;";
  EXPECT_EQ(debugCall(show, binds), "");
  EXPECT_EQ(textOf(binds, "LISTING"), "1: HR.SHOP (body), line 19\n2: HR.SHOP, line 2 (disabled)");
  EXPECT_EQ(textOf(binds, "ROWS"), "1=HR.SHOP:19:1 2=HR.SHOP:2:4 ");
  EXPECT_EQ(debugger_->changeBreakpoint("enable_breakpoint", 2), 0);
  EXPECT_EQ(debugger_->changeBreakpoint("delete_breakpoint", 2), 0);
  EXPECT_EQ(debugger_->changeBreakpoint("delete_breakpoint", 2), 14) << "already deleted";
  EXPECT_EQ(debugger_->changeBreakpoint("enable_breakpoint", 99), 13) << "never existed";
  EXPECT_EQ(debugger_->setBreakpoint(2, "SHOP", "HR", 4), 12) << "a type declaration is no code";
  EXPECT_EQ(debugger_->setBreakpoint(1, "SHOP", "HR", 19), 12) << "the package header has no line 19";
  EXPECT_EQ(debugger_->setBreakpoint(3, "SHOP", "HR", 19), 16) << "no such trigger";
  EXPECT_EQ(debugger_->setBreakpoint(2, "NOT_THERE", "HR", 1), 16);
}

TEST_F(DebugApiTest, RuntimeInfoPingVersionAndTheEnd) {
  std::vector<Bind> binds = {integerBind("S"), integerBind("REASON"), integerBind("BP"), integerBind("LINE"),
                             integerBind("DEPTH"), integerBind("MAJOR"), integerBind("MINOR"), textBind("RUNNING")};
  EXPECT_EQ(debugCall("declare ri dbms_debug.runtime_info; begin :s := dbms_debug.get_runtime_info(14, ri); "
                      ":reason := ri.reason; :bp := ri.breakpoint; :line := ri.line#; :depth := ri.stackdepth; "
                      "dbms_debug.ping; dbms_debug.probe_version(:major, :minor); if "
                      "dbms_debug.target_program_running then :running := 'Y'; end if; end;",
                      binds),
            "");
  EXPECT_EQ(integerOf(binds, "S"), 0);
  EXPECT_EQ(integerOf(binds, "REASON"), 3);
  EXPECT_EQ(integerOf(binds, "BP"), 1);
  EXPECT_EQ(integerOf(binds, "LINE"), 19);
  EXPECT_EQ(integerOf(binds, "DEPTH"), 2);
  EXPECT_EQ(integerOf(binds, "MAJOR") * 10 + integerOf(binds, "MINOR"), 25);
  EXPECT_EQ(textOf(binds, "RUNNING"), "Y");

  StopInfo end = debugger_->resume(0);
  EXPECT_EQ(end.reason, 25);
  EXPECT_EQ(target_->join(), "");
  target_.reset();
  binds.clear();
  EXPECT_EQ(debugCall("begin dbms_debug.ping; end;", binds).substr(0, 9), "ORA-06510") << "no target program";
  binds = {textBind("RUNNING", "?")};
  EXPECT_EQ(debugCall("begin if not dbms_debug.target_program_running then :running := 'N'; end if; end;", binds),
            "");
  EXPECT_EQ(textOf(binds, "RUNNING"), "N");
}

}  // namespace
}  // namespace engine::testing
