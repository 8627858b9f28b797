// Where DBMS_DEBUG stops a program, flag by flag: small programs run in a
// target session on a thread of their own, a debug session continues them
// until they end, and each case lists every stop as unit:line/reason.
#include <gtest/gtest.h>

#include <set>

#include "engine/session/tests/debug_driver.h"
#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

constexpr int kStepIn = 12, kStepOver = 32, kStepOut = 512, kReturn = 16, kException = 2, kHandler = 2048;

struct BreakpointAt {
  int nameSpace;
  const char* name;  // "" for the script
  int line;
};

struct SteppingCase {
  const char* name;
  std::vector<const char*> units;  // created first, with debug information
  const char* script;
  std::vector<BreakpointAt> breakpoints;  // the first stop is the first of these (else a step in)
  int flags;
  std::vector<std::string> stops;  // unit:line/reason; "block" is the script, "X body" a package body
};

class DebugSteppingTest : public TestDatabase {
 protected:
  void SetUp() override {
    TestDatabase::SetUp();
    debug_ = connect("hr", "hr");
    ASSERT_TRUE(debug_);
    ASSERT_EQ(run(*hr_, "alter session set plsql_debug=true"), "");
  }

  // Runs the target's script through a debug session and lists the stops.
  std::vector<std::string> stepThrough(const SteppingCase& c) {
    const std::string id = prepareTarget(*hr_);
    DebugDriver debugger(*debug_);
    TargetRun target(*hr_, c.script);
    std::vector<std::string> stops;
    if (int status = debugger.attach(id); status != 0) stops.push_back("attach: " + std::to_string(status));
    std::vector<int> numbers;
    for (const BreakpointAt& b : c.breakpoints) {
      int number = 0;
      const int status = debugger.setBreakpoint(b.nameSpace, b.name, *b.name ? "HR" : "", b.line, &number);
      if (status != 0) stops.push_back("breakpoint: " + std::to_string(status));
      numbers.push_back(number);
    }
    int flags = c.breakpoints.empty() ? kStepIn : 0;
    for (int i = 0; i < 100; ++i) {
      StopInfo stop = debugger.resume(flags);
      if (stop.status != 0) {
        stops.push_back("continue: " + std::to_string(stop.status) + " " + stop.name);
        break;
      }
      if (stop.reason == 25) break;
      stops.push_back(stop.where());
      flags = c.flags;
    }
    if (const std::string& error = target.join(); !error.empty()) stops.push_back("target: " + error);
    debugger.detach();
    for (int number : numbers) debugger.changeBreakpoint("delete_breakpoint", number);
    return stops;
  }

  std::unique_ptr<Session> debug_;
};

// Units shared by the cases; line numbers are each unit's own.
constexpr const char* kAddOne =
    "create or replace procedure add_one(x in out pls_integer) is\n"  // 1
    "begin\n"                                                        // 2
    "  x := x + 1;\n"                                                // 3
    "end;";                                                          // 4
constexpr const char* kNested =
    "declare\n"                       // 1
    "  n pls_integer := 0;\n"         // 2
    "  procedure twice is\n"          // 3
    "  begin\n"                       // 4
    "    add_one(n);\n"               // 5
    "    add_one(n);\n"               // 6
    "  end;\n"                        // 7
    "begin\n"                         // 8
    "  twice;\n"                      // 9
    "  n := n * 10;\n"                // 10
    "end;";                           // 11
constexpr const char* kLoops =
    "declare\n"                       // 1
    "  s pls_integer := 0;\n"         // 2
    "begin\n"                         // 3
    "  for i in 1 .. 2 loop\n"        // 4
    "    s := s + i;\n"               // 5
    "  end loop;\n"                   // 6
    "  while s < 5 loop\n"            // 7
    "    s := s + 1;\n"               // 8
    "  end loop;\n"                   // 9
    "  s := s * 2; s := s + 1;\n"     // 10: two statements, one stop
    "end;";                           // 11
constexpr const char* kExceptions =
    "declare\n"                                        // 1
    "  v pls_integer;\n"                               // 2
    "begin\n"                                          // 3
    "  begin\n"                                        // 4
    "    v := 1 / 0;\n"                                // 5
    "  exception\n"                                    // 6
    "    when zero_divide then\n"                      // 7
    "      v := -1;\n"                                 // 8
    "  end;\n"                                         // 9
    "  raise_application_error(-20001, 'boom');\n"     // 10
    "exception\n"                                      // 11
    "  when others then\n"                             // 12
    "    v := -2;\n"                                   // 13
    "end;";                                            // 14
constexpr const char* kCounterSpec =
    "create or replace package counter as\n"  // 1
    "  total pls_integer := 10;\n"            // 2
    "  procedure bump;\n"                     // 3
    "end;";                                   // 4
constexpr const char* kCounterBody =
    "create or replace package body counter as\n"  // 1
    "  step pls_integer := 5;\n"                    // 2
    "  procedure bump is\n"                         // 3
    "  begin\n"                                     // 4
    "    total := total + step;\n"                  // 5
    "  end;\n"                                      // 6
    "begin\n"                                       // 7
    "  total := total + 1;\n"                       // 8
    "end;";                                         // 9
constexpr const char* kBumpTwice =
    "begin\n"               // 1
    "  counter.bump;\n"     // 2
    "  counter.bump;\n"     // 3
    "end;";                 // 4
constexpr const char* kFact =
    "create or replace function fact(n pls_integer) return pls_integer is\n"  // 1
    "begin\n"                                                                // 2
    "  if n <= 1 then\n"                                                     // 3
    "    return 1;\n"                                                        // 4
    "  end if;\n"                                                            // 5
    "  return n * fact(n - 1);\n"                                            // 6
    "end;";                                                                  // 7
constexpr const char* kCallFact =
    "declare\n"               // 1
    "  r pls_integer;\n"      // 2
    "begin\n"                 // 3
    "  r := fact(3);\n"       // 4
    "end;";                   // 5
constexpr const char* kDoubleIt =
    "create or replace function double_it(n number) return number is\n"  // 1
    "begin\n"                                                            // 2
    "  return n * 2;\n"                                                  // 3
    "end;";                                                              // 4
constexpr const char* kFromSql =
    "declare\n"                                        // 1
    "  v number;\n"                                    // 2
    "begin\n"                                          // 3
    "  select double_it(21) into v from dual;\n"       // 4
    "  v := v + 1;\n"                                  // 5
    "end;";                                            // 6
constexpr const char* kDynamic =
    "declare\n"                                   // 1
    "  v pls_integer := 1;\n"                     // 2
    "begin\n"                                     // 3
    "  execute immediate 'begin\n"                // 4  (the dynamic block's line 1)
    "  null;\n"                                   // 5  (its line 2)
    "end;';\n"                                    // 6
    "  v := 2;\n"                                 // 7
    "end;";                                       // 8

TEST_F(DebugSteppingTest, StopsOfEachBreakFlag) {
  const std::vector<SteppingCase> cases = {
      {"loops, step in", {}, kLoops, {}, kStepIn,
       {"block:2/6", "block:4/9", "block:5/9", "block:5/9", "block:7/9", "block:8/9", "block:7/9", "block:8/9",
        "block:7/9", "block:10/9"}},
      {"loops, step over", {}, kLoops, {}, kStepOver,
       {"block:2/6", "block:4/9", "block:5/9", "block:5/9", "block:7/9", "block:8/9", "block:7/9", "block:8/9",
        "block:7/9", "block:10/9"}},
      {"loops, breakpoint in the body, run", {}, kLoops, {{0, "", 5}}, 0, {"block:5/3", "block:5/3"}},
      {"nested calls, step in", {kAddOne}, kNested, {}, kStepIn,
       {"block:2/6", "block:9/9", "block:5/6", "ADD_ONE:3/6", "block:6/9", "ADD_ONE:3/6", "block:10/9"}},
      {"nested calls, step over", {kAddOne}, kNested, {}, kStepOver, {"block:2/6", "block:9/9", "block:10/9"}},
      {"nested calls, step over from a callee", {kAddOne}, kNested, {{1, "ADD_ONE", 3}}, kStepOver,
       {"ADD_ONE:3/3", "block:6/9", "ADD_ONE:3/3", "block:10/9"}},
      {"nested calls, step out", {kAddOne}, kNested, {{1, "ADD_ONE", 3}}, kStepOut,
       {"ADD_ONE:3/3", "block:5/8", "ADD_ONE:3/3", "block:6/8", "block:9/8"}},
      {"nested calls, break on return", {kAddOne}, kNested, {{1, "ADD_ONE", 3}}, kReturn,
       {"ADD_ONE:3/3", "ADD_ONE:4/7", "ADD_ONE:3/3", "ADD_ONE:4/7", "block:7/7", "block:11/7"}},
      {"exceptions, break on exception", {}, kExceptions, {}, kException, {"block:5/6", "block:5/11", "block:10/11"}},
      {"exceptions, break on handler", {}, kExceptions, {}, kHandler, {"block:5/6", "block:8/16", "block:13/16"}},
      {"exceptions, step in", {}, kExceptions, {}, kStepIn,
       {"block:5/6", "block:8/9", "block:10/9", "block:13/9"}},
      {"package initialisation, step in", {kCounterSpec, kCounterBody}, kBumpTwice, {}, kStepIn,
       {"block:2/6", "COUNTER:2/6", "COUNTER body:2/6", "COUNTER body:8/9", "COUNTER body:5/6", "block:3/9",
        "COUNTER body:5/6"}},
      {"package initialisation, step over", {kCounterSpec, kCounterBody}, kBumpTwice, {}, kStepOver,
       {"block:2/6", "block:3/9"}},
      {"recursion, step in", {kFact}, kCallFact, {}, kStepIn,
       {"block:4/6", "FACT:3/6", "FACT:6/9", "FACT:3/6", "FACT:6/9", "FACT:3/6", "FACT:4/9"}},
      {"recursion, step out of the innermost call", {kFact}, kCallFact, {{1, "FACT", 4}}, kStepOut,
       {"FACT:4/3", "FACT:6/8", "FACT:6/8", "block:4/8"}},
      {"function called from SQL, step in", {kDoubleIt}, kFromSql, {}, kStepIn,
       {"block:4/6", "DOUBLE_IT:3/6", "block:5/9"}},
      {"function called from SQL, step over", {kDoubleIt}, kFromSql, {}, kStepOver,
       {"block:4/6", "block:5/9"}},
      {"block run by execute immediate, step in", {}, kDynamic, {}, kStepIn,
       {"block:2/6", "block:4/9", "block:2/6", "block:7/9"}},
      {"block run by execute immediate, step over", {}, kDynamic, {}, kStepOver,
       {"block:2/6", "block:4/9", "block:7/9"}},
  };
  std::set<std::string> created;
  for (const SteppingCase& c : cases) {
    // Created once: creating a package again discards the session's instance of it.
    for (const char* unit : c.units) {
      if (created.insert(unit).second) {
        ASSERT_EQ(run(*hr_, unit), "") << c.name;
      }
    }
    EXPECT_EQ(stepThrough(c), c.stops) << c.name;
  }
}

}  // namespace
}  // namespace engine::testing
