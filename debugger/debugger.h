#pragma once
// TDebugger: the debugger as a component of its own, with no widgets. It
// owns the two database sessions, the shared DebugState and the worker that
// runs the target script, and drives DBMS_DEBUG through the debug session:
// the preparation at connect, the attach, continue with break flags, the
// breakpoint and watch statements (through TDebugSource), the detach.
//
// A front end drives it through calls (Run, StepOver, StepIn, Abort, Tick
// every 100 ms) and observes it through signals (error lines, status texts,
// stops). It tells the debugger which sources are open, and finds or opens
// the source of a stopped unit, through TDebugWorkspace.
//
// Everything here runs on the thread that created the object (the main
// thread), except the worker. A continue can take as long as the program
// runs to its next stop, so it executes on a helper thread while this thread
// serves its event loop: the front end stays live, and Abort can end a
// program that never stops. While a continue is out, the debug session is
// busy and every other statement on it is refused with an error line.

#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "db/ioa.h"
#include "debugger/debug_state.h"

class TDebugSource;
class TDebugThread;
Q_DECLARE_OPAQUE_POINTER(TDebugSource*)
Q_DECLARE_METATYPE(TDebugSource*)

// What the debugger needs of the front end's open sources.
class TDebugWorkspace {
 public:
  virtual ~TDebugWorkspace() = default;
  // The open sources, in the order the user sees them.
  virtual std::vector<TDebugSource*> Sources() const = 0;
  // The open source of that unit, brought to the front; for an empty owner
  // and namespace 0, the script that Run started. None when not open.
  virtual TDebugSource* FindSource(const std::string& owner, const std::string& name, int32_t nameSpace) = 0;
  // Opens the unit's stored source; none when that failed.
  virtual TDebugSource* OpenSource(const std::string& owner, const std::string& name, int32_t nameSpace) = 0;
};

class TDebugger : public QObject {
  Q_OBJECT

 public:
  explicit TDebugger(QObject* parent = nullptr);
  ~TDebugger() override;

  // Loads the client library and creates the sessions and their queries.
  // On failure the debugger stays unusable and the reason is returned.
  bool CreateSessions(std::string& error);
  bool HasSessions() const { return TargetSession != nullptr; }

  TDebugWorkspace* Workspace = nullptr;

  // ---- Sessions (owned) ----
  std::unique_ptr<TOracleSession> TargetSession;
  std::unique_ptr<TOracleQuery> TargetQuery;
  std::unique_ptr<TOracleSession> DebugSession;
  std::unique_ptr<TOracleQuery> DebugQuery;
  std::string DebugSessionId;
  bool DebugSessionAttached = false;
  TDebugStateByte State{Disconnected};
  // The worker of the last connect; owned, ended before the sessions go.
  TDebugThread* DebugThread = nullptr;

  // ---- Stop location, filled by every continue ----
  std::string StopOwner;
  std::string StopProgram;
  int32_t StopNamespace = 0;
  int32_t StopLine = 0;

  // ---- Run operations: every statement of the system goes through these ----
  void RunTargetSql(const std::string& sql);
  // Returns whether the statement succeeded.
  bool RunDebugSql(const std::string& sql);
  std::string RunDebugSqlForResult(const std::string& sql);
  struct BindDeclaration {
    const char* name;
    int type;
  };
  // Readies DebugQuery for a fixed block: only when it does not already hold
  // exactly that text are its variables deleted, the text set and the
  // variables declared in the given order.
  void PrepareDebugBlock(const std::string& block, std::initializer_list<BindDeclaration> variables);
  // Executes whatever DebugQuery holds; a failure becomes an error line.
  bool ExecuteDebugQuery();
  // True, with an error line, while a continue is out: DebugQuery must not
  // be touched then.
  bool RefuseWhileBusy();

  // ---- Connect and Disconnect ----
  // Once both sessions have logged on: prepares the target session for
  // debugging and gives both the time-out, a text put into the statements
  // as it stands (an empty or wrong one makes them fail with an error line).
  void PrepareSessions(const std::string& timeout);
  // Idle, and a new worker waiting for a script.
  void StartWorker();
  // Ends a run in progress, disconnects both sessions, ends the worker.
  void Disconnect();
  // Ends the worker of the last connect; a script still executing is
  // aborted first. Used by Disconnect and on shutdown.
  void EndDebugThread();

  // ---- Execution control ----
  void AttachTarget(const std::string& script);
  void ContinueTarget(int32_t breakFlags);
  bool IsTargetRunning();
  // Shows the stop in its source, or the end of the run.
  void ShowStopLocation();
  // Run with a script: starts it when Idle. Without one, or in Running,
  // continues to the next breakpoint.
  void Run(TDebugSource* script);
  void StepOver();
  void StepIn();
  void Abort();
  // The 100 ms tick: in Finished, detaches and withdraws the breakpoints.
  void Tick();
  // True while a continue is out and the debug session is busy.
  bool ContinueInFlight() const { return continueInFlight_; }
  // True until the continue's call has returned on its helper thread; a
  // continue can still be finishing after its caller's wait was left.
  bool ContinueCallRunning() const { return continueCallRunning_.load(); }
  // True while the worker executes a script in the target session.
  bool TargetExecuting() const;
  // Lists the server's breakpoints (the text of show_breakpoints).
  std::string ShowBreakpoints();
  // Fetches one watch value in frame 0, as the get_value block renders it.
  std::string GetWatchValue(const std::string& name);

  // Hand-over from the worker: shows an error on this thread.
  void ReportError(const std::string& text);

 signals:
  // A line for the Errors list.
  void ErrorLine(const QString& text);
  // The status message panel; empty clears it.
  void StatusText(const QString& text);
  // Execution stands at StopLine of this source, whose line is marked and
  // whose watches are fresh.
  void Stopped(TDebugSource* source);
  // The run is over (or was aborted): no execution line is marked anywhere.
  void NotRunning();

 private:
  void WaitWhileState(uint8_t value, const QString& text);
  void WaitUntil(const std::function<bool()>& condition);
  // Waits until the worker of an earlier run is back waiting for a script.
  void WaitForWorkerIdle();
  // Ends the script the worker executes: aborts it the debugger's way when
  // the debug session is attached, else interrupts the statement.
  void StopTargetExecution(uint8_t stateBefore);
  void DetachFinishedRun();
  void AddError(const std::string& text);
  void LeaveRunning();
  struct LiveCall {
    bool ok = false;
    std::string error;
  };
  // Executes DebugQuery on a helper thread, serving the event loop meanwhile.
  LiveCall ExecuteDebugQueryLive();

  bool continueInFlight_ = false;
  std::atomic<bool> continueCallRunning_{false};
  bool abortRequested_ = false;
  bool shuttingDown_ = false;
};
