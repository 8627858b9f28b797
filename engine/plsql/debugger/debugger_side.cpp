#include "engine/plsql/debugger/debugger_side.h"

#include <algorithm>
#include <chrono>

#include "engine/plsql/session_state.h"

namespace engine::plsql::debugger {

namespace {

using Clock = std::chrono::steady_clock;

// The lines where a unit in a namespace can stop; null when there is no such unit.
const std::vector<uint32_t>* codeLinesOf(const CompiledUnit& unit, int nameSpace) {
  if (unit.kind == UnitKind::Package) {
    if (!unit.package) return nullptr;
    if (nameSpace == ns::kTopLevel) return &unit.package->spec.codeLines;
    if (nameSpace == ns::kPackageBody && unit.package->hasBody) return &unit.package->body.codeLines;
    return nullptr;
  }
  if ((unit.kind == UnitKind::Procedure || unit.kind == UnitKind::Function) && nameSpace == ns::kTopLevel)
    return &unit.identity.codeLines;
  return nullptr;
}

int lowestFreeNumber(const std::vector<Breakpoint>& breakpoints) {
  int number = 1;
  while (std::any_of(breakpoints.begin(), breakpoints.end(), [&](const Breakpoint& b) { return b.number == number; }))
    ++number;
  return number;
}

}  // namespace

DebuggerSide::DebuggerSide(SessionState& session, std::shared_ptr<Hub> hub, const int& timeoutSeconds)
    : session_(session), hub_(std::move(hub)), timeoutSeconds_(timeoutSeconds), id_(hub_->newDebuggerId()) {}

DebuggerSide::~DebuggerSide() {
  std::shared_ptr<Channel> ch = channel();
  if (!ch) return;
  std::lock_guard lock(ch->mutex);
  if (ch->debugger != id_) return;
  ch->debugger = 0;
  if (ch->programRunning) ch->debuggerLeft = true;
  ch->toTarget.notify_all();
}

std::shared_ptr<Channel> DebuggerSide::channel() const {
  std::lock_guard lock(mutex_);
  return attached_;
}

void DebuggerSide::wake() {
  std::shared_ptr<Channel> ch = channel();
  if (!ch) return;
  std::lock_guard lock(ch->mutex);
  ch->toDebugger.notify_all();
}

void DebuggerSide::attach(const std::string& id) {
  detach();
  std::shared_ptr<Channel> ch = hub_->find(id);
  pendingId_.clear();
  if (!ch) {
    // The target may not have called INITIALIZE yet: look again on the next call.
    pendingId_ = id;
    return;
  }
  {
    std::lock_guard lock(ch->mutex);
    ch->debugger = id_;
    ch->debuggerLeft = false;
    ch->released = false;
    // Breakpoints set before the first attach join the target's.
    for (Breakpoint& b : deferred_) {
      b.number = lowestFreeNumber(ch->breakpoints);
      ch->highestBreakpoint = std::max(ch->highestBreakpoint, b.number);
      ch->breakpoints.push_back(b);
    }
    if (!deferred_.empty()) ch->breakpointVersion.fetch_add(1, std::memory_order_release);
    deferred_.clear();
  }
  std::lock_guard lock(mutex_);
  attached_ = ch;
  breakpointsOf_ = ch;
}

void DebuggerSide::detach() {
  pendingId_.clear();
  std::shared_ptr<Channel> ch;
  {
    std::lock_guard lock(mutex_);
    ch = std::move(attached_);
    attached_.reset();
  }
  if (!ch) return;
  std::lock_guard lock(ch->mutex);
  if (ch->debugger != id_) return;
  ch->debugger = 0;
  // Nobody drives the program any more: it runs to its end without stopping.
  if (ch->programRunning) ch->released = true;
  ch->toTarget.notify_all();
}

int DebuggerSide::awaitEvent(std::unique_lock<std::mutex>& lock, Channel& ch, uint64_t after, Event& event) {
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds_);
  for (;;) {
    if (session_.cancelRequested.load()) {
      session_.cancelRequested.store(false);
      return kCancelled;
    }
    if (!attachedTo(ch)) return status::kCommunication;
    const bool fresh = after != 0 ? ch.eventSeq > after : ch.eventSeq > ch.deliveredSeq;
    if (fresh) {
      ch.deliveredSeq = ch.eventSeq;
      event = ch.event;
      last_ = event;
      return status::kSuccess;
    }
    if (ch.toDebugger.wait_until(lock, deadline) == std::cv_status::timeout && Clock::now() >= deadline) {
      const bool late = after != 0 ? ch.eventSeq > after : ch.eventSeq > ch.deliveredSeq;
      if (!late) return status::kTimeout;
    }
  }
}

int DebuggerSide::synchronize(Event& event) {
  if (!attached_ && !pendingId_.empty()) attach(pendingId_);
  std::shared_ptr<Channel> ch = attached_;
  if (!ch) return status::kCommunication;
  std::unique_lock lock(ch->mutex);
  return awaitEvent(lock, *ch, 0, event);
}

int DebuggerSide::resume(int flags, Event& event) {
  if (!attached_ && !pendingId_.empty()) attach(pendingId_);
  std::shared_ptr<Channel> ch = attached_;
  if (!ch) return status::kCommunication;
  std::unique_lock lock(ch->mutex);
  if (!attachedTo(*ch)) return status::kCommunication;
  if (!ch->stopped) return awaitEvent(lock, *ch, 0, event);
  // The stop counts as seen; what comes next is the answer.
  const uint64_t stopSeq = ch->eventSeq;
  ch->deliveredSeq = stopSeq;
  ch->command = Command{(flags & flag::kAbort) != 0 ? CommandKind::Abort : CommandKind::Continue, flags};
  // Woken after the mutex is free, the target need not block on it again.
  lock.unlock();
  ch->toTarget.notify_all();
  lock.lock();
  return awaitEvent(lock, *ch, stopSeq, event);
}

int DebuggerSide::runtimeInfo(Event& event) {
  std::shared_ptr<Channel> ch = attached_;
  if (!ch) return status::kCommunication;
  std::lock_guard lock(ch->mutex);
  if (!attachedTo(*ch)) return status::kCommunication;
  event = ch->event;
  last_ = event;
  return status::kSuccess;
}

bool DebuggerSide::programRunning() {
  std::shared_ptr<Channel> ch = attached_;
  if (!ch) return false;
  std::lock_guard lock(ch->mutex);
  return attachedTo(*ch) && ch->programRunning;
}

bool DebuggerSide::ping() {
  std::shared_ptr<Channel> ch = attached_;
  if (!ch) return false;
  std::lock_guard lock(ch->mutex);
  if (!attachedTo(*ch) || !ch->stopped) return false;
  ch->pinged = true;
  ch->toTarget.notify_all();
  return true;
}

int DebuggerSide::ask(std::function<void(StopContext&)> answer) {
  std::shared_ptr<Channel> ch = attached_;
  if (!ch) return kNotStopped;
  auto request = std::make_shared<Request>();
  request->answer = std::move(answer);
  std::unique_lock lock(ch->mutex);
  if (!attachedTo(*ch) || !ch->stopped) return kNotStopped;
  ch->requests.push_back(request);
  lock.unlock();
  ch->toTarget.notify_all();
  lock.lock();
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds_);
  int result = status::kSuccess;
  while (!request->done) {
    if (result == status::kSuccess) {
      if (session_.cancelRequested.load()) {
        session_.cancelRequested.store(false);
        result = kCancelled;
      } else if (ch->targetGone) {
        result = status::kCommunication;
      } else if (Clock::now() >= deadline) {
        result = status::kTimeout;
      }
    }
    if (result == status::kSuccess) {
      ch->toDebugger.wait_until(lock, deadline);
      continue;
    }
    if (!request->taken) break;
    // An answer under way is waited for whatever happens: it refers to the
    // caller's variables, and answering never blocks.
    ch->toDebugger.wait(lock);
  }
  if (!request->done) {
    auto it = std::find(ch->requests.begin(), ch->requests.end(), request);
    if (it != ch->requests.end()) ch->requests.erase(it);
  }
  return result;
}

int DebuggerSide::setBreakpoint(int nameSpace, const std::string& owner, const std::string& name, uint32_t line,
                                int& number) {
  number = 0;
  Breakpoint b;
  b.nameSpace = nameSpace;
  b.owner = owner;
  b.name = name;
  b.line = line;
  std::shared_ptr<Channel> ch;
  {
    std::lock_guard lock(mutex_);
    ch = breakpointsOf_;
  }
  if (nameSpace == ns::kCursor) {
    // The running program's anonymous block: no owner, no name.
    if (!owner.empty() || !name.empty()) return status::kBadHandle;
    if (ch) {
      std::lock_guard lock(ch->mutex);
      if (ch->programRunning && !std::binary_search(ch->programLines.begin(), ch->programLines.end(), line))
        return status::kIllegalLine;
    }
  } else {
    if (nameSpace != ns::kTopLevel && nameSpace != ns::kPackageBody) return status::kBadHandle;
    std::shared_ptr<const CompiledUnit> unit = lookup_ ? lookup_(owner, name) : nullptr;
    const std::vector<uint32_t>* lines = unit ? codeLinesOf(*unit, nameSpace) : nullptr;
    if (lines == nullptr) return status::kBadHandle;
    if (!std::binary_search(lines->begin(), lines->end(), line)) return status::kIllegalLine;
  }
  if (!ch) {
    deferred_.push_back(b);
    return status::kSuccess;  // numbered once a target takes it
  }
  std::lock_guard lock(ch->mutex);
  b.number = lowestFreeNumber(ch->breakpoints);
  ch->highestBreakpoint = std::max(ch->highestBreakpoint, b.number);
  ch->breakpoints.push_back(b);
  ch->breakpointVersion.fetch_add(1, std::memory_order_release);
  number = b.number;
  return status::kSuccess;
}

int DebuggerSide::changeBreakpoint(int number, Change change) {
  std::shared_ptr<Channel> ch;
  {
    std::lock_guard lock(mutex_);
    ch = breakpointsOf_;
  }
  if (!ch) return status::kNoSuchBreakpoint;
  std::lock_guard lock(ch->mutex);
  auto it = std::find_if(ch->breakpoints.begin(), ch->breakpoints.end(),
                         [&](const Breakpoint& b) { return b.number == number; });
  if (it == ch->breakpoints.end()) {
    // Numbers handed out before and freed since are idle; others never existed.
    return number >= 1 && number <= ch->highestBreakpoint ? status::kIdleBreakpoint : status::kNoSuchBreakpoint;
  }
  switch (change) {
    case Change::Delete: ch->breakpoints.erase(it); break;
    case Change::Disable: it->enabled = false; break;
    case Change::Enable: it->enabled = true; break;
  }
  ch->breakpointVersion.fetch_add(1, std::memory_order_release);
  return status::kSuccess;
}

std::vector<Breakpoint> DebuggerSide::breakpoints() {
  std::shared_ptr<Channel> ch;
  {
    std::lock_guard lock(mutex_);
    ch = breakpointsOf_;
  }
  if (!ch) return deferred_;
  std::lock_guard lock(ch->mutex);
  std::vector<Breakpoint> list = ch->breakpoints;
  std::sort(list.begin(), list.end(), [](const Breakpoint& a, const Breakpoint& b) { return a.number < b.number; });
  return list;
}

}  // namespace engine::plsql::debugger
