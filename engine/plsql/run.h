#pragma once
// Running compiled PL/SQL: an anonymous block with the client's bind
// variables, and the texts Oracle gives for compile errors and unhandled
// exceptions.

#include <string>
#include <vector>

#include "engine/plsql/interp.h"
#include "engine/plsql/nodes_call.h"
#include "engine/plsql/unit.h"

namespace engine::plsql {

struct RunFailure {
  int code = 0;      // Oracle number of the first line (6550 for compile errors)
  std::string text;  // every line of the error stack, joined by "\n"
};

// "ORA-06550: line 2, column 3:\nPLS-00201: ...\n..." for a unit's errors.
std::string compileErrorText(const std::vector<CompileError>& errors);

// Runs an anonymous block. binds holds one value per unit.bindNames entry,
// read before and written back after the run (also after a failure, as far
// as the block got). hook may be null.
bool runAnonymousBlock(const CompiledUnit& unit, SessionState& session, std::vector<Value>& binds,
                       RunFailure& failure, DebugHook* hook = nullptr);

// Calls a stored function from SQL with its IN arguments by position (missing
// trailing ones take their defaults); the value it returns goes to result.
bool callFunctionFromSql(const Routine& function, SessionState& session, std::vector<Value>& args,
                         Value& result, RunFailure& failure, DebugHook* hook = nullptr);

// Calls a built-in function of a package (DBMS_UTILITY.GET_TIME) from SQL.
bool callBuiltinFromSql(BuiltinFn fn, SessionState& session, std::vector<Value>& args, Value& result,
                        RunFailure& failure);

// True when a block does nothing but call subprograms of `package` (and
// assign what its functions return): BEGIN dbms_debug.debug_off; END;
bool callsOnly(const CompiledUnit& unit, const Package* package);

}  // namespace engine::plsql
