#pragma once
// What a stopped target tells its debugger about its program: variables as
// text (GET_VALUE), assignments to them (SET_VALUE), the keys of an
// index-by table (GET_INDEXES) and the frames (PRINT_BACKTRACE).
//
// Threads: only on the stopped target's own thread (inside a Request), since
// the program's values are not shared between threads.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/plsql/debugger/channel.h"
#include "engine/plsql/routine.h"

namespace engine::plsql::debugger {

// A variable's value as text, or the status that says why there is none.
struct ValueText {
  int status = 0;
  std::string text;
};

// Which variable: by frame (0 the current one, otherwise 1 the outermost up
// to the stack depth), or in a package instance of the session.
struct VariableSite {
  bool inPackage = false;
  int frame = 0;
  int nameSpace = 0;
  std::string owner, package;
};

// `name` is a PL/SQL name: X, "MixedCase", R.FIELD, T(3), T('key'), T(2).F.
ValueText readVariable(StopContext& ctx, const VariableSite& site, const std::string& name, const std::string& format);
// `assignment` is "name := scalar literal;".
int assignVariable(StopContext& ctx, const VariableSite& site, const std::string& assignment);
int indexesOf(StopContext& ctx, const VariableSite& site, const std::string& name, std::vector<int64_t>& keys);
// The program's frames, outermost first, each at the line it is running.
std::vector<ProgramPoint> backtrace(const StopContext& ctx);

// Where a routine's frame stands, as PROGRAM_INFO gives it.
ProgramPoint pointOf(const Routine& routine, uint32_t line);

}  // namespace engine::plsql::debugger
