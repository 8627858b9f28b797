// Execution control: the attach, the continue call behind Run, Step Over,
// Step In and Abort, the question whether the target still runs, showing a
// stop, and the detach once the worker's execution has returned.
//
// The attach and the continue can wait as long as the program under test
// runs. They execute on a helper thread while this thread serves its event
// loop; the error text is taken on the helper thread, since the client
// library keeps the last error per thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <future>
#include <thread>

#include "debugger/debug_blocks.h"
#include "debugger/debug_source.h"
#include "debugger/debug_thread.h"
#include "debugger/debugger.h"


TDebugger::LiveCall TDebugger::ExecuteDebugQueryLive() {
  LiveCall call;
  QEventLoop loop;
  std::promise<void> returned;
  std::future<void> done = returned.get_future();
  continueInFlight_ = true;
  continueCallRunning_ = true;
  std::thread helper([&] {
    call.ok = DebugQuery->Execute();
    if (!call.ok) call.error = DebugSession->LastError();
    continueCallRunning_ = false;
    returned.set_value();
    // A posted Quit event ends the loop; the event queue's own lock hands
    // the call's results over to the waiting thread.
    QCoreApplication::postEvent(&loop, new QEvent(QEvent::Quit));
  });
  loop.exec();
  // The loop also ends when the application quits; then the call is waited
  // for here, still serving the worker's hand-overs and repeating an abort.
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    if (abortRequested_) TargetSession->Cancel();
  }
  helper.join();
  continueInFlight_ = false;
  return call;
}

void TDebugger::AttachTarget(const std::string& script) {
  using namespace debug_blocks;
  if (Workspace)
    for (TDebugSource* source : Workspace->Sources()) source->HideExecutionLine();
  TargetQuery->SetSql(script);
  State = Starting;
  WaitWhileState(Starting, QStringLiteral("waiting for target SQL execution ..."));
  // Gives the target time to reach its first line under the debugger; a
  // script that is over by then is not attached. The window stays live.
  QEventLoop pause;
  QTimer::singleShot(1000, &pause, &QEventLoop::quit);
  pause.exec();
  PrepareDebugBlock(kAttach, {{"session", kIoaText}, {"result", kIoaInteger}});
  if (State != Running) return;
  DebugQuery->SetVariable("session", DebugSessionId);
  const LiveCall call = ExecuteDebugQueryLive();
  DebugSessionAttached = call.ok;
  if (!call.ok) AddError(call.error);
}

void TDebugger::ContinueTarget(int32_t breakFlags) {
  using namespace debug_blocks;
  if (continueInFlight_) return;  // one continue at a time
  PrepareDebugBlock(kContinue, {{"result", kIoaInteger},
                                {"breakflags", kIoaInteger},
                                {"owner", kIoaText},
                                {"program", kIoaText},
                                {"namespace", kIoaInteger},
                                {"line", kIoaInteger}});
  DebugQuery->SetVariable("breakflags", breakFlags);
  const LiveCall call = ExecuteDebugQueryLive();
  if (!call.ok) AddError(call.error);
  StopProgram = OraValueToText(DebugQuery->GetVariable("program"));
  StopOwner = OraValueToText(DebugQuery->GetVariable("owner"));
  StopNamespace = OraValueToInteger(DebugQuery->GetVariable("namespace"));
  StopLine = OraValueToInteger(DebugQuery->GetVariable("line"));
}

bool TDebugger::IsTargetRunning() {
  if (State != Running) return false;
  if (continueInFlight_) return true;  // the program runs on to its next stop
  if (RunDebugSqlForResult(debug_blocks::kTargetRunning) == "Y") return true;
  LeaveRunning();
  return false;
}

void TDebugger::LeaveRunning() {
  // Only from Running: when the worker has already reported Finished, the
  // detach at the next tick must still happen.
  uint8_t expected = Running;
  State.compare_exchange_strong(expected, Idle);
}

void TDebugger::ShowStopLocation() {
  if (abortRequested_) {
    // The interrupt may have met the program just as it stopped at a line;
    // then it is aborted the debugger's way.
    abortRequested_ = false;
    if (IsTargetRunning()) ContinueTarget(debug_blocks::kAbortExecution);
    LeaveRunning();
  }
  if (!IsTargetRunning()) {
    if (Workspace)
      for (TDebugSource* source : Workspace->Sources()) source->HideExecutionLine();
    emit StatusText(QStringLiteral("Not running"));
    emit NotRunning();
    return;
  }
  TDebugSource* source = nullptr;
  if (Workspace) {
    source = Workspace->FindSource(StopOwner, StopProgram, StopNamespace);
    if (!source) source = Workspace->OpenSource(StopOwner, StopProgram, StopNamespace);
  }
  if (source) {
    source->ShowExecutionLine(StopLine);
    source->RefreshWatches();
  }
  emit Stopped(source);
  DebugQuery->Close();
}

void TDebugger::WaitForWorkerIdle() {
  if (!TargetExecuting() && State != Finished) return;
  emit StatusText(QStringLiteral("waiting for the previous run to end ..."));
  WaitUntil([this] { return !TargetExecuting() && State != Running; });
  // The worker has returned and waits for the detach: do it now rather than
  // at the next tick, so the new run starts from a clean debug session.
  if (State == Finished) DetachFinishedRun();
  emit StatusText(QString());
}

void TDebugger::Run(TDebugSource* script) {
  if (continueInFlight_) return;
  if (State == Idle) {
    if (!script || script->Namespace != 0) return;
    // After an Abort the worker may still be inside the last execution; the
    // new script must not be handed over under it.
    WaitForWorkerIdle();
    if (State != Idle) return;
    script->RunningScript = true;
    DebugSessionAttached = false;
    AttachTarget(script->SourceText());
    if (Workspace)
      for (TDebugSource* source : Workspace->Sources()) source->ApplyBreakpoints();
    // A script that ended before the attach has nothing to continue.
    if (DebugSessionAttached) ContinueTarget(debug_blocks::kBreakRun);
  } else if (State == Running) {
    ContinueTarget(debug_blocks::kBreakRun);
  } else {
    // Starting: Run was pressed while the attach waits; the run it started
    // continues by itself. Finished or Disconnected: nothing runs.
    return;
  }
  ShowStopLocation();
}

void TDebugger::StepOver() {
  if (continueInFlight_ || !IsTargetRunning()) return;
  ContinueTarget(debug_blocks::kBreakNextLine);
  ShowStopLocation();
}

void TDebugger::StepIn() {
  if (continueInFlight_ || !IsTargetRunning()) return;
  ContinueTarget(debug_blocks::kBreakAnyCall);
  ShowStopLocation();
}

void TDebugger::Abort() {
  if (continueInFlight_) {
    // The program runs and the debug session waits for its next stop: end
    // the target's call instead; the continue that is out then returns and
    // its caller shows that nothing runs any more.
    if (State != Running) return;
    abortRequested_ = true;
    emit StatusText(QStringLiteral("aborting ..."));
    auto* repeat = new QTimer(this);
    connect(repeat, &QTimer::timeout, this, [this, repeat] {
      if (!continueInFlight_) {
        repeat->deleteLater();
        return;
      }
      TargetSession->Cancel();
    });
    TargetSession->Cancel();
    repeat->start(100);
    return;
  }
  if (!IsTargetRunning()) return;
  ContinueTarget(debug_blocks::kAbortExecution);
  LeaveRunning();
  ShowStopLocation();
}

void TDebugger::DetachFinishedRun() {
  State = Idle;
  RunDebugSql(debug_blocks::kDetach);
  DebugSessionAttached = false;
  if (Workspace)
    for (TDebugSource* source : Workspace->Sources()) {
      source->WithdrawBreakpoints();
      source->RunningScript = false;
    }
}

void TDebugger::Tick() {
  if (State == Finished && !continueInFlight_) DetachFinishedRun();
}

std::string TDebugger::ShowBreakpoints() {
  if (RefuseWhileBusy()) return {};
  PrepareDebugBlock(debug_blocks::kShowBreakpoints, {{"result", kIoaText}});
  ExecuteDebugQuery();
  return OraValueToText(DebugQuery->GetVariable("result"));
}

std::string TDebugger::GetWatchValue(const std::string& name) {
  if (RefuseWhileBusy()) return {};
  PrepareDebugBlock(debug_blocks::kGetValue, {{"name", kIoaText}, {"result", kIoaText}});
  DebugQuery->SetVariable("name", name);
  ExecuteDebugQuery();
  return OraValueToText(DebugQuery->GetVariable("result"));
}
