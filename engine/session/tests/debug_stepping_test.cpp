// Where DBMS_DEBUG stops a program, flag by flag: small programs run in a
// target session on a thread of their own, a debug session continues them
// until they end, and each case lists every stop as unit:line/reason.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/session/tests/test_database.h"

namespace engine::testing {
namespace {

Bind integerBind(const std::string& name, std::optional<int64_t> value = std::nullopt) {
  Bind b;
  b.name = name;
  b.type = BindType::Integer;
  b.isNull = !value;
  b.integer = value.value_or(0);
  return b;
}

Bind textBind(const std::string& name, std::optional<std::string> value = std::nullopt) {
  Bind b;
  b.name = name;
  b.type = BindType::Text;
  b.isNull = !value;
  b.text = value.value_or("");
  return b;
}

const Bind& find(const std::vector<Bind>& binds, const std::string& name) {
  for (const Bind& b : binds)
    if (b.name == name) return b;
  static const Bind none;
  return none;
}

int64_t integer(const std::vector<Bind>& binds, const std::string& name) {
  const Bind& b = find(binds, name);
  return b.isNull ? 0 : b.integer;
}

std::string text(const std::vector<Bind>& binds, const std::string& name) { return find(binds, name).text; }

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
    std::vector<Bind> binds = {textBind("ID")};
    std::string failure = call(*hr_, "begin :id := dbms_debug.initialize; dbms_debug.debug_on; end;", binds);
    if (!failure.empty()) return {failure};
    const std::string id = text(binds, "ID");
    call(*hr_, "select dbms_debug.set_timeout(30) from dual");
    call(*debug_, "select dbms_debug.set_timeout(30) from dual");

    std::string targetError;
    std::thread target([&] { targetError = call(*hr_, c.script); });
    std::vector<std::string> stops;
    std::vector<int64_t> numbers;
    binds = {textBind("ID", id), integerBind("S")};
    failure = call(*debug_,
                   "declare ri dbms_debug.runtime_info; begin dbms_debug.attach_session(:id); "
                   ":s := dbms_debug.synchronize(ri, 0); end;",
                   binds);
    if (!failure.empty() || integer(binds, "S") != 0) stops.push_back("attach: " + failure);
    for (const BreakpointAt& b : c.breakpoints) {
      binds = {integerBind("NS", b.nameSpace), textBind("NAME", std::string(b.name)), textBind("OWNER", std::string(*b.name ? "HR" : "")),
               integerBind("LINE", b.line), integerBind("S"), integerBind("BP")};
      failure = call(*debug_,
                     "declare p dbms_debug.program_info; begin p.namespace := :ns; p.name := :name; "
                     "p.owner := :owner; :s := dbms_debug.set_breakpoint(p, :line, :bp); end;",
                     binds);
      if (!failure.empty() || integer(binds, "S") != 0)
        stops.push_back("breakpoint " + std::to_string(integer(binds, "S")) + failure);
      numbers.push_back(integer(binds, "BP"));
    }
    int flags = c.breakpoints.empty() ? kStepIn : 0;
    for (int i = 0; i < 100; ++i) {
      binds = {integerBind("FLAGS", flags), integerBind("S"), integerBind("REASON"), textBind("NAME"),
               integerBind("NS"), integerBind("LINE")};
      failure = call(*debug_,
                     "declare ri dbms_debug.runtime_info; begin :s := dbms_debug.continue(ri, :flags, 46); "
                     ":reason := ri.reason; :name := ri.program.name; :ns := ri.program.namespace; "
                     ":line := ri.line#; end;",
                     binds);
      if (!failure.empty() || integer(binds, "S") != 0) {
        stops.push_back("continue: " + std::to_string(integer(binds, "S")) + failure);
        break;
      }
      if (integer(binds, "REASON") == 25) break;
      std::string unit = text(binds, "NAME").empty() ? "block" : text(binds, "NAME");
      if (integer(binds, "NS") == 2) unit += " body";
      stops.push_back(unit + ":" + std::to_string(integer(binds, "LINE")) + "/" +
                      std::to_string(integer(binds, "REASON")));
      flags = c.flags;
    }
    target.join();
    call(*debug_, "begin dbms_debug.detach_session; end;");
    for (int64_t number : numbers) {
      binds = {integerBind("BP", number)};
      call(*debug_, "declare r binary_integer; begin r := dbms_debug.delete_breakpoint(:bp); end;", binds);
    }
    if (!targetError.empty()) stops.push_back("target: " + targetError);
    return stops;
  }

  std::string call(Session& session, const std::string& sql) {
    std::vector<Bind> none;
    return call(session, sql, none);
  }
  std::string call(Session& session, const std::string& sql, std::vector<Bind>& binds) {
    Outcome outcome;
    Error error;
    return session.execute(sql, binds, outcome, error) ? "" : error.text;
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
