#pragma once
// What a debugger (DBMS_DEBUG) reads of a running or stopped program: the
// frames with the unit and line each one is at, and the variables visible in
// a frame by name. Together with DebugHook (interp.h), which the interpreter
// calls once per statement, on entering a subprogram and when an exception is
// raised, this is the whole surface the debugger builds on; it needs nothing
// else from the interpreter's internals.
//
// Call these on the interpreter's own thread (from inside a hook), or while
// that thread is blocked inside one.

#include <string>
#include <string_view>
#include <vector>

#include "engine/plsql/interp.h"

namespace engine::plsql {

struct FrameView {
  const Frame* frame = nullptr;
  const UnitIdentity* unit = nullptr;  // owner, name, namespace, type, debug information
  std::string entrypoint;              // the subprogram's name ("" for a unit's top level)
  uint32_t line = 0;                   // line being executed, in the unit's source
};

// The frames of the running program, innermost first (the first is the
// current one; the last is the top-level block or call).
std::vector<FrameView> frames(const Interp& in);

// A variable found by name, with its declared type.
struct VariableView {
  Value* value = nullptr;  // null when no such variable is visible
  TypeRef type;
};

// The variable `name` (upper case, as the compiler stores names) as code at
// the frame's current line sees it: the innermost declaration whose block
// covers the line, then the enclosing subprograms, then the variables of the
// package the code belongs to.
VariableView lookupVariable(const Frame& frame, std::string_view name);
inline const Value* findVariable(const Frame& frame, std::string_view name) {
  return lookupVariable(frame, name).value;
}

// A variable of a package instance by name.
VariableView lookupPackageVariable(const Package& package, PackageState& state, std::string_view name);

}  // namespace engine::plsql
