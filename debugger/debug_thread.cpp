#include "debugger/debug_thread.h"

#include <QMetaObject>
#include <exception>

#include "debugger/debugger.h"

TDebugThread::TDebugThread(TDebugger* debugger) : debugger_(debugger) {}

void TDebugThread::run() {
  Execute();
  ended_.store(true, std::memory_order_release);
}

void TDebugThread::WaitUntilEnded() const {
  while (!ended_.load(std::memory_order_acquire)) yieldCurrentThread();
}

void TDebugThread::Execute() {
  while (debugger_->State != Stopping) {
    WaitWhile(Idle);
    uint8_t seen = debugger_->State;
    if (seen == Stopping) break;
    if (seen == Disconnected) return;

    // Claim the script; a Disconnect that came in between wins.
    insideExecute_ = true;
    if (!debugger_->State.compare_exchange_strong(seen, Running)) {
      insideExecute_ = false;
      continue;
    }
    try {
      if (!debugger_->TargetQuery->Execute()) ReportError(debugger_->TargetSession->LastError());
    } catch (const std::exception& error) {
      ReportError(error.what());
    }
    insideExecute_ = false;
    SetStateUnlessDisconnected(Finished);
    WaitWhile(Finished);
  }
  // What RunTargetSql does, with the error handed over: the Errors list
  // belongs to the main thread.
  debugger_->TargetQuery->DeleteVariables();
  debugger_->TargetQuery->SetSql("begin dbms_debug.debug_off; end;");
  if (!debugger_->TargetQuery->Execute()) ReportError(debugger_->TargetSession->LastError());
  SetStateUnlessDisconnected(Idle);
}

void TDebugThread::WaitWhile(uint8_t value) const {
  while (debugger_->State == value) msleep(100);
}

bool TDebugThread::SetStateUnlessDisconnected(uint8_t value) {
  uint8_t current = debugger_->State;
  while (current != Disconnected) {
    if (debugger_->State.compare_exchange_weak(current, value)) return true;
  }
  return false;
}

void TDebugThread::ReportError(const std::string& text) {
  {
    const std::lock_guard lock(ErrorTextLock);
    ErrorText = text;
  }
  QMetaObject::invokeMethod(this, "ShowError", Qt::BlockingQueuedConnection);
}

void TDebugThread::ShowError() {
  std::string text;
  {
    const std::lock_guard lock(ErrorTextLock);
    text = ErrorText;
  }
  debugger_->ReportError(text);
}
