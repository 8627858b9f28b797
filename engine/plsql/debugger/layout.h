#pragma once
// Texts DBMS_DEBUG hands out whose layout Oracle leaves open: the listing of
// SHOW_BREAKPOINTS and of PRINT_BACKTRACE (described in README.md), and the
// numbers by which the package body asks for the fields of an event.

#include <string>
#include <vector>

#include "engine/plsql/debugger/channel.h"

namespace engine::plsql::debugger {

// RUNTIME_INFO and PROGRAM_INFO fields, as DEBUG$NATIVE.EVENT_NUMBER/EVENT_TEXT take them.
namespace field {
constexpr int kLine = 1;
constexpr int kTerminated = 2;
constexpr int kBreakpoint = 3;
constexpr int kStackDepth = 4;
constexpr int kReason = 6;
constexpr int kOer = 7;
constexpr int kNamespace = 11;
constexpr int kName = 12;
constexpr int kOwner = 13;
constexpr int kLibunitType = 16;
constexpr int kEntrypoint = 17;
}  // namespace field

// One line per breakpoint, by number; empty when there is none.
std::string breakpointsText(const std::vector<Breakpoint>& breakpoints);
// One line per frame, the current one first; `frames` is outermost first.
std::string backtraceText(const std::vector<ProgramPoint>& frames);

}  // namespace engine::plsql::debugger
