#pragma once
// The PL/SQL source of SYS.DBMS_DEBUG, compiled by the engine on first use.

#include <string_view>

namespace engine::plsql::debugger {

std::string_view dbmsDebugSpec();
std::string_view dbmsDebugBody();

}  // namespace engine::plsql::debugger
