#pragma once
// Where a target session and the debug session attached to it meet. The
// target posts events (a stop, the end of its program) and waits while
// stopped; the debug session reads events, sends commands (continue, abort)
// and requests that the stopped target answers on its own thread, and keeps
// the target's breakpoints here.
//
// Threads: every field below the mutex is guarded by it. The target waits on
// toTarget, the debugger on toDebugger; each side notifies the other's
// variable after changing what the other waits for. Every wait is bounded by
// a timeout or ended by a cancel, the other side's going away, or the event
// it waits for. Nothing here lives in the database.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine::plsql {
class Interp;
class SessionState;
struct Frame;
}  // namespace engine::plsql

namespace engine::plsql::debugger {

// A place in a program as DBMS_DEBUG.PROGRAM_INFO describes it.
struct ProgramPoint {
  int nameSpace = 0;
  std::string owner;       // empty for an anonymous block
  std::string name;
  uint32_t line = 0;
  int libunitType = 0;
  std::string entrypoint;  // a nested subprogram's name; empty otherwise
};

// What the target reports when it stops or ends (RUNTIME_INFO).
struct Event {
  int reason = 0;
  bool terminated = false;
  int breakpoint = 0;   // number of the breakpoint hit, 0 for none
  int stackDepth = 0;
  int oer = 0;          // Oracle number of the exception being raised
  bool hasProgram = false;
  ProgramPoint program;
};

struct Breakpoint {
  int number = 0;
  int nameSpace = 0;
  std::string owner, name;  // both empty: the program's anonymous block
  uint32_t line = 0;
  bool enabled = true;
};

// What a stopped target's thread can look at while it answers a request.
struct StopContext {
  Interp& in;                          // the interpreter stopped in its hook
  std::vector<const Frame*> frames;    // the program's frames, outermost first
  SessionState& session;
};

// A question for the stopped target; `answer` runs on the target's thread.
struct Request {
  std::function<void(StopContext&)> answer;
  bool taken = false;  // the target is answering it; both guarded by the channel's mutex
  bool done = false;
};

enum class CommandKind { Continue, Abort };
struct Command {
  CommandKind kind = CommandKind::Continue;
  int flags = 0;
};

class Channel {
 public:
  std::mutex mutex;
  std::condition_variable toTarget;
  std::condition_variable toDebugger;

  uint64_t eventSeq = 0;      // events posted so far
  uint64_t deliveredSeq = 0;  // the newest event a debugger has received
  Event event;                // the newest event
  bool stopped = false;       // the target waits at `event`
  bool programRunning = false;
  std::vector<uint32_t> programLines;  // where its anonymous block can stop
  std::optional<Command> command;
  std::deque<std::shared_ptr<Request>> requests;
  bool pinged = false;
  uint64_t debugger = 0;      // the attached debug session; 0 for none
  bool debuggerLeft = false;  // its session ended: the program is aborted
  bool released = false;      // it detached: the program runs on without stops
  bool targetGone = false;    // the target session ended

  // Breakpoints, numbered from 1, a number reused once its breakpoint is
  // deleted. The version lets the running target notice changes cheaply.
  std::vector<Breakpoint> breakpoints;
  int highestBreakpoint = 0;  // numbers up to it that are gone were deleted
  std::atomic<uint64_t> breakpointVersion{0};
};

// The debug IDs of one database's target sessions. Shared by its sessions.
class Hub {
 public:
  // Registers a target under `id`, or under a new unique ID when `id` is
  // empty; gives the ID. A later registration of the same ID replaces it.
  std::string enroll(const std::string& id, const std::shared_ptr<Channel>& channel);
  void withdraw(const std::string& id, const Channel* channel);
  std::shared_ptr<Channel> find(const std::string& id);
  // A number for each debug session, so a channel knows who is attached.
  uint64_t newDebuggerId() { return nextDebugger_.fetch_add(1) + 1; }

 private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<Channel>> targets_;
  uint64_t counter_ = 0;
  uint64_t prefix_ = 0;
  std::atomic<uint64_t> nextDebugger_{0};
};

}  // namespace engine::plsql::debugger
