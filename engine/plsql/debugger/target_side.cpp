#include "engine/plsql/debugger/target_side.h"

#include <chrono>

#include "engine/plsql/debugger/inspect.h"
#include "engine/plsql/session_state.h"

namespace engine::plsql::debugger {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TargetSide::TargetSide(SessionState& session, std::shared_ptr<Hub> hub) : session_(session), hub_(std::move(hub)) {}

TargetSide::~TargetSide() {
  if (!channel_) return;
  hub_->withdraw(id_, channel_.get());
  std::lock_guard lock(channel_->mutex);
  channel_->targetGone = true;
  channel_->stopped = false;
  channel_->programRunning = false;
  channel_->toDebugger.notify_all();
}

std::string TargetSide::initialize(const std::string& id) {
  if (!channel_) channel_ = std::make_shared<Channel>();
  if (!id_.empty()) hub_->withdraw(id_, channel_.get());
  id_ = hub_->enroll(id, channel_);
  return id_;
}

bool TargetSide::debugOn(bool immediate, Interp& in) {
  (void)immediate;  // debug mode starts with the next top-level call either way
  (void)in;
  if (!channel_) return false;
  debugMode_ = true;
  return true;
}

int TargetSide::setTimeout(int seconds) {
  timeoutSeconds_ = seconds <= 0 ? timeout::kDefaultSeconds : seconds;
  return timeoutSeconds_;
}

DebugHook* TargetSide::hookFor(bool onlyDebuggerCalls) {
  if (!calls_.empty()) return this;
  if (!debugMode_ || !channel_ || onlyDebuggerCalls) return nullptr;
  return this;
}

void TargetSide::wake() {
  if (!channel_) return;
  std::lock_guard lock(channel_->mutex);
  channel_->toTarget.notify_all();
}

// ---- the program

bool TargetSide::onCallStart(Interp& in, const Routine& main) {
  calls_.push_back(&in);
  if (calls_.size() > 1) return true;
  startProgram();
  if (main.unit != nullptr && main.unit->name.empty()) {
    programUnit_ = main.unit;
    std::lock_guard lock(channel_->mutex);
    channel_->programLines = main.unit->codeLines;
  }
  return stop(in, reason::kStarting, 0, 0, 0);
}

void TargetSide::onCallEnd(Interp& in) {
  if (!calls_.empty() && calls_.back() == &in) calls_.pop_back();
  if (calls_.empty()) endProgram();
}

void TargetSide::startProgram() {
  frames_.clear();
  programUnit_ = nullptr;
  flags_ = 0;
  stepDepth_ = 0;
  free_ = false;
  ending_ = false;
  handlerStarted_ = false;
  std::lock_guard lock(channel_->mutex);
  channel_->released = false;
  channel_->debuggerLeft = false;
  channel_->programRunning = true;
}

void TargetSide::endProgram() {
  frames_.clear();
  std::lock_guard lock(channel_->mutex);
  Event exit;
  exit.reason = reason::kKernelExit;
  exit.terminated = true;
  channel_->event = exit;
  ++channel_->eventSeq;
  // Nobody is told of a program that ran with no debugger attached.
  if (channel_->debugger == 0) channel_->deliveredSeq = channel_->eventSeq;
  channel_->stopped = false;
  channel_->programRunning = false;
  channel_->released = false;
  channel_->toDebugger.notify_all();
}

// ---- stepping

bool TargetSide::onEnter(Interp& in, const Routine& routine) {
  FrameState f;
  f.frame = in.frame;
  f.routine = &routine;
  f.debuggable = routine.unit != nullptr && routine.unit->debugInfo;
  if (f.debuggable) {
    refreshBreakpoints();
    findBreakpoints(f);
  }
  frames_.push_back(std::move(f));
  return true;
}

bool TargetSide::onLeave(Interp& in, const Routine& routine, bool normal) {
  bool go = true;
  if (!frames_.empty() && frames_.back().frame == in.frame) {
    const FrameState& f = frames_.back();
    if (normal && f.debuggable && (flags_ & flag::kReturn) != 0 && !free_ && !ending_ && !serving_) {
      const uint32_t line = routine.endLine != 0 ? routine.endLine : f.lastLine;
      go = stop(in, reason::kReturn, 0, line, 0);
    }
    frames_.pop_back();
    // Stepping out: the frame the step started in has returned; stop in its
    // caller, on the line of the call, before the rest of that line runs.
    if (go && normal && (flags_ & flag::kAnyReturn) != 0 && frames_.size() < stepDepth_ && !frames_.empty() &&
        frames_.back().debuggable && !free_ && !ending_ && !serving_) {
      const FrameState& caller = frames_.back();
      go = stop(in, reason::kFinish, 0, caller.lastLine, 0);
    }
  }
  return go;
}

bool TargetSide::onLine(Interp& in, const Stmt& stmt) {
  if (free_ || ending_ || serving_ || frames_.empty()) return true;
  FrameState& f = frames_.back();
  if (f.frame != in.frame) return true;
  // A stop happens once per line: when the line changes, or when control
  // comes back to a statement at or before the last one (a loop's next pass).
  const bool back = stmt.line < f.lastLine || (stmt.line == f.lastLine && stmt.column <= f.lastColumn);
  const bool newLine = stmt.line != f.lastLine || back;
  f.lastLine = stmt.line;
  f.lastColumn = stmt.column;
  if (!newLine || !f.debuggable) return true;
  if (channel_->breakpointVersion.load(std::memory_order_acquire) != breakpointVersion_) refreshBreakpoints();
  int number = 0;
  for (const auto& [line, n] : f.breakpoints)
    if (line == stmt.line) number = n;
  int why = reason::kNone;
  const size_t depth = frames_.size();
  if (number != 0) why = reason::kBreakpoint;
  else if (handlerStarted_ && (flags_ & flag::kHandler) != 0) why = reason::kHandler;
  else if ((flags_ & flag::kAnyCall) != 0) why = f.entered ? reason::kEnter : reason::kLine;
  else if ((flags_ & flag::kNextLine) != 0 && depth <= stepDepth_) why = reason::kLine;
  else if ((flags_ & flag::kAnyReturn) != 0 && depth < stepDepth_) why = reason::kLine;
  f.entered = false;
  handlerStarted_ = false;
  if (why == reason::kNone) return true;
  return stop(in, why, number, stmt.line, 0);
}

void TargetSide::onExceptionRaised(Interp& in) {
  if (free_ || ending_ || serving_ || ora::endsCall(in.error.code)) return;
  if ((flags_ & flag::kException) == 0 || frames_.empty()) return;
  const FrameState& f = frames_.back();
  if (f.frame != in.frame || !f.debuggable) return;
  const uint32_t line = in.frame->current != nullptr ? in.frame->current->line : f.lastLine;
  if (stop(in, reason::kException, 0, line, in.error.code)) return;
  // Aborted or cancelled while stopped: that error replaces the exception.
}

void TargetSide::onHandler(Interp&) {
  if (!free_ && !ending_ && !serving_) handlerStarted_ = true;
}

// ---- breakpoints

void TargetSide::refreshBreakpoints() {
  const uint64_t version = channel_->breakpointVersion.load(std::memory_order_acquire);
  if (version == breakpointVersion_) return;
  {
    std::lock_guard lock(channel_->mutex);
    breakpoints_ = channel_->breakpoints;
    breakpointVersion_ = channel_->breakpointVersion.load(std::memory_order_relaxed);
  }
  for (FrameState& f : frames_)
    if (f.debuggable) findBreakpoints(f);
}

void TargetSide::findBreakpoints(FrameState& f) const {
  f.breakpoints.clear();
  const UnitIdentity* unit = f.routine->unit;
  for (const Breakpoint& b : breakpoints_) {
    if (!b.enabled) continue;
    const bool matches = b.nameSpace == ns::kCursor
                             ? unit == programUnit_ && b.name.empty() && b.owner.empty()
                             : b.nameSpace == unit->nameSpace && b.name == unit->name && b.owner == unit->owner;
    if (matches) f.breakpoints.emplace_back(b.line, b.number);
  }
}

// ---- stopping

bool TargetSide::stop(Interp& in, int why, int breakpoint, uint32_t line, int oer) {
  Event event;
  event.reason = why;
  event.breakpoint = breakpoint;
  event.stackDepth = static_cast<int>(frames_.size());
  event.oer = oer;
  if (!frames_.empty()) {
    event.hasProgram = true;
    event.program = pointOf(*frames_.back().routine, line);
  }
  int flags = flags_;
  switch (waitAtStop(in, event, flags)) {
    case Resume::Continue:
      flags_ = flags;
      stepDepth_ = frames_.size();
      return true;
    case Resume::Free:
      free_ = true;
      return true;
    case Resume::Abort:
      ending_ = true;
      in.raise(ora::kAborted);
      return false;
    case Resume::Cancel:
      ending_ = true;
      in.raiseCancel();
      return false;
  }
  return true;
}

TargetSide::Resume TargetSide::waitAtStop(Interp& in, const Event& event, int& flags) {
  Channel& ch = *channel_;
  std::unique_lock lock(ch.mutex);
  ch.event = event;
  ++ch.eventSeq;
  ch.stopped = true;
  ch.command.reset();
  ch.pinged = false;
  ch.toDebugger.notify_all();
  const auto span = std::chrono::seconds(timeoutSeconds_);
  auto deadline = Clock::now() + span;
  Resume result = Resume::Continue;
  for (;;) {
    if (session_.cancelRequested.load()) {
      result = Resume::Cancel;
      break;
    }
    if (ch.debuggerLeft) {
      result = Resume::Abort;
      break;
    }
    if (!ch.requests.empty()) {
      serve(in, lock);
      continue;
    }
    if (ch.command) {
      const Command command = *ch.command;
      ch.command.reset();
      if (command.kind == CommandKind::Abort || (command.flags & flag::kAbort) != 0) {
        result = Resume::Abort;
      } else {
        flags = command.flags;
        result = Resume::Continue;
      }
      break;
    }
    if (ch.released) {
      result = Resume::Free;
      break;
    }
    if (ch.pinged) {
      ch.pinged = false;
      deadline = Clock::now() + span;
    }
    if (behaviour_ == timeout::kRetry) {
      ch.toTarget.wait(lock);
      continue;
    }
    if (ch.toTarget.wait_until(lock, deadline) != std::cv_status::timeout || Clock::now() < deadline) continue;
    if (!ch.requests.empty() || ch.command || ch.released || ch.debuggerLeft || ch.pinged) continue;
    // Nobody answered in time.
    if (behaviour_ == timeout::kAbort) {
      result = Resume::Abort;
    } else if (behaviour_ == timeout::kNoDebug) {
      debugMode_ = false;
      result = Resume::Free;
    } else {
      result = Resume::Continue;  // with the flags it had
    }
    break;
  }
  ch.stopped = false;
  // Requests that came too late are answered with nothing.
  for (const std::shared_ptr<Request>& r : ch.requests) r->done = true;
  ch.requests.clear();
  ch.toDebugger.notify_all();
  return result;
}

void TargetSide::serve(Interp& in, std::unique_lock<std::mutex>& lock) {
  Channel& ch = *channel_;
  std::shared_ptr<Request> request = ch.requests.front();
  ch.requests.pop_front();
  request->taken = true;
  lock.unlock();
  // The exception in flight at a break_exception stop survives the answer.
  RaisedError kept = std::move(in.error);
  std::vector<BacktraceEntry> keptTrace = std::move(in.trace);
  StopContext context{in, {}, session_};
  for (const FrameState& f : frames_) context.frames.push_back(f.frame);
  serving_ = true;
  request->answer(context);
  serving_ = false;
  in.error = std::move(kept);
  in.trace = std::move(keptTrace);
  lock.lock();
  request->done = true;
  ch.toDebugger.notify_all();
}

}  // namespace engine::plsql::debugger
