#pragma once
// DEBUG$NATIVE: the built-in routines the body of SYS.DBMS_DEBUG calls. Only
// the engine's own packages may call them (CompileOptions::systemUnit).

#include <string_view>
#include <vector>

#include "engine/plsql/builtins.h"

namespace engine::plsql::debugger {

constexpr std::string_view kNativePackage = "DEBUG$NATIVE";

const std::vector<BuiltinInfo>& nativeBuiltins();

}  // namespace engine::plsql::debugger
