// What a debugger sees through DebugHook and debug_view.h: the lines the
// interpreter reports, in order, and the frames and variables at a stop.

#include <gtest/gtest.h>

#include "engine/plsql/compiler.h"
#include "engine/plsql/debug_view.h"
#include "engine/plsql/run.h"
#include "engine/plsql/tests/script_runner.h"

namespace engine::plsql::testing {
namespace {

// Records every line event; at `stopLine` also records the frames and the
// values of the variables named in `watch`.
class Recorder : public DebugHook {
 public:
  std::vector<uint32_t> lines;
  uint32_t stopLine = 0;
  std::vector<std::string> watch;
  std::vector<std::string> seen;
  std::vector<std::string> stack;

  bool onLine(Interp& in, const Stmt& stmt) override {
    lines.push_back(stmt.line);
    if (stmt.line != stopLine || !seen.empty()) return true;
    for (const std::string& name : watch) {
      const Value* v = findVariable(*in.frame, name);
      std::string text = "?";
      if (v != nullptr) {
        if (v->isNull()) text = "NULL";
        else if (v->tag() == Tag::Int) text = std::to_string(v->asInt());
        else if (v->tag() == Tag::Str) text = v->asStr();
      }
      seen.push_back(name + "=" + text);
    }
    for (const FrameView& f : frames(in))
      stack.push_back((f.unit->name.empty() ? std::string("<block>") : f.unit->name) + ":" +
                      std::to_string(f.unit->nameSpace) + ":" + std::to_string(f.line));
    return true;
  }
  bool onCallStart(Interp&, const Routine&) override { return true; }
  void onCallEnd(Interp&) override {}
  bool onEnter(Interp&, const Routine&) override { return true; }
  bool onLeave(Interp&, const Routine&, bool) override { return true; }
  void onExceptionRaised(Interp&) override {}
  void onHandler(Interp&) override {}
};

struct LineCase {
  const char* name;
  const char* block;
  std::vector<uint32_t> lines;
};

TEST(DebugHook, ReportsEachStatementLine) {
  const std::vector<LineCase> cases = {
      {"straight line", "DECLARE\n  x NUMBER := 1;\nBEGIN\n  x := x + 1;\n  NULL;\nEND;", {2, 4, 5}},
      {"loop reports its header once per pass",
       "BEGIN\n  FOR i IN 1 .. 2 LOOP\n    NULL;\n  END LOOP;\nEND;", {2, 3, 3}},
      {"IF takes one branch", "BEGIN\n  IF 1 = 2 THEN\n    NULL;\n  ELSE\n    NULL;\n  END IF;\nEND;", {2, 5}},
      {"nested subprogram",
       "DECLARE\n  PROCEDURE p IS\n  BEGIN\n    NULL;\n  END;\nBEGIN\n  p;\n  p;\nEND;", {7, 4, 8, 4}},
      {"handler", "BEGIN\n  RAISE NO_DATA_FOUND;\nEXCEPTION\n  WHEN OTHERS THEN\n    NULL;\nEND;", {2, 5}},
  };
  for (const LineCase& c : cases) {
    CompileOptions options;
    auto unit = compileAnonymousBlock(c.block, options);
    ASSERT_TRUE(unit->valid()) << c.name << "\n" << compileErrorText(unit->errors);
    SessionState session;
    Recorder recorder;
    std::vector<Value> binds;
    RunFailure failure;
    EXPECT_TRUE(runAnonymousBlock(*unit, session, binds, failure, &recorder)) << c.name << failure.text;
    EXPECT_EQ(recorder.lines, c.lines) << c.name;
  }
}

TEST(DebugHook, FindsVariablesByScopeAndShowsFrames) {
  ScriptRunner runner;
  runner.run(
      "CREATE OR REPLACE PACKAGE acct IS\n  balance NUMBER := 10;\n  PROCEDURE pay(amount NUMBER);\nEND;\n/\n"
      "CREATE OR REPLACE PACKAGE BODY acct IS\n  fee NUMBER := 1;\n  PROCEDURE pay(amount NUMBER) IS\n"
      "    total NUMBER := amount + fee;\n  BEGIN\n    balance := balance - total;\n  END;\nEND;\n/\n");
  bool invalid = false;
  ASSERT_TRUE(runner.library.resolveUnit("HR", "ACCT", invalid));
  auto block = runner.library.compileBlock(
      "DECLARE\n  x NUMBER := 5;\nBEGIN\n  DECLARE\n    x VARCHAR2(5) := 'inner';\n  BEGIN\n"
      "    acct.pay(x => 3);\n  END;\nEND;",
      "HR", true);
  // A wrong named parameter is a compile error: use positional notation instead.
  EXPECT_FALSE(block->valid());
  block = runner.library.compileBlock(
      "DECLARE\n  x NUMBER := 5;\nBEGIN\n  DECLARE\n    x VARCHAR2(5) := 'inner';\n  BEGIN\n"
      "    acct.pay(3);\n  END;\nEND;",
      "HR", true);
  ASSERT_TRUE(block->valid()) << compileErrorText(block->errors);
  Recorder recorder;
  recorder.stopLine = 6;  // "balance := balance - total" in the body
  recorder.watch = {"TOTAL", "AMOUNT", "FEE", "BALANCE", "X"};
  std::vector<Value> binds;
  RunFailure failure;
  ASSERT_TRUE(runAnonymousBlock(*block, runner.session, binds, failure, &recorder)) << failure.text;
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"TOTAL=4", "AMOUNT=3", "FEE=1", "BALANCE=10", "X=?"}));
  EXPECT_EQ(recorder.stack, (std::vector<std::string>{"ACCT:2:6", "<block>:0:7"}));
}

TEST(DebugHook, InnerDeclarationHidesOuter) {
  CompileOptions options;
  auto unit = compileAnonymousBlock(
      "DECLARE\n  x NUMBER := 5;\nBEGIN\n  DECLARE\n    x VARCHAR2(5) := 'inner';\n  BEGIN\n    NULL;\n  END;\n"
      "  NULL;\nEND;",
      options);
  ASSERT_TRUE(unit->valid());
  for (auto [line, want] : {std::pair<uint32_t, const char*>{7, "X=inner"}, {9, "X=5"}}) {
    SessionState session;
    Recorder recorder;
    recorder.stopLine = line;
    recorder.watch = {"X"};
    std::vector<Value> binds;
    RunFailure failure;
    ASSERT_TRUE(runAnonymousBlock(*unit, session, binds, failure, &recorder));
    EXPECT_EQ(recorder.seen, std::vector<std::string>{want}) << line;
  }
}

}  // namespace
}  // namespace engine::plsql::testing
