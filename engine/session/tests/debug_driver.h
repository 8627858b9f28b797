#pragma once
// Test support: DBMS_DEBUG driven through engine sessions. A target session
// runs a script on its own thread; a debug session attaches and drives it
// with small blocks of its own.

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace engine::testing {

Bind integerBind(const std::string& name, std::optional<int64_t> value = std::nullopt);
Bind textBind(const std::string& name, std::optional<std::string> value = std::nullopt);
// A bind's value after a run; 0 / "" for NULL.
int64_t integerOf(const std::vector<Bind>& binds, const std::string& name);
std::string textOf(const std::vector<Bind>& binds, const std::string& name);
bool isNull(const std::vector<Bind>& binds, const std::string& name);

// Runs a statement; "" on success, else the error text.
std::string call(Session& session, const std::string& sql, std::vector<Bind>& binds);
std::string call(Session& session, const std::string& sql);

// Puts a session in debug mode (plsql_debug, initialize, debug_on, the
// timeout); gives its debug ID.
std::string prepareTarget(Session& target, int timeoutSeconds = 30);

// A script running in a target session on a thread of its own.
class TargetRun {
 public:
  TargetRun(Session& target, std::string script);
  ~TargetRun() { join(); }
  // Waits for the call to return; "" when it succeeded, else its error.
  const std::string& join();

 private:
  std::thread thread_;
  std::string error_;
};

struct StopInfo {
  int status = 0;
  int reason = 0;
  std::string owner, name;
  int nameSpace = 0;
  int line = 0;
  int depth = 0;
  int breakpoint = 0;
  int oer = 0;
  // "NAME:line/reason" ("block" for an anonymous block).
  std::string where() const;
};

class DebugDriver {
 public:
  explicit DebugDriver(Session& debug, int timeoutSeconds = 30);
  Session& session() { return debug_; }
  // attach_session and synchronize; the status of synchronize.
  int attach(const std::string& id);
  StopInfo resume(int flags);
  // set_breakpoint's status; the number goes to `number`.
  int setBreakpoint(int nameSpace, const std::string& name, const std::string& owner, int line, int* number = nullptr);
  // delete/disable/enable_breakpoint: fn is the function's name.
  int changeBreakpoint(const std::string& fn, int number);
  // get_value in a frame: the status, and the value into `value`.
  int getValue(const std::string& name, int frame, std::string* value = nullptr, const std::string& format = "");
  int setValue(int frame, const std::string& assignment);
  void detach();

 private:
  Session& debug_;
};

}  // namespace engine::testing
