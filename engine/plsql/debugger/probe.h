#pragma once
// One database session's DBMS_DEBUG state: its target half (debug mode, the
// hook, the channel a debugger attaches to) and its debugger half. A session
// can be either or both. Kept in memory with the session, never in the
// database.

#include <memory>

#include "engine/plsql/debugger/debugger_side.h"
#include "engine/plsql/debugger/target_side.h"

namespace engine::plsql::debugger {

class Probe {
 public:
  Probe(SessionState& session, std::shared_ptr<Hub> hub)
      : target(session, hub), debugger(session, hub, target.timeoutRef()) {}

  TargetSide target;
  DebuggerSide debugger;

  // A cancel from another thread: whichever half waits wakes up and sees it.
  void wake() {
    target.wake();
    debugger.wake();
  }
};

}  // namespace engine::plsql::debugger
