#include "engine/plsql/debugger/target_side.h"

#include <algorithm>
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
  if (!channel_) {
    std::lock_guard lock(wakeMutex_);
    channel_ = std::make_shared<Channel>();
  }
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
  std::shared_ptr<Channel> channel;
  {
    std::lock_guard lock(wakeMutex_);
    channel = channel_;
  }
  if (!channel) return;
  std::lock_guard lock(channel->mutex);
  channel->toTarget.notify_all();
}

// ---- the program

bool TargetSide::onCallStart(Interp& in, const Routine& main) {
  if (!calls_.empty()) {
    // SQL or dynamic SQL of the running program calls PL/SQL: its frames
    // continue the program's.
    outerDepths_.push_back(outerDepth_);
    outerDepth_ += calls_.back()->depth;
    calls_.push_back(&in);
    return true;
  }
  calls_.push_back(&in);
  startProgram();
  if (main.unit != nullptr && main.unit->name.empty()) {
    programUnit_ = main.unit;
    std::lock_guard lock(channel_->mutex);
    channel_->programLines = main.unit->codeLines;
  }
  return stop(in, {}, reason::kStarting, 0, 0, 0);
}

void TargetSide::onCallEnd(Interp& in) {
  if (!calls_.empty() && calls_.back() == &in) calls_.pop_back();
  if (!calls_.empty()) {
    outerDepth_ = outerDepths_.back();
    outerDepths_.pop_back();
    return;
  }
  endProgram();
}

void TargetSide::startProgram() {
  programUnit_ = nullptr;
  outerDepth_ = 0;
  outerDepths_.clear();
  flags_ = 0;
  stepDepth_ = 0;
  free_ = false;
  ending_ = false;
  handlerStarted_ = false;
  changes = &channel_->breakpointVersion;
  linesByUnit_.clear();
  std::lock_guard lock(channel_->mutex);
  channel_->released = false;
  channel_->debuggerLeft = false;
  channel_->programRunning = true;
}

void TargetSide::endProgram() {
  programUnit_ = nullptr;
  linesByUnit_.clear();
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

std::vector<Frame*> TargetSide::programFrames(Interp& in) const {
  std::vector<Frame*> frames;
  for (size_t c = calls_.size(); c-- > 0;) {
    Interp* call = calls_[c];
    for (Frame* f = call == &in ? in.frame : call->frame; f != nullptr; f = f->caller)
      if (f->routine != nullptr) frames.push_back(f);
  }
  std::reverse(frames.begin(), frames.end());
  return frames;
}

void TargetSide::updateWants() {
  const bool quiet = free_ || ending_;
  wantsLines = !quiet && ((flags_ & (flag::kAnyCall | flag::kNextLine | flag::kAnyReturn | flag::kHandler)) != 0 ||
                          !breakpoints_.empty());
  wantsFrames = !quiet && (flags_ & (flag::kReturn | flag::kAnyReturn)) != 0;
  if (quiet) changes = nullptr;
}

// ---- stepping

bool TargetSide::onEnter(Interp&, const Routine&) { return true; }

bool TargetSide::onLeave(Interp& in, const Routine& routine, bool normal) {
  if (!normal || free_ || ending_ || serving_ || in.frame == nullptr) return true;
  const bool debuggable = routine.unit != nullptr && routine.unit->debugInfo;
  if ((flags_ & flag::kReturn) != 0 && debuggable) {
    const uint32_t line = routine.endLine != 0 ? routine.endLine : in.frame->seenLine;
    if (!stop(in, programFrames(in), reason::kReturn, 0, line, 0)) return false;
  }
  // Stepping out: the frame the step started in has returned; stop in its
  // caller, on the line of the call, before the rest of that line runs.
  if ((flags_ & flag::kAnyReturn) != 0 && programDepth(in) <= stepDepth_) {
    std::vector<Frame*> frames = programFrames(in);
    frames.pop_back();  // the frame being left
    const Frame* caller = frames.empty() ? nullptr : frames.back();
    if (caller != nullptr && caller->routine->unit != nullptr && caller->routine->unit->debugInfo)
      return stop(in, std::move(frames), reason::kFinish, 0, caller->seenLine, 0);
  }
  return true;
}

bool TargetSide::onLine(Interp& in, const Stmt& stmt) {
  if (free_ || ending_ || serving_) {
    if (changes != nullptr) seenChanges = changes->load(std::memory_order_relaxed);
    return true;
  }
  if (changes != nullptr && changes->load(std::memory_order_acquire) != seenChanges) refreshBreakpoints();
  Frame& f = *in.frame;
  // A stop happens once per line: when the line changes, or when control
  // comes back to a statement at or before the last one (a loop's next pass).
  const bool entered = f.seenLine == 0;
  const bool back = stmt.line < f.seenLine || (stmt.line == f.seenLine && stmt.column <= f.seenColumn);
  const bool newLine = stmt.line != f.seenLine || back;
  f.seenLine = stmt.line;
  f.seenColumn = stmt.column;
  const UnitIdentity* unit = f.routine != nullptr ? f.routine->unit : nullptr;
  if (!newLine || unit == nullptr || !unit->debugInfo) return true;
  int number = 0;
  if (!breakpoints_.empty()) {
    for (const auto& [line, n] : breakpointsIn(unit))
      if (line == stmt.line) number = n;
  }
  int why = reason::kNone;
  if (number != 0) why = reason::kBreakpoint;
  else if (handlerStarted_ && (flags_ & flag::kHandler) != 0) why = reason::kHandler;
  else if ((flags_ & flag::kAnyCall) != 0) why = entered ? reason::kEnter : reason::kLine;
  else if ((flags_ & flag::kNextLine) != 0 && programDepth(in) <= stepDepth_) why = reason::kLine;
  else if ((flags_ & flag::kAnyReturn) != 0 && programDepth(in) < stepDepth_) why = reason::kLine;
  handlerStarted_ = false;
  if (why == reason::kNone) return true;
  return stop(in, programFrames(in), why, number, stmt.line, 0);
}

void TargetSide::onExceptionRaised(Interp& in) {
  if (free_ || ending_ || serving_ || ora::endsCall(in.error.code)) return;
  if ((flags_ & flag::kException) == 0 || in.frame == nullptr || in.frame->routine == nullptr) return;
  const UnitIdentity* unit = in.frame->routine->unit;
  if (unit == nullptr || !unit->debugInfo) return;
  const uint32_t line = in.frame->current != nullptr ? in.frame->current->line : in.frame->seenLine;
  // Aborted or cancelled while stopped: that error replaces the exception.
  stop(in, programFrames(in), reason::kException, 0, line, in.error.code);
}

void TargetSide::onHandler(Interp&) {
  if (!free_ && !ending_ && !serving_) handlerStarted_ = true;
}

// ---- breakpoints

void TargetSide::refreshBreakpoints() {
  {
    std::lock_guard lock(channel_->mutex);
    breakpoints_.clear();
    for (const Breakpoint& b : channel_->breakpoints)
      if (b.enabled) breakpoints_.push_back(b);
    breakpointVersion_ = channel_->breakpointVersion.load(std::memory_order_relaxed);
  }
  seenChanges = breakpointVersion_;
  linesByUnit_.clear();
  updateWants();
}

const TargetSide::LineList& TargetSide::breakpointsIn(const UnitIdentity* unit) {
  auto [it, added] = linesByUnit_.try_emplace(unit);
  if (!added) return it->second;
  for (const Breakpoint& b : breakpoints_) {
    const bool matches = b.nameSpace == ns::kCursor
                             ? unit == programUnit_ && b.name.empty() && b.owner.empty()
                             : b.nameSpace == unit->nameSpace && b.name == unit->name && b.owner == unit->owner;
    if (matches) it->second.emplace_back(b.line, b.number);
  }
  return it->second;
}

// ---- stopping

bool TargetSide::stop(Interp& in, std::vector<Frame*> frames, int why, int breakpoint, uint32_t line, int oer) {
  Event event;
  event.reason = why;
  event.breakpoint = breakpoint;
  event.stackDepth = static_cast<int>(frames.size());
  event.oer = oer;
  if (!frames.empty()) {
    event.hasProgram = true;
    event.program = pointOf(*frames.back()->routine, line);
  }
  // Every frame has now been seen where it stands: stepping on from here
  // counts lines from these.
  for (Frame* f : frames) {
    if (f->current == nullptr) continue;
    f->seenLine = f->current->line;
    f->seenColumn = f->current->column;
  }
  stopFrames_.assign(frames.begin(), frames.end());
  int flags = flags_;
  const Resume resume = waitAtStop(in, event, flags);
  stopFrames_.clear();
  switch (resume) {
    case Resume::Continue:
      flags_ = flags;
      stepDepth_ = static_cast<int>(frames.size());
      break;
    case Resume::Free: free_ = true; break;
    case Resume::Abort:
    case Resume::Cancel: ending_ = true; break;
  }
  if (channel_->breakpointVersion.load(std::memory_order_acquire) != breakpointVersion_) refreshBreakpoints();
  updateWants();
  if (resume == Resume::Abort) return in.raise(ora::kAborted);
  if (resume == Resume::Cancel) return in.raiseCancel();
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
  // Woken after the mutex is free, the debugger need not block on it again.
  lock.unlock();
  ch.toDebugger.notify_all();
  lock.lock();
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
  StopContext context{in, stopFrames_, session_};
  serving_ = true;
  request->answer(context);
  serving_ = false;
  in.error = std::move(kept);
  in.trace = std::move(keptTrace);
  lock.lock();
  request->done = true;
  lock.unlock();
  ch.toDebugger.notify_all();
  lock.lock();
}

}  // namespace engine::plsql::debugger
