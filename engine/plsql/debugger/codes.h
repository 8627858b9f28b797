#pragma once
// The numbers DBMS_DEBUG gives its clients: namespaces, reasons, break and
// information flags, status codes and timeout behaviours. The package
// header (dbms_debug_source.cpp) declares the same values as its
// constants; these are what the engine's C++ side uses.

namespace engine::plsql::debugger {

namespace ns {
constexpr int kCursor = 0;       // anonymous blocks
constexpr int kTopLevel = 1;     // package headers, procedures, functions
constexpr int kPackageBody = 2;
constexpr int kTrigger = 3;
constexpr int kNone = 255;
}  // namespace ns

namespace libunit {
constexpr int kCursor = 0;
constexpr int kProcedure = 7;
constexpr int kFunction = 8;
constexpr int kPackage = 9;
constexpr int kPackageBody = 11;
constexpr int kTrigger = 12;
constexpr int kUnknown = -1;
}  // namespace libunit

namespace reason {
constexpr int kNone = 0;
constexpr int kStarting = 2;
constexpr int kBreakpoint = 3;
constexpr int kEnter = 6;
constexpr int kReturn = 7;
constexpr int kFinish = 8;
constexpr int kLine = 9;
constexpr int kException = 11;
constexpr int kExit = 15;
constexpr int kHandler = 16;
constexpr int kTimeout = 17;
constexpr int kAbort = 21;
constexpr int kKernelExit = 25;
}  // namespace reason

namespace flag {
constexpr int kException = 2;
constexpr int kAnyCall = 12;
constexpr int kReturn = 16;
constexpr int kNextLine = 32;
constexpr int kAnyReturn = 512;
constexpr int kHandler = 2048;
constexpr int kAbort = 8192;
}  // namespace flag

namespace info {
constexpr int kStackDepth = 2;
constexpr int kBreakpoint = 4;
constexpr int kLineInfo = 8;
constexpr int kOerInfo = 32;
constexpr int kDefault = kStackDepth | kLineInfo;
}  // namespace info

namespace status {
constexpr int kSuccess = 0;
constexpr int kBogusFrame = 1;
constexpr int kNoDebugInfo = 2;
constexpr int kNoSuchObject = 3;
constexpr int kUnknownType = 4;
constexpr int kIllegalValue = 5;
constexpr int kIllegalNull = 6;
constexpr int kValueMalformed = 7;
constexpr int kOther = 8;
constexpr int kNameIncomplete = 11;
constexpr int kIllegalLine = 12;
constexpr int kNoSuchBreakpoint = 13;
constexpr int kIdleBreakpoint = 14;
constexpr int kBadHandle = 16;
constexpr int kUnimplemented = 17;
constexpr int kIndexedTable = 18;
constexpr int kIllegalIndex = 19;
constexpr int kException = 28;
constexpr int kCommunication = 29;
constexpr int kTimeout = 31;
constexpr int kNullValue = 32;
constexpr int kNullCollection = 40;
}  // namespace status

namespace timeout {
constexpr int kRetry = 0;
constexpr int kContinue = 1;
constexpr int kNoDebug = 2;
constexpr int kAbort = 3;
constexpr int kDefaultSeconds = 3600;
}  // namespace timeout

}  // namespace engine::plsql::debugger
