// The debugger's sessions, the run operations every statement goes through,
// Connect's preparation of the sessions, Disconnect, and the worker's life.

#include "debugger/debugger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "debugger/debug_blocks.h"
#include "debugger/debug_source.h"
#include "debugger/debug_thread.h"

TDebugger::TDebugger(QObject* parent) : QObject(parent) {}

TDebugger::~TDebugger() {
  shuttingDown_ = true;
  EndDebugThread();
  // The sessions go in the order they were made, each disconnecting first.
  TargetSession.reset();
  TargetQuery.reset();
  DebugSession.reset();
  DebugQuery.reset();
}

bool TDebugger::CreateSessions(std::string& error) {
  if (!LoadIoaLibrary(error)) return false;
  TargetSession = std::make_unique<TOracleSession>();
  TargetQuery = std::make_unique<TOracleQuery>();
  TargetQuery->SetSession(TargetSession.get());
  DebugSession = std::make_unique<TOracleSession>();
  DebugQuery = std::make_unique<TOracleQuery>();
  DebugQuery->SetSession(DebugSession.get());
  return true;
}

void TDebugger::AddError(const std::string& text) { emit ErrorLine(QString::fromStdString(text)); }

void TDebugger::RunTargetSql(const std::string& sql) {
  TargetQuery->DeleteVariables();
  TargetQuery->SetSql(sql);
  if (!TargetQuery->Execute()) AddError(TargetSession->LastError());
}

bool TDebugger::RefuseWhileBusy() {
  if (!continueInFlight_) return false;
  // The query is out with a continue on another thread; touching it now
  // would race with that call.
  AddError("The debug session is busy while the program runs; try again at the next stop.");
  return true;
}

bool TDebugger::ExecuteDebugQuery() {
  if (RefuseWhileBusy()) return false;
  if (DebugQuery->Execute()) return true;
  AddError(DebugSession->LastError());
  return false;
}

bool TDebugger::RunDebugSql(const std::string& sql) {
  if (RefuseWhileBusy()) return false;
  DebugQuery->DeleteVariables();
  DebugQuery->SetSql(sql);
  return ExecuteDebugQuery();
}

void TDebugger::PrepareDebugBlock(const std::string& block,
                                  std::initializer_list<BindDeclaration> variables) {
  if (DebugQuery->Sql() == block) return;
  DebugQuery->DeleteVariables();
  DebugQuery->SetSql(block);
  for (const BindDeclaration& variable : variables) DebugQuery->DeclareVariable(variable.name, variable.type);
}

std::string TDebugger::RunDebugSqlForResult(const std::string& sql) {
  if (RefuseWhileBusy()) return {};
  PrepareDebugBlock(sql, {{"result", kIoaText}});
  ExecuteDebugQuery();
  return OraValueToText(DebugQuery->GetVariable("result"));
}

void TDebugger::PrepareSessions(const std::string& timeout) {
  using namespace debug_blocks;
  RunTargetSql(kPlsqlDebugOn);
  RunTargetSql(kSetTimeoutOpen + timeout + kSetTimeoutClose);
  RunTargetSql(kInitialize);
  DebugSessionId = TargetQuery->GetString(0);
  RunTargetSql(kDebugOn);
  RunDebugSql(kSetTimeoutOpen + timeout + kSetTimeoutClose);
}

void TDebugger::StartWorker() {
  EndDebugThread();  // the worker of an earlier connect has ended already
  State = Idle;
  DebugThread = new TDebugThread(this);
  DebugThread->start();
}

void TDebugger::Disconnect() {
  if (!TargetSession) return;
  // Tell the worker first, so it takes no new script, and never disconnect
  // a session under a script it still executes.
  const uint8_t before = State.exchange(Disconnected);
  StopTargetExecution(before);
  // A continue that was out returns once the program has ended.
  WaitUntil([this] { return !ContinueCallRunning(); });
  TargetSession->Disconnect();
  DebugSession->Disconnect();
  DebugSessionAttached = false;
  for (TDebugSource* source : Workspace ? Workspace->Sources() : std::vector<TDebugSource*>{})
    source->HideExecutionLine();
  EndDebugThread();
  State = Disconnected;
}

bool TDebugger::TargetExecuting() const { return DebugThread && DebugThread->InsideExecute(); }

void TDebugger::WaitUntil(const std::function<bool()>& condition) {
  // The worker's transitions are polled, as it polls the main thread's.
  while (!condition()) {
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

void TDebugger::WaitWhileState(uint8_t value, const QString& text) {
  emit StatusText(text);
  WaitUntil([&] { return State != value; });
  emit StatusText(QString());
}

void TDebugger::StopTargetExecution(uint8_t stateBefore) {
  if (!TargetExecuting()) return;
  // A program that stands at a line is aborted the debugger's way; one that
  // runs (a continue is out), or a script not attached, is interrupted.
  if (stateBefore == Running && DebugSessionAttached && !continueInFlight_) ContinueTarget(debug_blocks::kAbortExecution);
  if (shuttingDown_ || !TargetExecuting()) return;  // EndDebugThread goes on
  emit StatusText(QStringLiteral("waiting for target SQL execution to end ..."));
  // An interrupt that comes before the statement has really started is
  // lost, so it is repeated until the execution has returned.
  while (TargetExecuting()) {
    TargetSession->Cancel();
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
  }
  emit StatusText(QString());
}

void TDebugger::EndDebugThread() {
  if (!DebugThread) return;
  const uint8_t before = State.exchange(Disconnected);
  StopTargetExecution(before);
  // The worker may be handing an error over and waiting for this thread to
  // take it: serve those hand-overs, and nothing else, while waiting.
  while (!DebugThread->wait(QDeadlineTimer(20))) {
    if (DebugThread->InsideExecute()) TargetSession->Cancel();
    QCoreApplication::sendPostedEvents(DebugThread, QEvent::MetaCall);
  }
  DebugThread->WaitUntilEnded();
  delete DebugThread;
  DebugThread = nullptr;
}

void TDebugger::ReportError(const std::string& text) {
  const QString line = QString::fromStdString(text);
  emit StatusText(line);
  emit ErrorLine(line);
}
