#pragma once
// Test support: the debugger window's side of a debugging conversation,
// statement for statement as the window sends them (texts, bind variables in
// their declaration order, statement reuse on the debug query), and the
// worker thread that runs the script in the target session.

#include <atomic>
#include <ostream>
#include <mutex>
#include <string>
#include <thread>

#include "db/ioa.h"

namespace velloro_test {

// Where a CONTINUE left the program.
struct Stop {
  int result = 0;
  std::string owner, program;
  int nameSpace = 0;
  int line = 0;
  bool operator==(const Stop& o) const {
    return owner == o.owner && program == o.program && nameSpace == o.nameSpace && line == o.line;
  }
};
std::string Describe(const Stop& stop);
inline void PrintTo(const Stop& stop, std::ostream* out) { *out << Describe(stop); }

// The target session's worker: runs one script at a time on its own thread;
// the call returns only when the program under test has finished.
class TargetWorker {
 public:
  explicit TargetWorker(TOracleQuery& query) : query_(query) {}
  ~TargetWorker() { Join(); }
  void Start(const std::string& script);
  // Waits for the script's call to return; its outcome and error text.
  bool Join();
  const std::string& Error() const { return error_; }

 private:
  TOracleQuery& query_;
  std::thread thread_;
  bool ok_ = false;
  std::string error_;
};

class DebugWindowDriver {
 public:
  DebugWindowDriver(TOracleSession& target, TOracleSession& debug);

  // Connect's preparation of both sessions with time-out T; the errors the
  // window would add to its Errors list, one per line.
  std::string Prepare(const std::string& timeout = "60");
  const std::string& DebugSessionId() const { return sessionId_; }

  // The attach block: attach_session and synchronize. Returns synchronize's status.
  int Attach();
  Stop Continue(int breakflags);
  bool IsTargetRunning();
  int SetBreakpoint(int nameSpace, const std::string& program, const std::string& owner, int line);
  void DeleteBreakpoint(int number);
  std::string ShowBreakpoints();
  std::string Watch(const std::string& name);
  void Detach();

  // Error lines collected so far (what the window appends to meErrors).
  std::string TakeErrors();
  TOracleQuery& TargetQuery() { return targetQuery_; }
  TOracleQuery& DebugQuery() { return debugQuery_; }

 private:
  void RunTarget(const std::string& sql);
  void RunDebug(const std::string& sql);
  // The statement-reuse rule: prepare only when the query holds another text.
  bool Prepare(const std::string& block, std::initializer_list<std::pair<const char*, int>> variables);
  void ExecuteDebug();

  TOracleSession& target_;
  TOracleSession& debug_;
  TOracleQuery targetQuery_;
  TOracleQuery debugQuery_;
  std::string sessionId_;
  std::string errors_;
};

}  // namespace velloro_test
