#pragma once
// Errors raised while PL/SQL runs. A raise never throws a C++ exception: the
// raising node fills the session's RaisedError and returns a failure status,
// and every node on the way up passes the status on until a handler or the
// top-level call takes it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::plsql {

// Oracle error numbers the interpreter raises itself (without the ORA- sign).
namespace ora {
constexpr int kUserDefined = 6510;  // unhandled user-defined exception
constexpr int kNoDataFound = 1403;
constexpr int kTooManyRows = 1422;
constexpr int kZeroDivide = 1476;
constexpr int kValueError = 6502;
constexpr int kInvalidNumber = 1722;
constexpr int kDupValOnIndex = 1;
constexpr int kCursorAlreadyOpen = 6511;
constexpr int kInvalidCursor = 1001;
constexpr int kCaseNotFound = 6592;
constexpr int kCollectionIsNull = 6531;
constexpr int kSubscriptBeyondCount = 6533;
constexpr int kSubscriptOutsideLimit = 6532;
constexpr int kNumericOverflow = 1426;
constexpr int kStorageError = 6500;
constexpr int kProgramError = 6501;
constexpr int kCancelled = 1013;
constexpr int kAborted = 6543;  // a debugger aborted the program
constexpr int kAtLine = 6512;
constexpr int kCompileFailed = 6550;
constexpr int kFunctionNoReturn = 6503;
constexpr int kAccessIntoNull = 6530;
constexpr int kRowtypeMismatch = 6504;

// Errors that end a call whatever handlers it has: a cancel, a debugger's abort.
inline bool endsCall(int code) { return code == kCancelled || code == kAborted; }
}  // namespace ora

// The exception being propagated.
struct RaisedError {
  int code = 0;               // Oracle error number, positive (1403, 20001, 6502...)
  const void* identity = nullptr;  // user exception declared without a code
  std::string message;        // the whole first line: "ORA-20001: boom"
  std::vector<std::string> backtrace;  // "ORA-06512: at line 3" lines, innermost first
  std::vector<std::string> keptErrors; // earlier stack kept by RAISE_APPLICATION_ERROR(.., TRUE)

  // SQLCODE as PL/SQL reports it: 100 for NO_DATA_FOUND, +1 for a user
  // exception without EXCEPTION_INIT, otherwise minus the Oracle number.
  int sqlcode() const;
};

// "ORA-01476: divisor is equal to zero" for a code; detail is appended after
// ": " when given (for ORA-06502's variants).
std::string oracleMessage(int code, std::string_view detail = {});

// The predefined exception named by an upper-case name (ZERO_DIVIDE...), 0 if none.
int predefinedExceptionCode(std::string_view name);

// "ORA-01476" style prefix.
std::string oraPrefix(int code);

}  // namespace engine::plsql
