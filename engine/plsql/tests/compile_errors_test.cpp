// Compile errors as ALL_ERRORS lists them (line, position, text) and as an
// anonymous block reports them, one case per row.

#include <gtest/gtest.h>

#include "engine/plsql/run.h"
#include "engine/plsql/tests/compile_error_cases.h"
#include "engine/plsql/tests/script_runner.h"

namespace engine::plsql::testing {
namespace {

TEST(CompileErrors, AreReportedWithLineAndPosition) {
  for (const CompileErrorCase& c : compileErrorCases()) {
    ScriptRunner runner;
    if (std::string(c.type) == "PACKAGE BODY")
      runner.catalog.objects[{"HR", "K", "PACKAGE"}].source = "PACKAGE k IS\n  PROCEDURE p;\nEND k;\n";
    std::string name = c.type == std::string("PACKAGE") ? "HELLO" : c.type == std::string("FUNCTION") ? "F" : c.type == std::string("PACKAGE BODY") ? "K" : "P";
    runner.catalog.objects[{"HR", name, c.type}].source = c.source;
    std::vector<CompileError> errors = runner.library.compile("HR", name, c.type, false);
    bool same = errors.size() == c.errors.size();
    for (size_t i = 0; same && i < errors.size(); ++i) same = matches(errors[i], c.errors[i]);
    EXPECT_TRUE(same) << c.name << ":\n" << show(errors);
    EXPECT_EQ((runner.catalog.objects[{"HR", name, c.type}].status), "INVALID") << c.name;
  }
}

TEST(CompileErrors, BlockReportsEachErrorThenItsStatement) {
  ScriptRunner runner;
  std::vector<std::string> out = runner.run("BEGIN\n  y := 1;\nEND;\n/\n");
  std::vector<std::string> want = {"ORA-06550: line 2, column 3:", "PLS-00201: identifier 'Y' must be declared",
                                   "ORA-06550: line 2, column 3:", "PL/SQL: Statement ignored"};
  EXPECT_EQ(out, want);
}

TEST(CompileErrors, CallingAnInvalidUnitFailsToCompile) {
  ScriptRunner runner;
  std::vector<std::string> out = runner.run(
      "CREATE OR REPLACE PROCEDURE broken IS\nBEGIN\n  missing;\nEND;\n/\n"
      "BEGIN\n  broken;\nEND;\n/\n");
  std::vector<std::string> want = {"Warning: Procedure created with compilation errors.",
                                   "3/3 PL/SQL: Statement ignored",
                                   "3/3 PLS-00201: identifier 'MISSING' must be declared",
                                   "ORA-06550: line 2, column 3:",
                                   "PLS-00905: object HR.BROKEN is invalid",
                                   "ORA-06550: line 2, column 3:",
                                   "PL/SQL: Statement ignored"};
  EXPECT_EQ(out, want);
}

TEST(CompileErrors, DependentsFollowTheirDependency) {
  ScriptRunner runner;
  runner.run(
      "CREATE OR REPLACE FUNCTION base RETURN NUMBER IS BEGIN RETURN 1; END;\n/\n"
      "CREATE OR REPLACE PROCEDURE user_of_base IS n NUMBER; BEGIN n := base; END;\n/\n");
  EXPECT_EQ((runner.catalog.objects[{"HR", "USER_OF_BASE", "PROCEDURE"}].status), "VALID");
  runner.run("CREATE OR REPLACE FUNCTION base RETURN NUMBER IS BEGIN RETURN x; END;\n/\n");
  EXPECT_EQ((runner.catalog.objects[{"HR", "USER_OF_BASE", "PROCEDURE"}].status), "INVALID");
  runner.run("CREATE OR REPLACE FUNCTION base RETURN NUMBER IS BEGIN RETURN 2; END;\n/\n");
  std::vector<std::string> out =
      runner.run("SET SERVEROUTPUT ON\nBEGIN\n  user_of_base;\n  DBMS_OUTPUT.PUT_LINE(base);\nEND;\n/\n");
  EXPECT_EQ(out, std::vector<std::string>{"2"});
  // Recompiled on use: valid again.
  EXPECT_EQ((runner.catalog.objects[{"HR", "USER_OF_BASE", "PROCEDURE"}].status), "VALID");
}

}  // namespace
}  // namespace engine::plsql::testing
