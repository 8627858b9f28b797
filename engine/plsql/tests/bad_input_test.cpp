// Hostile input: nesting beyond any sensible depth, runaway recursion, an
// endless loop cancelled from another thread, a very large package, garbage.
// Each must end in a clear error and leave the session usable.

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/plsql/tests/script_runner.h"

namespace engine::plsql::testing {
namespace {

std::string firstLine(const std::vector<std::string>& lines) { return lines.empty() ? "" : lines.front(); }

TEST(BadInput, DeeplyNestedBlocksAreRefused) {
  ScriptRunner runner;
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "BEGIN\n";
  for (int i = 0; i < 5000; ++i) text += "END;\n";
  std::vector<std::string> out = runner.run(text + "/\n");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[1], "PLS-00123: program too large (Diana nodes)");
  // Reasonable nesting still works.
  text.clear();
  for (int i = 0; i < 50; ++i) text += "BEGIN\n";
  text += "DBMS_OUTPUT.PUT_LINE('deep');\n";
  for (int i = 0; i < 50; ++i) text += "END;\n";
  EXPECT_EQ(runner.run("SET SERVEROUTPUT ON\n" + text + "/\n"), std::vector<std::string>{"deep"});
}

TEST(BadInput, DeeplyNestedExpressionsAreRefused) {
  ScriptRunner runner;
  std::string expr(100000, '(');
  expr += "1" + std::string(100000, ')');
  std::vector<std::string> out = runner.run("DECLARE x NUMBER; BEGIN x := " + expr + "; END;\n/\n");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[1], "PLS-00123: program too large (Diana nodes)");
}

TEST(BadInput, RunawayRecursionRaisesStorageError) {
  ScriptRunner runner;
  std::vector<std::string> out = runner.run(
      "SET SERVEROUTPUT ON\n"
      "DECLARE\n  FUNCTION down(n NUMBER) RETURN NUMBER IS BEGIN RETURN down(n + 1) + 1; END;\n"
      "BEGIN\n  DBMS_OUTPUT.PUT_LINE(down(0));\nEXCEPTION\n  WHEN STORAGE_ERROR THEN DBMS_OUTPUT.PUT_LINE(SQLERRM);\nEND;\n/\n"
      "BEGIN DBMS_OUTPUT.PUT_LINE('still usable'); END;\n/\n");
  EXPECT_EQ(out, (std::vector<std::string>{"ORA-06500: PL/SQL: storage error", "still usable"}));
}

TEST(BadInput, EndlessLoopStopsOnCancel) {
  ScriptRunner runner;
  std::vector<std::string> out;
  std::thread worker([&] { out = runner.run("DECLARE n PLS_INTEGER := 0; BEGIN LOOP n := n + 1; END LOOP; END;\n/\n"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  runner.session.cancelRequested.store(true);
  worker.join();
  EXPECT_EQ(firstLine(out), "ORA-01013: user requested cancel of current operation");
  // A handler cannot swallow the cancel; GOTO loops are stopped too.
  std::thread second([&] {
    out = runner.run("BEGIN <<top>> BEGIN GOTO top; EXCEPTION WHEN OTHERS THEN NULL; END; END;\n/\n");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  runner.session.cancelRequested.store(true);
  second.join();
  EXPECT_EQ(firstLine(out), "ORA-01013: user requested cancel of current operation");
}

TEST(BadInput, HundredThousandLinePackageCompilesAndRuns) {
  ScriptRunner runner;
  std::string spec = "CREATE OR REPLACE PACKAGE big IS\n  FUNCTION f0 RETURN NUMBER;\nEND big;\n/\n";
  std::string body = "CREATE OR REPLACE PACKAGE BODY big IS\n";
  const int functions = 20000;  // five lines each
  for (int i = functions - 1; i >= 0; --i) {
    std::string n = std::to_string(i);
    body += "FUNCTION f" + n + " RETURN NUMBER IS\n  v NUMBER := " + n + ";\nBEGIN\n";
    body += i == 0 ? "  RETURN f" + std::to_string(functions - 1) + " + v;\n" : "  RETURN v;\n";
    body += "END;\n";
  }
  body += "END big;\n/\n";
  std::vector<std::string> out = runner.run(spec + body);
  EXPECT_TRUE(out.empty()) << firstLine(out);
  EXPECT_EQ((runner.catalog.objects[{"HR", "BIG", "PACKAGE BODY"}].status), "VALID");
  out = runner.run("SET SERVEROUTPUT ON\nBEGIN DBMS_OUTPUT.PUT_LINE(big.f0); END;\n/\n");
  EXPECT_EQ(out, std::vector<std::string>{std::to_string(functions - 1)});
}

// Numbers beyond any sensible constraint in declarations: each a compile
// error in Oracle's words, never a library exception's name.
TEST(BadInput, OutOfRangeConstraintsAreCompileErrors) {
  struct Case {
    const char* declaration;
    const char* error;
  };
  const Case cases[] = {
      {"amount NUMBER(2147483648);", "PLS-00216: NUMBER precision constraint must be in range (1 .. 38)"},
      {"amount NUMBER(99999999999999999999999);", "PLS-00216: NUMBER precision constraint must be in range (1 .. 38)"},
      {"amount NUMBER(0);", "PLS-00216: NUMBER precision constraint must be in range (1 .. 38)"},
      {"amount NUMBER(10, 99999999999999999999);", "PLS-00217: NUMBER scale constraint must be in range (-84 .. 127)"},
      {"amount NUMBER(10, -85);", "PLS-00217: NUMBER scale constraint must be in range (-84 .. 127)"},
      {"string VARCHAR2(18446744073709551616);", "PLS-00215: String length constraints must be in range (1 .. 32767)"},
      {"string VARCHAR2(2147483648 CHAR);", "PLS-00215: String length constraints must be in range (1 .. 32767)"},
      {"SUBTYPE small IS PLS_INTEGER RANGE 1 .. 99999999999999999999;", "ORA-01426: numeric overflow"},
      {"SUBTYPE small IS PLS_INTEGER RANGE -99999999999999999999 .. 1;", "ORA-01426: numeric overflow"},
      {"TYPE list IS VARRAY(99999999999) OF NUMBER;", "PLS-00537: A VARRAY must have a positive limit"},
      {"e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -99999999999999999999);",
       "PLS-00701: illegal ORACLE error number..."},
  };
  ScriptRunner runner;
  for (const Case& c : cases) {
    std::vector<std::string> out = runner.run(std::string("DECLARE\n  ") + c.declaration + "\nBEGIN\n  NULL;\nEND;\n/\n");
    ASSERT_GE(out.size(), 2u) << c.declaration;
    EXPECT_EQ(out[0].rfind("ORA-06550: line 2, column ", 0), 0u) << c.declaration << ": " << out[0];
    const std::string want = c.error;
    if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
      EXPECT_EQ(out[1].rfind(want.substr(0, want.size() - 3), 0), 0u) << c.declaration << ": " << out[1];
    else
      EXPECT_EQ(out[1], want) << c.declaration;
  }
  // Cut off after the number: a syntax error like any other.
  std::vector<std::string> out = runner.run("DECLARE amount NUMBER(2147483648\n/\n");
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[1].rfind("PLS-00103: Encountered the symbol", 0), 0u) << out[1];
}

// A GOTO inside a statement that a syntax error then discards (here an IF
// closed by END; instead of END IF;) must not be resolved through the freed
// statement: AddressSanitizer saw a use after free here.
TEST(BadInput, GotoInADiscardedStatementIsForgotten) {
  ScriptRunner runner;
  for (const char* text : {"BEGIN IF 1 = 1 THEN GOTO done; END;\n/\n",
                           "BEGIN <<done>> NULL; LOOP IF 1 = 1 THEN GOTO done; END; END LOOP; END;\n/\n",
                           "BEGIN BEGIN GOTO done; END LOOP; <<done>> NULL; END;\n/\n"}) {
    std::vector<std::string> out = runner.run(text);
    ASSERT_GE(out.size(), 2u) << text;
    EXPECT_EQ(out[1].rfind("PLS-00103: Encountered the symbol", 0), 0u) << text << out[1];
  }
}

// Found by fuzzing (AddressSanitizer: use after free): a subprogram body
// whose EXCEPTION has no handler unwound without putting back where the next
// declaration's initialisation goes, which then went into the freed body.
TEST(BadInput, SyntaxErrorInABodyLeavesTheDeclarationsUsable) {
  ScriptRunner runner;
  for (const char* text : {"DECLARE\nFUNCTION r RETURN M IS\nBEGIN EXCEPTION;r H;\n/\n",
                           "DECLARE\n  PROCEDURE p IS BEGIN NULL; EXCEPTION END;\n  b NUMBER := 1;\nBEGIN\n  NULL;\nEND;\n/\n",
                           "BEGIN\n  DECLARE y NUMBER; NULL;\nEND;\n/\n"}) {
    std::vector<std::string> out = runner.run(text);
    ASSERT_GE(out.size(), 2u) << text;
    EXPECT_EQ(out[1].rfind("PLS-00103: Encountered the symbol", 0), 0u) << text << out[1];
  }
}

TEST(BadInput, GarbageGivesErrorsNotCrashes) {
  std::mt19937 random(12345);
  const std::string pieces[] = {"BEGIN", "END", ";", "(", ")", "IF", "THEN", "LOOP", "x", ":=", "'", "\"",
                                "1", "..", "<<", ">>", "DECLARE", "FUNCTION", "RETURN", "PACKAGE", "/*", "--",
                                "\n", "EXCEPTION", "WHEN", "CASE", ",", ".", "%", "@", "\x01", "\xff"};
  for (int round = 0; round < 300; ++round) {
    ScriptRunner runner;
    std::string text = round % 2 == 0 ? "BEGIN " : "DECLARE ";
    int n = 1 + static_cast<int>(random() % 60);
    for (int i = 0; i < n; ++i) text += pieces[random() % std::size(pieces)] + " ";
    std::vector<std::string> out = runner.run(text + "\n/\n");
    // Either it happened to be valid and printed nothing, or it reports an error.
    if (!out.empty()) {
      EXPECT_EQ(out[0].rfind("ORA-", 0), 0u) << text;
    }
  }
}

}  // namespace
}  // namespace engine::plsql::testing
