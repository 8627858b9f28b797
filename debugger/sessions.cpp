// The two database sessions of the main window and the run operations
// through which every statement of the system goes. A failed statement adds
// the library's error text as a line to the Errors list and the caller goes
// on with whatever values the variables hold.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "debugger/debug_thread.h"
#include "editor/sql_edit.h"
#include "workspace/main_window.h"

void TForm1::CreateSessions() {
  std::string error;
  if (!LoadIoaLibrary(error)) {
    // The window stays usable for scripts; Connect explains why it can't.
    IoaLoadError = QString::fromStdString(error);
    QTimer::singleShot(0, this, [this] {
      ErrorBox(QStringLiteral("The database client library could not be loaded:\n%1")
                   .arg(IoaLoadError));
    });
    return;
  }
  TargetSession = std::make_unique<TOracleSession>();
  TargetQuery = std::make_unique<TOracleQuery>();
  TargetQuery->SetSession(TargetSession.get());
  DebugSession = std::make_unique<TOracleSession>();
  DebugQuery = std::make_unique<TOracleQuery>();
  DebugQuery->SetSession(DebugSession.get());
}

void TForm1::RunTargetSql(const std::string& sql) {
  TargetQuery->DeleteVariables();
  TargetQuery->SetSql(sql);
  if (!TargetQuery->Execute()) AddErrorLine(TargetSession->LastError());
}

bool TForm1::RunDebugSql(const std::string& sql) {
  DebugQuery->DeleteVariables();
  DebugQuery->SetSql(sql);
  if (DebugQuery->Execute()) return true;
  AddErrorLine(DebugSession->LastError());
  return false;
}

void TForm1::PrepareDebugBlock(const std::string& block,
                               std::initializer_list<BindDeclaration> variables) {
  if (DebugQuery->Sql() == block) return;
  DebugQuery->DeleteVariables();
  DebugQuery->SetSql(block);
  for (const BindDeclaration& variable : variables)
    DebugQuery->DeclareVariable(variable.name, variable.type);
}

std::string TForm1::RunDebugSqlForResult(const std::string& sql) {
  PrepareDebugBlock(sql, {{"result", kIoaText}});
  if (!DebugQuery->Execute()) AddErrorLine(DebugSession->LastError());
  return OraValueToText(DebugQuery->GetVariable("result"));
}

void TForm1::PumpEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void TForm1::WaitWhileState(uint8_t value, const QString& text) {
  SetStatusText(text);
  while (State == value) PumpEvents(100);
  SetStatusText(QString());
}

void TForm1::AttachTarget(const std::string& script) {
  for (TSqlEdit* editor : Editors) editor->ClearCurrentLine();
  TargetQuery->SetSql(script);
  State = Starting;
  WaitWhileState(Starting, QStringLiteral("waiting for target SQL execution ..."));
  // Gives the target time to reach its first line under the debugger.
  QThread::msleep(1000);
  static const std::string kAttachBlock =
      "declare  runinfo dbms_debug.runtime_info;begin  "
      "dbms_debug.attach_session(:session);  :result := dbms_debug.synchronize(runinfo, 0);"
      "end;\r\n";
  PrepareDebugBlock(kAttachBlock, {{"session", kIoaText}, {"result", kIoaInteger}});
  if (State != Running) return;
  DebugQuery->SetVariable("session", DebugSessionId);
  DebugSessionAttached = DebugQuery->Execute();
  if (!DebugSessionAttached) AddErrorLine(DebugSession->LastError());
}

void TForm1::ContinueTarget(int32_t breakFlags) {
  static const std::string kContinueBlock =
      "declare rt_info dbms_debug.runtime_info;begin  :RESULT := dbms_debug.continue(rt_info, "
      ":BREAKFLAGS,     dbms_debug.info_getlineinfo   +     dbms_debug.info_getbreakpoint +     "
      "dbms_debug.info_getstackdepth +     dbms_debug.info_getoerinfo\t);\t:OWNER := "
      "rt_info.program.owner;\t:PROGRAM := rt_info.program.name;\t:NAMESPACE := "
      "rt_info.program.namespace;\t:LINE := rt_info.line#;end;\r\n";
  PrepareDebugBlock(kContinueBlock, {{"result", kIoaInteger},
                                     {"breakflags", kIoaInteger},
                                     {"owner", kIoaText},
                                     {"program", kIoaText},
                                     {"namespace", kIoaInteger},
                                     {"line", kIoaInteger}});
  DebugQuery->SetVariable("breakflags", breakFlags);
  if (!DebugQuery->Execute()) AddErrorLine(DebugSession->LastError());
  StopProgram = OraValueToText(DebugQuery->GetVariable("program"));
  StopOwner = OraValueToText(DebugQuery->GetVariable("owner"));
  StopNamespace = OraValueToInteger(DebugQuery->GetVariable("namespace"));
  StopLine = OraValueToInteger(DebugQuery->GetVariable("line"));
}
