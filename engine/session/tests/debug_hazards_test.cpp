// What can go wrong around a debugged program: debug information across
// restarts, units without it, the database's write lock held by a stopped
// target, timeouts and their behaviours, cancels and debuggers going away.
#include <gtest/gtest.h>

#include <thread>

#include "engine/session/tests/debug_driver.h"
#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

constexpr int kStepIn = 12;

class DebugHazardsTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    debugSession_ = connect("hr", "hr");
    ASSERT_TRUE(debugSession_);
  }
  void TearDown() override {
    debugSession_.reset();
    TestDatabase::TearDown();
  }

  // Steps into everything from the start to the end; the stops.
  std::vector<std::string> stepThrough(Session& target, Session& debug, const std::string& script,
                                       std::string* targetError = nullptr) {
    const std::string id = prepareTarget(target);
    DebugDriver debugger(debug);
    TargetRun run(target, script);
    std::vector<std::string> stops;
    if (debugger.attach(id) != 0) stops.push_back("no attach");
    for (int i = 0; i < 50; ++i) {
      StopInfo stop = debugger.resume(kStepIn);
      if (stop.status != 0 || stop.reason == 25) break;
      stops.push_back(stop.where());
    }
    std::string error = run.join();
    if (targetError != nullptr) *targetError = error;
    debugger.detach();
    return stops;
  }

  std::unique_ptr<Session> debugSession_;
};

TEST_F(DebugHazardsTest, DebugInformationSurvivesARestartAndUnitsWithoutItAreNotEntered) {
  ASSERT_EQ(run(*hr_, "create or replace procedure p is\n  x pls_integer := 1;\nbegin\n  x := x + 1;\nend;"), "");
  ASSERT_EQ(run(*hr_, "alter procedure p compile debug"), "");
  ASSERT_EQ(run(*hr_, "create or replace procedure q is\n  y pls_integer := 1;\nbegin\n  y := y + 1;\nend;"), "");
  for (int restart = 0; restart < 2; ++restart) {
    // Every session gone: the next connect opens the database anew, as a new process does.
    hr_.reset();
    system_.reset();
    debugSession_.reset();
    hr_ = connect("hr", "hr");
    debugSession_ = connect("hr", "hr");
    ASSERT_TRUE(hr_ && debugSession_);
    EXPECT_EQ(stepThrough(*hr_, *debugSession_, "begin\n  q;\n  p;\nend;"),
              (std::vector<std::string>{"block:2/6", "block:3/9", "P:2/6", "P:4/9"}))
        << "restart " << restart;
  }
}

TEST_F(DebugHazardsTest, AFrameWithoutDebugInformationCannotBeInspected) {
  for (const char* sql : {"alter session set plsql_debug=true",
                          "create or replace procedure inner_dbg is\n  n pls_integer := 5;\nbegin\n  n := n + 1;\nend;",
                          "alter session set plsql_debug=false",
                          "create or replace procedure outer_plain is\n  m pls_integer := 1;\nbegin\n  inner_dbg;\nend;"})
    ASSERT_EQ(run(*hr_, sql), "") << sql;
  const std::string id = prepareTarget(*hr_);
  DebugDriver debugger(*debugSession_);
  TargetRun target(*hr_, "begin\n  outer_plain;\nend;");
  ASSERT_EQ(debugger.attach(id), 0);
  EXPECT_EQ(debugger.resume(kStepIn).where(), "block:2/6");
  StopInfo stop = debugger.resume(kStepIn);
  EXPECT_EQ(stop.where(), "INNER_DBG:2/6") << "OUTER_PLAIN runs without being entered";
  EXPECT_EQ(stop.depth, 3);
  std::string value;
  EXPECT_EQ(debugger.getValue("M", 2, &value), 2) << "no debug information";
  EXPECT_EQ(debugger.getValue("M", 3, &value), 3);
  EXPECT_EQ(debugger.resume(kStepIn).where(), "INNER_DBG:4/9");
  EXPECT_EQ(debugger.getValue("N", 0, &value), 0);
  EXPECT_EQ(value, "5");
  EXPECT_EQ(debugger.resume(kStepIn).reason, 25);
  EXPECT_EQ(target.join(), "");
}

TEST_F(DebugHazardsTest, CompilingWhileAStoppedTargetHoldsTheWriteLockFailsClearly) {
  for (const char* sql : {"create table t (n number)", "alter session set plsql_debug=true",
                          "create or replace procedure p is\nbegin\n  null;\nend;"})
    ASSERT_EQ(run(*hr_, sql), "") << sql;
  const std::string id = prepareTarget(*hr_);
  DebugDriver debugger(*debugSession_);
  TargetRun target(*hr_, "begin\n  insert into t values (1);\n  p;\nend;");
  ASSERT_EQ(debugger.attach(id), 0);
  ASSERT_EQ(debugger.setBreakpoint(1, "P", "HR", 3), 0);
  ASSERT_EQ(debugger.resume(0).where(), "P:3/3");
  // Reading works: the source, the dictionary, committed rows.
  EXPECT_EQ(rows(*debugSession_, "select count(*) from t"), "0");
  EXPECT_EQ(rows(*debugSession_, "select text from user_source where name = 'P' and line = 3"), "  null;\n");
  // Writing the catalog cannot: the compile fails with an error and changes nothing.
  EXPECT_EQ(run(*debugSession_, "alter procedure p compile").substr(0, 9), "ORA-30006");
  EXPECT_EQ(rows(*debugSession_, "select status from user_objects where object_name = 'P'"), "VALID");
  EXPECT_EQ(debugger.resume(0).reason, 25);
  EXPECT_EQ(target.join(), "");
  ASSERT_EQ(run(*hr_, "commit"), "");
  EXPECT_EQ(run(*debugSession_, "alter procedure p compile debug"), "");
  debugger.detach();
}

TEST_F(DebugHazardsTest, DebuggerCallsInDebugModeNeedNoDebugger) {
  prepareTarget(*hr_, 1);
  // Without a debugger a program waits for one until its timeout, then
  // follows its timeout behaviour: here, aborting.
  ASSERT_EQ(run(*hr_, "begin dbms_debug.set_timeout_behaviour(dbms_debug.abort_on_timeout); end;"), "");
  EXPECT_EQ(run(*hr_, "begin null; end;").substr(0, 9), "ORA-06543");
  // DBMS_DEBUG's own calls are no program: they run at once.
  EXPECT_EQ(rows(*hr_, "select dbms_debug.set_timeout(1) from dual"), "1");
  EXPECT_EQ(run(*hr_, "begin dbms_debug.debug_off; end;"), "");
  EXPECT_EQ(run(*hr_, "begin null; end;"), "") << "debug mode is off";
}

TEST_F(DebugHazardsTest, TimeoutBehaviours) {
  prepareTarget(*hr_, 1);
  std::vector<Bind> binds = {integerBind("B")};
  ASSERT_EQ(call(*hr_, "begin :b := dbms_debug.get_timeout_behaviour; end;", binds), "");
  EXPECT_EQ(integerOf(binds, "B"), 1) << "continue_on_timeout by default";
  EXPECT_EQ(run(*hr_, "declare x pls_integer := 1; begin x := x + 1; end;"), "") << "carries on after the wait";
  EXPECT_EQ(run(*hr_, "begin dbms_debug.set_timeout_behaviour(7); end;").substr(0, 9), "ORA-06510")
      << "an unknown behaviour raises unimplemented";
  ASSERT_EQ(run(*hr_, "begin dbms_debug.set_timeout_behaviour(dbms_debug.nodebug_on_timeout); end;"), "");
  EXPECT_EQ(run(*hr_, "begin null; end;"), "");
  // Debug mode went off with that timeout: a program that would now abort on its timeout runs.
  ASSERT_EQ(run(*hr_, "begin dbms_debug.set_timeout_behaviour(dbms_debug.abort_on_timeout); end;"), "");
  EXPECT_EQ(run(*hr_, "begin null; end;"), "");
}

TEST_F(DebugHazardsTest, ACancelEndsAWaitThatNeverTimesOut) {
  prepareTarget(*hr_, 1);
  ASSERT_EQ(run(*hr_, "begin dbms_debug.set_timeout_behaviour(dbms_debug.retry_on_timeout); end;"), "");
  TargetRun target(*hr_, "begin null; end;");
  // The wait has no end of its own: only the cancel ends it, whenever it comes.
  hr_->cancel();
  std::string error = target.join();
  while (error.empty()) {  // the cancel came before the program started: it ran to its wait, try again
    TargetRun again(*hr_, "begin null; end;");
    hr_->cancel();
    error = again.join();
  }
  EXPECT_EQ(error.substr(0, 9), "ORA-01013") << error;
}

TEST_F(DebugHazardsTest, ACancelAtAnExceptionStopEndsTheProgramWithoutStoppingAgain) {
  const std::string id = prepareTarget(*hr_);
  DebugDriver debugger(*debugSession_);
  TargetRun target(*hr_, "declare\n  v number;\nbegin\n  v := 1 / 0;\nexception\n  when others then\n    v := 0;\nend;");
  ASSERT_EQ(debugger.attach(id), 0);
  StopInfo stop = debugger.resume(2);
  EXPECT_EQ(stop.where(), "block:4/11");
  EXPECT_EQ(stop.oer, 1476);
  hr_->cancel();
  EXPECT_EQ(target.join().substr(0, 9), "ORA-01013") << "not caught by WHEN OTHERS";
  EXPECT_EQ(debugger.resume(2).reason, 25);
}

TEST_F(DebugHazardsTest, AbortAtTheStartAndDetachWhileStopped) {
  const std::string id = prepareTarget(*hr_);
  DebugDriver debugger(*debugSession_);
  {
    TargetRun target(*hr_, "begin null; end;");
    ASSERT_EQ(debugger.attach(id), 0);
    EXPECT_EQ(debugger.resume(8192).reason, 25);
    EXPECT_EQ(target.join().substr(0, 9), "ORA-06543");
  }
  {
    TargetRun target(*hr_, "declare\n  x pls_integer := 0;\nbegin\n  x := 1;\n  x := 2;\nend;");
    ASSERT_EQ(debugger.attach(id), 0);
    EXPECT_EQ(debugger.resume(kStepIn).where(), "block:2/6");
    // Left alone, the program runs to its end without stopping again.
    debugger.detach();
    EXPECT_EQ(target.join(), "");
  }
}

TEST_F(DebugHazardsTest, TheDebugSessionsWaitsAreBoundedAndCancellable) {
  const std::string id = prepareTarget(*hr_);
  DebugDriver debugger(*debugSession_, 1);
  // Attached, nothing running: synchronize gives up after the debug session's timeout.
  EXPECT_EQ(debugger.attach(id), 31);
  DebugDriver waiting(*debugSession_, 30);
  std::string error;
  std::thread waiter([&] {
    std::vector<Bind> binds = {integerBind("S")};
    error = call(*debugSession_, "declare ri dbms_debug.runtime_info; begin :s := dbms_debug.synchronize(ri); end;",
                 binds);
  });
  // Cancelled (as a disconnect does) at whatever point the wait has reached.
  debugSession_->cancel();
  waiter.join();
  if (error.empty()) {  // the cancel came before the wait began: it stayed pending for the next call
    std::vector<Bind> binds = {integerBind("S")};
    error = call(*debugSession_, "declare ri dbms_debug.runtime_info; begin :s := dbms_debug.synchronize(ri); end;",
                 binds);
  }
  EXPECT_EQ(error.substr(0, 9), "ORA-01013") << error;
}

TEST_F(DebugHazardsTest, OneAttachmentFollowsProgramAfterProgram) {
  const std::string id = prepareTarget(*hr_);
  DebugDriver debugger(*debugSession_);
  for (int program = 0; program < 3; ++program) {
    TargetRun target(*hr_, "declare\n  x pls_integer := " + std::to_string(program) + ";\nbegin\n  null;\nend;");
    if (program == 0) {
      ASSERT_EQ(debugger.attach(id), 0);
    } else {
      std::vector<Bind> binds = {integerBind("S"), integerBind("R")};
      ASSERT_EQ(call(*debugSession_,
                     "declare ri dbms_debug.runtime_info; begin :s := dbms_debug.synchronize(ri, 14); "
                     ":r := ri.reason; end;",
                     binds),
                "");
      EXPECT_EQ(integerOf(binds, "R"), 2) << "interpreter starting";
    }
    EXPECT_EQ(debugger.resume(kStepIn).where(), "block:2/6");
    std::string x;
    EXPECT_EQ(debugger.getValue("X", 0, &x), 32) << "not yet assigned";
    EXPECT_EQ(debugger.resume(kStepIn).where(), "block:4/9");
    EXPECT_EQ(debugger.getValue("X", 0, &x), 0);
    EXPECT_EQ(x, std::to_string(program));
    EXPECT_EQ(debugger.resume(kStepIn).reason, 25);
    EXPECT_EQ(target.join(), "");
  }
}

}  // namespace
}  // namespace engine::testing
