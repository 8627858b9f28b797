#pragma once
// The target session's half of DBMS_DEBUG: debug mode, its timeout and
// timeout behaviour, and the hook that the interpreter calls while a program
// of this session runs in debug mode. The hook decides where the program
// stops (breakpoints, the break flags of the last CONTINUE), posts the stop
// to the channel and waits there, answering the debugger's requests on this
// thread, until the debugger continues or aborts, the session is cancelled,
// or the wait times out.
//
// Threads: everything except the channel is used only by the thread that
// runs the session's calls.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/plsql/debugger/channel.h"
#include "engine/plsql/debugger/codes.h"
#include "engine/plsql/interp.h"

namespace engine::plsql::debugger {

class TargetSide final : public DebugHook {
 public:
  TargetSide(SessionState& session, std::shared_ptr<Hub> hub);
  ~TargetSide() override;
  TargetSide(const TargetSide&) = delete;
  TargetSide& operator=(const TargetSide&) = delete;

  // DBMS_DEBUG.INITIALIZE: registers the session under `id` (a new one when
  // empty) and gives the ID.
  std::string initialize(const std::string& id);
  // False when INITIALIZE was not called. Debug mode starts with the next
  // top-level call, or at once with `immediate` (the running call becomes a
  // program the debugger must let finish).
  bool debugOn(bool immediate, Interp& in);
  void debugOff() { debugMode_ = false; }
  int setTimeout(int seconds);
  int timeout() const { return timeoutSeconds_; }
  // One timeout serves both halves of a session.
  const int& timeoutRef() const { return timeoutSeconds_; }
  void setTimeoutBehaviour(int behaviour) { behaviour_ = behaviour; }
  int timeoutBehaviour() const { return behaviour_; }

  // The hook for a call about to run, or null when it runs without one: a
  // top-level call made only of DBMS_DEBUG's own calls is no program to
  // debug; calls nested in a running program belong to it.
  DebugHook* hookFor(bool onlyDebuggerCalls);
  // Whether hookFor can give a hook at all (debug mode, or a program running).
  bool debugging() const { return debugMode_ || !calls_.empty(); }

  // Another thread cancels the session: a stopped program wakes up.
  void wake();

  // DebugHook
  bool onCallStart(Interp& in, const Routine& main) override;
  void onCallEnd(Interp& in) override;
  bool onLine(Interp& in, const Stmt& stmt) override;
  bool onEnter(Interp& in, const Routine& routine) override;
  bool onLeave(Interp& in, const Routine& routine, bool normal) override;
  void onExceptionRaised(Interp& in) override;
  void onHandler(Interp& in) override;

 private:
  enum class Resume { Continue, Free, Abort, Cancel };
  using LineList = std::vector<std::pair<uint32_t, int>>;  // line, breakpoint number

  void startProgram();
  void endProgram();
  // The program's frames, outermost first, across nested calls.
  std::vector<Frame*> programFrames(Interp& in) const;
  int programDepth(const Interp& in) const { return outerDepth_ + in.depth; }
  // Posts a stop at the innermost of `frames` and waits; false when the
  // program must end (in.error set).
  bool stop(Interp& in, std::vector<Frame*> frames, int reason, int breakpoint, uint32_t line, int oer);
  Resume waitAtStop(Interp& in, const Event& event, int& flags);
  void serve(Interp& in, std::unique_lock<std::mutex>& lock);
  // What the interpreter must tell this hook, after flags or breakpoints changed.
  void updateWants();
  void refreshBreakpoints();
  const LineList& breakpointsIn(const UnitIdentity* unit);

  SessionState& session_;
  std::shared_ptr<Hub> hub_;
  std::shared_ptr<Channel> channel_;  // set once, under wakeMutex_ since wake() reads it from another thread
  std::mutex wakeMutex_;
  std::string id_;
  bool debugMode_ = false;
  int timeoutSeconds_ = timeout::kDefaultSeconds;
  int behaviour_ = timeout::kContinue;

  // The running program.
  std::vector<Interp*> calls_;
  int outerDepth_ = 0;     // frames of the calls around the innermost one
  std::vector<int> outerDepths_;
  const UnitIdentity* programUnit_ = nullptr;  // its anonymous block
  int flags_ = 0;
  int stepDepth_ = 0;      // frames when the last CONTINUE resumed
  bool free_ = false;      // no more stops in this program
  bool ending_ = false;    // aborted or cancelled: unwinding
  bool handlerStarted_ = false;
  bool serving_ = false;   // answering a request: the hook stays quiet
  std::vector<const Frame*> stopFrames_;  // while stopped: what requests look at

  std::vector<Breakpoint> breakpoints_;   // a copy of the channel's, as of breakpointVersion_
  uint64_t breakpointVersion_ = 0;
  std::unordered_map<const UnitIdentity*, LineList> linesByUnit_;
};

}  // namespace engine::plsql::debugger
