#include "engine/plsql/error.h"

#include <cstdio>

#include "engine/types/error.h"

namespace engine::plsql {
namespace {

struct Known {
  int code;
  const char* text;
};

constexpr Known kTexts[] = {
    {1, "unique constraint violated"},
    {1001, "invalid cursor"},
    {1013, "user requested cancel of current operation"},
    {1403, "no data found"},
    {1422, "exact fetch returns more than requested number of rows"},
    {1426, "numeric overflow"},
    {1476, "divisor is equal to zero"},
    {1722, "invalid number"},
    {6500, "PL/SQL: storage error"},
    {6501, "PL/SQL: program error"},
    {6502, "PL/SQL: numeric or value error"},
    {6503, "PL/SQL: Function returned without value"},
    {6504, "PL/SQL: Return types of Result Set variables or query do not match"},
    {6510, "PL/SQL: unhandled user-defined exception"},
    {6511, "PL/SQL: cursor already open"},
    {6530, "Reference to uninitialized composite"},
    {6531, "Reference to uninitialized collection"},
    {6532, "Subscript outside of limit"},
    {6533, "Subscript beyond count"},
    {6543, "PL/SQL: execution error - execution aborted"},
    {6592, "CASE not found while executing CASE statement"},
};

struct Predefined {
  const char* name;
  int code;
};

constexpr Predefined kPredefined[] = {
    {"NO_DATA_FOUND", 1403},      {"TOO_MANY_ROWS", 1422},     {"ZERO_DIVIDE", 1476},
    {"VALUE_ERROR", 6502},        {"INVALID_NUMBER", 1722},    {"DUP_VAL_ON_INDEX", 1},
    {"CURSOR_ALREADY_OPEN", 6511}, {"INVALID_CURSOR", 1001},   {"CASE_NOT_FOUND", 6592},
    {"COLLECTION_IS_NULL", 6531}, {"SUBSCRIPT_BEYOND_COUNT", 6533},
    {"SUBSCRIPT_OUTSIDE_LIMIT", 6532}, {"STORAGE_ERROR", 6500}, {"PROGRAM_ERROR", 6501},
    {"ROWTYPE_MISMATCH", 6504},   {"ACCESS_INTO_NULL", 6530},  {"LOGIN_DENIED", 1017},
    {"NOT_LOGGED_ON", 1012},      {"TIMEOUT_ON_RESOURCE", 51}, {"SYS_INVALID_ROWID", 1410},
    {"SELF_IS_NULL", 30625},
};

}  // namespace

int RaisedError::sqlcode() const {
  if (code == ora::kNoDataFound) return 100;
  if (identity != nullptr && code == ora::kUserDefined) return 1;
  return -code;
}

std::string oraPrefix(int code) {
  // Every RAISE_APPLICATION_ERROR formats one: no printf on that path.
  if (code < 0) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ORA-%05d", code);
    return buf;
  }
  std::string digits = std::to_string(code);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return "ORA-" + digits;
}

std::string oracleMessage(int code, std::string_view detail) {
  std::string text;
  for (const Known& k : kTexts) {
    if (k.code == code) {
      text = oraPrefix(code) + ": " + k.text;
      break;
    }
  }
  // Errors of the shared value library (dates, formats...) carry their own texts.
  if (text.empty()) text = types::errorText(code);
  if (!detail.empty()) {
    text += ": ";
    text += detail;
  }
  return text;
}

int predefinedExceptionCode(std::string_view name) {
  for (const Predefined& p : kPredefined)
    if (name == p.name) return p.code;
  return 0;
}

}  // namespace engine::plsql
