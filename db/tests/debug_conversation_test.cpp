// The debugger's conversation with the engine's DBMS_DEBUG through the
// client library, as the window holds it: two sessions, the script running
// in the target session on a worker thread, every block sent with the
// window's exact text.
#include <gtest/gtest.h>

#include <thread>

#include "db/tests/debug_window_driver.h"
#include "db/tests/scratch_database.h"

namespace {

using velloro_test::DebugWindowDriver;
using velloro_test::RunSql;
using velloro_test::ScratchDatabase;
using velloro_test::Stop;
using velloro_test::TargetWorker;

// Line numbers below are the units' own; the body's are body lines.
constexpr const char* kSpec =
    "create or replace package pay_calc as\n"           // 1
    "  rate number := 0.1;\n"                            // 2
    "  function bonus(salary number) return number;\n"  // 3
    "  procedure raise_all(times pls_integer);\n"       // 4
    "end pay_calc;";                                     // 5
constexpr const char* kBody =
    "create or replace package body pay_calc as\n"          // 1
    "  calls pls_integer := 0;\n"                           // 2
    "  function bonus(salary number) return number is\n"   // 3
    "    b number;\n"                                       // 4
    "  begin\n"                                             // 5
    "    calls := calls + 1;\n"                             // 6
    "    b := salary * rate;\n"                             // 7
    "    return b;\n"                                       // 8
    "  end bonus;\n"                                        // 9
    "  procedure raise_all(times pls_integer) is\n"        // 10
    "    total number := 0;\n"                              // 11
    "    flag boolean := true;\n"                           // 12
    "    missing varchar2(10);\n"                           // 13
    "    type nums is table of number index by pls_integer;\n"  // 14
    "    t nums;\n"                                         // 15
    "    type pair is record (a number, b varchar2(10));\n"  // 16
    "    r pair;\n"                                         // 17
    "  begin\n"                                             // 18
    "    for i in 1 .. times loop\n"                        // 19
    "      total := total + bonus(1000 * i);\n"            // 20
    "    end loop;\n"                                       // 21
    "    t(1) := total;\n"                                  // 22
    "    r.a := 1;\n"                                       // 23
    "  end raise_all;\n"                                    // 24
    "end pay_calc;";                                        // 25
// The script the user runs: lines of the anonymous block.
constexpr const char* kScript =
    "declare\n"                      // 1
    "  n pls_integer := 2;\n"        // 2
    "begin\n"                        // 3
    "  pay_calc.raise_all(n);\n"     // 4
    "  n := n + 1;\n"                // 5
    "end;";                          // 6

constexpr int kRun = 0, kStepOver = 32, kStepIn = 12, kAbort = 8192;

Stop At(const std::string& owner, const std::string& program, int nameSpace, int line) {
  Stop s;
  s.owner = owner;
  s.program = program;
  s.nameSpace = nameSpace;
  s.line = line;
  return s;
}

const Stop kEnded = At("", "", 0, 0);

class DebugConversationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    database_ = new ScratchDatabase;
    std::string error;
    ASSERT_TRUE(LoadIoaLibrary(error)) << error;
    ASSERT_EQ(database_->Failure(), "");
    TOracleSession system;
    ASSERT_TRUE(system.Connect(database_->SystemLogon())) << system.LastError();
    TOracleQuery query;
    query.SetSession(&system);
    for (const char* sql : {"create user app identified by app", "grant connect, resource to app"})
      ASSERT_TRUE(RunSql(query, sql, error)) << sql << ": " << error;
    TOracleSession app;
    ASSERT_TRUE(app.Connect(database_->Logon("app", "app"))) << app.LastError();
    query.SetSession(&app);
    for (const char* sql : {"alter session set plsql_debug=true", kSpec, kBody})
      ASSERT_TRUE(RunSql(query, sql, error)) << sql << ": " << error;
  }
  static void TearDownTestSuite() {
    delete database_;
    database_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(library_.error, "");
    ASSERT_TRUE(target_.Connect(database_->Logon("app", "app"))) << target_.LastError();
    ASSERT_TRUE(debug_.Connect(target_.ConnectString())) << debug_.LastError();
    ASSERT_EQ(window_.Prepare(), "");
  }

  static ScratchDatabase* database_;
  velloro_test::LoadedLibrary library_;
  TOracleSession target_;
  TOracleSession debug_;
  DebugWindowDriver window_{target_, debug_};
  TargetWorker worker_{window_.TargetQuery()};
};

ScratchDatabase* DebugConversationTest::database_ = nullptr;

TEST_F(DebugConversationTest, PreparationGivesADebugSessionId) {
  EXPECT_EQ(window_.DebugSessionId().size(), 12u) << window_.DebugSessionId();
}

TEST_F(DebugConversationTest, BreakpointInAPackageBodyThenStepsAndWatches) {
  worker_.Start(kScript);
  EXPECT_EQ(window_.Attach(), 0);
  EXPECT_EQ(window_.SetBreakpoint(2, "PAY_CALC", "APP", 20), 1);
  EXPECT_EQ(window_.Continue(kRun), At("APP", "PAY_CALC", 2, 20)) << window_.TakeErrors();
  EXPECT_TRUE(window_.IsTargetRunning());
  EXPECT_EQ(window_.Watch("TOTAL"), "0");
  EXPECT_EQ(window_.Watch("times"), "2");
  EXPECT_EQ(window_.Watch("FLAG"), "TRUE");
  EXPECT_EQ(window_.Watch("MISSING"), "MISSING = null");
  EXPECT_EQ(window_.Watch("NOPE"), "print_var: variable NOPE does not exist in in frame 0");
  EXPECT_EQ(window_.Watch("T"), "print_var: The object is a table, but no index was provided.");
  EXPECT_EQ(window_.Watch("R"), "print_var: The type information in the debug information is illegible");
  EXPECT_EQ(window_.Watch("T(5)"), "print_var: unknown error");
  EXPECT_EQ(window_.Continue(kStepIn), At("APP", "PAY_CALC", 2, 6));
  EXPECT_EQ(window_.Continue(kStepOver), At("APP", "PAY_CALC", 2, 7));
  EXPECT_EQ(window_.Watch("SALARY"), "1000");
  EXPECT_EQ(window_.Continue(kStepOver), At("APP", "PAY_CALC", 2, 8));
  EXPECT_EQ(window_.Continue(kStepOver), At("APP", "PAY_CALC", 2, 20));
  EXPECT_EQ(window_.Watch("TOTAL"), "100");
  EXPECT_EQ(window_.Continue(kRun), kEnded);
  EXPECT_FALSE(window_.IsTargetRunning());
  EXPECT_TRUE(worker_.Join()) << worker_.Error();
  window_.Detach();
  window_.DeleteBreakpoint(1);
  EXPECT_EQ(window_.ShowBreakpoints(), "");
  EXPECT_EQ(window_.TakeErrors(), "");
}

TEST_F(DebugConversationTest, AbortEndsTheScriptWithAnError) {
  worker_.Start(kScript);
  EXPECT_EQ(window_.Attach(), 0);
  EXPECT_EQ(window_.Continue(kStepIn), At("", "", 0, 2));
  EXPECT_EQ(window_.Continue(kAbort), kEnded);
  EXPECT_FALSE(worker_.Join());
  EXPECT_EQ(worker_.Error().substr(0, 9), "ORA-06543") << worker_.Error();
  EXPECT_EQ(window_.TakeErrors(), "");
}

TEST_F(DebugConversationTest, BreakpointsSetDuringTheRunAndInTheScriptItself) {
  worker_.Start(kScript);
  EXPECT_EQ(window_.Attach(), 0);
  EXPECT_EQ(window_.Continue(kStepIn), At("", "", 0, 2));
  EXPECT_EQ(window_.SetBreakpoint(0, "", "", 5), 1);
  EXPECT_EQ(window_.SetBreakpoint(2, "PAY_CALC", "APP", 7), 2);
  // Refused breakpoints get no number: the window reads 0 (the status stays in the block).
  EXPECT_EQ(window_.SetBreakpoint(2, "PAY_CALC", "APP", 4), 0) << "a declaration without a value has no code";
  EXPECT_EQ(window_.SetBreakpoint(1, "NO_SUCH_UNIT", "APP", 1), 0);
  EXPECT_EQ(window_.SetBreakpoint(0, "", "", 3), 0) << "BEGIN has no code";
  EXPECT_EQ(window_.ShowBreakpoints(), "1: anonymous block, line 5\n2: APP.PAY_CALC (body), line 7");
  EXPECT_EQ(window_.Continue(kRun), At("APP", "PAY_CALC", 2, 7));
  EXPECT_EQ(window_.Watch("SALARY"), "1000");
  window_.DeleteBreakpoint(2);
  EXPECT_EQ(window_.ShowBreakpoints(), "1: anonymous block, line 5");
  EXPECT_EQ(window_.Continue(kRun), At("", "", 0, 5)) << "the second call of bonus no longer stops";
  EXPECT_EQ(window_.Watch("N"), "2");
  EXPECT_EQ(window_.Continue(kStepOver), kEnded);
  EXPECT_TRUE(worker_.Join()) << worker_.Error();
  window_.Detach();
  window_.DeleteBreakpoint(1);
  EXPECT_EQ(window_.TakeErrors(), "");
}

TEST_F(DebugConversationTest, WatchesWithoutAStoppedProgram) {
  EXPECT_EQ(window_.Watch("N"), "print_var: frame does not exist") << "nothing runs";
  worker_.Start(kScript);
  EXPECT_EQ(window_.Attach(), 0);
  EXPECT_EQ(window_.Watch("N"), "print_var: Entrypoint has no debug info") << "before the first line";
  EXPECT_EQ(window_.Continue(kRun), kEnded);
  EXPECT_TRUE(worker_.Join()) << worker_.Error();
  EXPECT_EQ(window_.Watch("N"), "print_var: frame does not exist");
  EXPECT_EQ(window_.TakeErrors(), "");
}

TEST_F(DebugConversationTest, AScriptThatEndsBeforeTheAttach) {
  // Plain SQL is no PL/SQL program: it runs at once, debug mode or not.
  worker_.Start("select count(*) from user_objects");
  EXPECT_TRUE(worker_.Join()) << worker_.Error();
  // Run goes on without the attach: its continue and the check come back at once.
  EXPECT_EQ(window_.Continue(kRun), kEnded);
  EXPECT_FALSE(window_.IsTargetRunning());
  EXPECT_EQ(window_.TakeErrors(), "");
}

TEST_F(DebugConversationTest, AScriptThatFailsAtOnce) {
  worker_.Start("begin no_such_unit; end;");
  EXPECT_FALSE(worker_.Join());
  EXPECT_NE(worker_.Error().find("PLS-00201: identifier 'NO_SUCH_UNIT' must be declared"), std::string::npos)
      << worker_.Error();
  EXPECT_EQ(window_.Continue(kRun), kEnded);
  EXPECT_FALSE(window_.IsTargetRunning());
  EXPECT_EQ(window_.TakeErrors(), "");
}

TEST_F(DebugConversationTest, DisconnectingTheTargetEndsItsStoppedProgram) {
  worker_.Start(kScript);
  EXPECT_EQ(window_.Attach(), 0);
  EXPECT_EQ(window_.Continue(kStepIn), At("", "", 0, 2));
  target_.Disconnect();
  EXPECT_FALSE(worker_.Join());
  EXPECT_EQ(worker_.Error().substr(0, 9), "ORA-01013") << worker_.Error();
  EXPECT_FALSE(window_.IsTargetRunning());
}

TEST_F(DebugConversationTest, DisconnectingTheDebugSessionAbortsTheStoppedProgram) {
  worker_.Start(kScript);
  EXPECT_EQ(window_.Attach(), 0);
  EXPECT_EQ(window_.SetBreakpoint(2, "PAY_CALC", "APP", 7), 1);
  EXPECT_EQ(window_.Continue(kRun), At("APP", "PAY_CALC", 2, 7));
  debug_.Disconnect();
  EXPECT_FALSE(worker_.Join());
  EXPECT_EQ(worker_.Error().substr(0, 9), "ORA-06543") << worker_.Error();
}

TEST_F(DebugConversationTest, DisconnectingAtAnyPointLeavesNoThreadWaiting) {
  for (int side = 0; side < 2; ++side) {
    for (int steps = 0; steps < 4; ++steps) {
      TOracleSession target, debug;
      ASSERT_TRUE(target.Connect(database_->Logon("app", "app"))) << target.LastError();
      ASSERT_TRUE(debug.Connect(target.ConnectString())) << debug.LastError();
      DebugWindowDriver window(target, debug);
      ASSERT_EQ(window.Prepare(), "");
      TargetWorker worker(window.TargetQuery());
      worker.Start(kScript);
      EXPECT_EQ(window.Attach(), 0);
      for (int i = 0; i < steps; ++i) window.Continue(kStepIn);
      (side == 0 ? target : debug).Disconnect();
      EXPECT_FALSE(worker.Join()) << "side " << side << ", " << steps << " steps";
      EXPECT_EQ(worker.Error().substr(0, 9), side == 0 ? "ORA-01013" : "ORA-06543") << worker.Error();
    }
  }
}

TEST_F(DebugConversationTest, DisconnectingTheDebugSessionDuringAContinue) {
  worker_.Start("declare\n  n pls_integer := 0;\nbegin\n  for i in 1 .. 300000 loop\n    n := n + 1;\n  end loop;\nend;");
  EXPECT_EQ(window_.Attach(), 0);
  std::thread continuing([&] { window_.Continue(kRun); });
  debug_.Disconnect();
  continuing.join();
  worker_.Join();  // the program runs to its end, or is aborted at a stop: either way the call returns
}

}  // namespace
