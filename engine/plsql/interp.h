#pragma once
// The interpreter's per-call state: the frame chain, the slot stack, the
// exception being propagated, and the hooks a debugger and a cancel request
// use. One Interp runs one top-level call (an anonymous block or a CALL).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/routine.h"
#include "engine/plsql/session_state.h"

namespace engine::plsql {

// What a debugger sees of the interpreter. Called on the executing thread;
// may block (a stopped program waits inside onLine). A hook that returns
// false ends the program: it has put the reason (an abort, a cancel) into
// Interp::error, and handlers do not catch it.
class DebugHook {
 public:
  virtual ~DebugHook() = default;
  // An interpreter starts or ends running one call (a block, a function
  // called from SQL) whose outermost routine is `main`. Calls nest when SQL
  // or dynamic SQL runs PL/SQL. onCallEnd follows every onCallStart.
  virtual bool onCallStart(Interp& in, const Routine& main) = 0;
  virtual void onCallEnd(Interp& in) = 0;
  // Each statement, before it runs: only while linesWanted() says so.
  virtual bool onLine(Interp& in, const Stmt& stmt) = 0;
  // A subprogram's frame was entered, or is being left (normal: by its end
  // or a RETURN rather than by an exception): each only while wantsFrames,
  // so a frame may be left without having been entered as far as the hook
  // knows. With a hook every call takes the interpreter's checked path.
  virtual bool onEnter(Interp& in, const Routine& routine) = 0;
  virtual bool onLeave(Interp& in, const Routine& routine, bool normal) = 0;
  // An exception was raised (in.error); the hook may replace it.
  virtual void onExceptionRaised(Interp& in) = 0;
  // A handler caught the exception and is about to run.
  virtual void onHandler(Interp& in) = 0;

  // What the hook needs to hear of, kept up to date by the hook itself so
  // that the interpreter asks with a load or two and calls only when needed.
  // `changes` is a counter another thread may move (a breakpoint set while
  // the program runs): lines are wanted again until the hook has seen it.
  bool wantsLines = true;
  bool wantsFrames = true;
  const std::atomic<uint64_t>* changes = nullptr;
  uint64_t seenChanges = 0;
  bool linesWanted() const {
    return wantsLines || (changes != nullptr && changes->load(std::memory_order_relaxed) != seenChanges);
  }
};

// Frame slots, allocated LIFO in chunks so that frames never move.
class SlotStack {
 public:
  struct Mark {
    size_t chunk;
    size_t used;
  };
  // The first chunk comes with the first frame: an interpreter is made for
  // every block a client runs, many of which need few slots or none.
  SlotStack() = default;
  Mark mark() const { return {current_, used_}; }
  Value* allocate(size_t count) {
    if (used_ + count > capacity_) return allocateInNextChunk(count);
    Value* slots = top_ + used_;
    used_ += count;
    return slots;
  }
  // Slots are handed back NULL, so the next frame finds them ready.
  void release(Mark m, Value* slots, size_t count) {
    for (size_t i = 0; i < count; ++i) slots[i].setNull();
    if (m.chunk != current_) {
      top_ = chunks_[m.chunk].get();
      capacity_ = sizes_[m.chunk];
    }
    current_ = m.chunk;
    used_ = m.used;
  }

 private:
  Value* allocateInNextChunk(size_t count);

  std::vector<std::unique_ptr<Value[]>> chunks_;
  std::vector<size_t> sizes_;
  Value* top_ = nullptr;  // chunks_[current_]
  size_t capacity_ = 0;   // sizes_[current_]; 0 before the first chunk
  size_t current_ = 0;
  size_t used_ = 0;
};

struct BacktraceEntry {
  const UnitIdentity* unit;
  uint32_t line;
};

class Interp {
 public:
  explicit Interp(SessionState& session);

  SessionState& session;
  Frame* frame = nullptr;
  RaisedError error;                        // the exception in flight
  std::vector<BacktraceEntry> trace;        // where it passed, innermost first
  const RaisedError* handling = nullptr;    // the exception a handler is running for
  const std::vector<BacktraceEntry>* handlingTrace = nullptr;
  Value result;                             // a function's RETURN value
  const void* flowTarget = nullptr;         // label of EXIT/CONTINUE/GOTO; null = innermost loop
  DebugHook* hook = nullptr;
  SlotStack stack;
  int depth = 0;

  bool onStatement(const Stmt* s) {
    frame->current = s;
    return hook == nullptr || lineEvent(*s);
  }
  // Checked at backward jumps and calls so that a runaway loop can be stopped.
  bool cancelled() { return session.cancelRequested.load(std::memory_order_relaxed); }
  bool raiseCancel();

  // Fills error for an Oracle error and records where it happened. Always
  // returns false so that nodes can write `return in.raise(...)`.
  bool raise(int code, std::string_view detail = {});
  bool raiseText(int code, std::string message, const void* identity = nullptr);
  bool raiseUser(const void* identity, int code, const std::string& name);
  void recordLocation();

  // Calls a routine whose arguments are already in `slots`. `outer` is its
  // static link. Parameters whose bit is set in `defaults` take their
  // declared default, evaluated in the callee's frame. False when it raised.
  bool invoke(const Routine& r, Value* slots, Frame* outer, void* package, uint64_t defaults = 0);

  // Makes sure the session's instance of a package exists and has run its
  // initialisation; null when initialisation raised.
  PackageState* packageState(const Package* pkg);

  // The full error text for the client: the message, the kept errors, then
  // one ORA-06512 line per frame the error passed.
  std::string errorStack() const;
  std::string formatBacktrace(const std::vector<BacktraceEntry>& entries) const;
  std::string callStack() const;

 private:
  static constexpr int kMaxDepth = 100000;
  Frame calleeFrame(const Routine& r, Value* slots, Frame* outer, void* package) const;
  bool invokeChecked(const Routine& r, Value* slots, Frame* outer, void* package, uint64_t defaults);
  // Tells the debugger of a statement when it wants to know (out of line:
  // the statements' own code stays as small as without a debugger).
  bool lineEvent(const Stmt& s);
  // Tells the debugger a frame is being left; Raise when it ends the program.
  Flow leaving(const Routine& r, Flow flow);
  // After a body ended with anything but a RETURN or, for a procedure, its
  // end: the error's backtrace, or ORA-06503 for a function without RETURN.
  bool leftAbnormally(const Routine& r, Flow flow);
  bool stackExhausted() const;
  uintptr_t stackLimit_ = 0;
};

}  // namespace engine::plsql
