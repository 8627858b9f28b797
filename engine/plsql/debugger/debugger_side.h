#pragma once
// The debug session's half of DBMS_DEBUG: attaching to a target by its debug
// ID, reading its events, continuing it, its breakpoints, and requests that
// the stopped target answers on its own thread.
//
// Threads: used by the thread that runs the debug session's calls; wake()
// may be called from any thread (a cancel) and ends a wait at once.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/plsql/debugger/channel.h"
#include "engine/plsql/debugger/codes.h"
#include "engine/plsql/unit.h"

namespace engine::plsql::debugger {

// Finds a stored unit for checking a breakpoint's line (owner, name).
using UnitLookup = std::function<std::shared_ptr<const CompiledUnit>(const std::string&, const std::string&)>;

class DebuggerSide {
 public:
  DebuggerSide(SessionState& session, std::shared_ptr<Hub> hub, const int& timeoutSeconds);
  // A session that ends while attached takes its target's program down
  // with it: a stopped target is aborted rather than left waiting.
  ~DebuggerSide();
  DebuggerSide(const DebuggerSide&) = delete;
  DebuggerSide& operator=(const DebuggerSide&) = delete;

  void setUnitLookup(UnitLookup lookup) { lookup_ = std::move(lookup); }

  void attach(const std::string& id);
  void detach();
  // Status codes of DBMS_DEBUG; kCancelled when the session was cancelled
  // while waiting (the caller raises ORA-01013).
  static constexpr int kCancelled = -1;
  int synchronize(Event& event);
  int resume(int flags, Event& event);
  int runtimeInfo(Event& event);
  bool programRunning();
  // The event the last synchronize / continue / get_runtime_info returned,
  // and the information that call asked for (INFO_* flags).
  const Event& lastEvent() const { return last_; }
  int infoRequested = info::kDefault;

  int setBreakpoint(int nameSpace, const std::string& owner, const std::string& name, uint32_t line,
                    int& number);
  enum class Change { Delete, Disable, Enable };
  int changeBreakpoint(int number, Change change);
  std::vector<Breakpoint> breakpoints();

  // Runs `answer` on the stopped target's thread and waits for it.
  // kNotStopped when no attached target is stopped.
  static constexpr int kNotStopped = -2;
  int ask(std::function<void(StopContext&)> answer);
  // Resets the stopped target's wait (PING); false when none is stopped.
  bool ping();

  void wake();

 private:
  // Waits for an event newer than `after` (or not yet delivered, when
  // `after` is 0) and delivers it.
  int awaitEvent(std::unique_lock<std::mutex>& lock, Channel& ch, uint64_t after, Event& event);
  bool attachedTo(const Channel& ch) const { return ch.debugger == id_ && !ch.targetGone; }
  std::shared_ptr<Channel> channel() const;

  SessionState& session_;
  std::shared_ptr<Hub> hub_;
  const int& timeoutSeconds_;
  UnitLookup lookup_;
  uint64_t id_;
  mutable std::mutex mutex_;            // guards the two channel pointers for wake()
  std::shared_ptr<Channel> attached_;
  std::shared_ptr<Channel> breakpointsOf_;  // the last target attached to: breakpoints outlive a detach
  std::vector<Breakpoint> deferred_;        // set before any attach
  std::string pendingId_;                   // an ID no target had yet when attaching
  Event last_;
};

}  // namespace engine::plsql::debugger
