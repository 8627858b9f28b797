#pragma once
// Compile-error cases, one per row: a unit's stored source and the ALL_ERRORS
// rows (line, position, text) Oracle gives for it. Shared by the compiler's
// tests and the engine's, which read them back from the dictionary.

#include <string>
#include <vector>

#include "engine/plsql/unit.h"

namespace engine::plsql::testing {

struct Expected {
  uint32_t line;
  uint32_t column;
  std::string text;  // whole text, or its first line when it ends with "..."
};

struct CompileErrorCase {
  const char* name;
  const char* type;    // PROCEDURE / FUNCTION / PACKAGE / PACKAGE BODY
  const char* source;  // stored source, starting with the kind word
  std::vector<Expected> errors;
};

inline bool matches(const CompileError& e, const Expected& x) {
  if (e.line != x.line || e.column != x.column) return false;
  const std::string& want = x.text;
  if (want.size() > 3 && want.compare(want.size() - 3, 3, "...") == 0)
    return e.text.compare(0, want.size() - 3, want, 0, want.size() - 3) == 0;
  return e.text == want;
}

inline std::string show(const std::vector<CompileError>& errors) {
  std::string s;
  for (const CompileError& e : errors) s += std::to_string(e.line) + "/" + std::to_string(e.column) + " " + e.text + "\n";
  return s;
}

inline const std::vector<CompileErrorCase>& compileErrorCases() {
  static const std::vector<CompileErrorCase> table = {
      {"missing semicolon", "PROCEDURE",
       "PROCEDURE p IS\n  x NUMBER;\nBEGIN\n  x := 1\n  x := 2;\nEND;\n",
       {{5, 3, "PLS-00103: Encountered the symbol \"X\" when expecting one of the following:..."}}},
      {"missing semicolon after a call to an unknown procedure", "PROCEDURE",
       "PROCEDURE p IS\nBEGIN\n  foo(1)\nEND p;\n",
       {{4, 1, "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:..."}}},
      {"END without IF", "PROCEDURE",
       "PROCEDURE p IS\n  n NUMBER;\nBEGIN\n  IF n > 1 THEN\n    n := 2;\n  END;\nEND;\n",
       {{6, 6, "PLS-00103: Encountered the symbol \";\" when expecting one of the following:\n\n   if"}}},
      {"undeclared identifier", "PROCEDURE",
       "PROCEDURE p IS\n  y NUMBER;\nBEGIN\n  y := x + 1;\nEND;\n",
       {{4, 3, "PL/SQL: Statement ignored"}, {4, 8, "PLS-00201: identifier 'X' must be declared"}}},
      {"every bad statement is reported", "PROCEDURE",
       "PROCEDURE p IS\nBEGIN\n  a := 1;\n  NULL;\n  b := 2;\nEND;\n",
       {{3, 3, "PL/SQL: Statement ignored"},
        {3, 3, "PLS-00201: identifier 'A' must be declared"},
        {5, 3, "PL/SQL: Statement ignored"},
        {5, 3, "PLS-00201: identifier 'B' must be declared"}}},
      {"wrong END label", "PROCEDURE", "PROCEDURE p IS\nBEGIN\n  NULL;\nEND q;\n",
       {{4, 5, "PLS-00113: END identifier 'Q' must match 'P' at line 1, column 11"}}},
      {"unknown type", "PROCEDURE", "PROCEDURE p IS\n  v no_such_type;\nBEGIN\n  NULL;\nEND;\n",
       {{2, 3, "PL/SQL: Item ignored"}, {2, 5, "PLS-00201: identifier 'NO_SUCH_TYPE' must be declared"}}},
      {"wrong number of arguments", "FUNCTION",
       "FUNCTION f(a NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN f(1, 2);\nEND;\n",
       {{3, 3, "PL/SQL: Statement ignored"}, {3, 10, "PLS-00306: wrong number or types of arguments in call to 'F'"}}},
      {"type mismatch", "PROCEDURE", "PROCEDURE p IS\n  b BOOLEAN;\nBEGIN\n  b := 1;\nEND;\n",
       {{4, 3, "PL/SQL: Statement ignored"}, {4, 8, "PLS-00382: expression is of wrong type"}}},
      {"IF on a number", "PROCEDURE", "PROCEDURE p IS\nBEGIN\n  IF 1 THEN\n    NULL;\n  END IF;\nEND;\n",
       {{3, 3, "PL/SQL: Statement ignored"}, {3, 6, "PLS-00382: expression is of wrong type"}}},
      {"assignment to a constant", "PROCEDURE",
       "PROCEDURE p IS\n  c CONSTANT NUMBER := 1;\nBEGIN\n  c := 2;\nEND;\n",
       {{4, 3, "PL/SQL: Statement ignored"}, {4, 3, "PLS-00363: expression 'C' cannot be used as an assignment target"}}},
      {"empty parameter list", "PACKAGE",
       "PACKAGE hello IS\n   FUNCTION hello() \n      RETURN varchar2;\nEND hello;\n",
       {{2, 19, "PLS-00103: Encountered the symbol \")\" when expecting one of the following:..."}}},
      {"procedure used as a function", "PROCEDURE",
       "PROCEDURE p IS\n  n NUMBER;\n  PROCEDURE q IS BEGIN NULL; END;\nBEGIN\n  n := q;\nEND;\n",
       {{5, 3, "PL/SQL: Statement ignored"}, {5, 8, "PLS-00222: no function with name 'Q' exists in this scope"}}},
      {"RETURN without value in a function", "FUNCTION",
       "FUNCTION f RETURN NUMBER IS\nBEGIN\n  RETURN;\nEND;\n",
       {{3, 3, "PL/SQL: Statement ignored"}, {3, 3, "PLS-00503: RETURN <value> statement required for this return from function"}}},
      {"package body without its subprogram", "PACKAGE BODY", "PACKAGE BODY k IS\nEND k;\n",
       {{2, 13, "PLS-00323: subprogram or cursor 'P' is declared in a package specification and must be defined in the package body"}}},
      {"unterminated block", "PROCEDURE", "PROCEDURE p IS\nBEGIN\n  NULL;\n",
       {{4, 1, "PLS-00103: Encountered the symbol \"end-of-file\" when expecting one of the following:..."}}},
  };
  return table;
}

}  // namespace engine::plsql::testing
