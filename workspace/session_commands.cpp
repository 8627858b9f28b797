// Connect and Disconnect: the logon, then the debugger prepares its two
// sessions; the schema list fills the tree's first level.

#include <QAction>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTreeWidget>

#include "logon/logon_form.h"
#include "workspace/main_window.h"

namespace {

constexpr int kImageSchemaNotExpanded = 8;
constexpr int kImageConnect = 0;

}  // namespace

void TForm1::btConnectClick() {
  // Connect serves the event loop (the logon dialog, status texts); the timer
  // re-enables Connect meanwhile, so a second one must not start inside.
  if (sessionCommandRunning_) return;
  QScopedValueRollback<bool> running(sessionCommandRunning_, true);

  actConnect->setEnabled(false);
  if (!Debugger->HasSessions()) {
    ErrorBox(QStringLiteral("Cannot connect: the database client library could not be loaded:\n%1")
                 .arg(IoaLoadError));
    return;
  }
  if (Debugger->State != Disconnected) return;

  if (!OraLogonForm->LogOn(*Debugger->TargetSession)) return;
  // The debug session logs on with the same credentials; a failure shows in
  // the errors of its later statements.
  Debugger->DebugSession->Connect(OraLogonForm->ConnectString().toStdString());
  StatusPanels[0]->setText(OraLogonForm->UserAtDatabase());
  SetStatusText(QStringLiteral("Connected"));
  Debugger->PrepareSessions(edTimeout->text().toStdString());
  FillUserList();
  Debugger->StartWorker();
  TreeView1->setFocus();
}

void TForm1::FillUserList() {
  TreeView1->clear();
  RunDebugSql(
      "select username from sys.all_users where exists (select 'x' from sys.all_objects where "
      "owner=username) or username = user order by username");
  while (!DebugQuery->Eof()) {
    auto* schema = new QTreeWidgetItem(TreeView1);
    schema->setText(0, QString::fromStdString(DebugQuery->GetString(0)));
    schema->setData(0, Qt::UserRole, kImageSchemaNotExpanded);
    schema->setIcon(0, ImageList1.value(kImageSchemaNotExpanded));
    // An empty child makes the schema expandable; it is replaced when the
    // schema is first expanded.
    auto* placeholder = new QTreeWidgetItem(schema);
    placeholder->setData(0, Qt::UserRole, kImageConnect);
    DebugQuery->Next();
  }
  DebugQuery->Close();
}

void TForm1::btDisconnectClick() {
  if (sessionCommandRunning_) return;
  QScopedValueRollback<bool> running(sessionCommandRunning_, true);
  if (!Debugger->HasSessions()) return;
  Debugger->Disconnect();
  TreeView1->clear();
  StatusPanels[0]->setText(QString());
  SetStatusText(QStringLiteral("Disconnected"));
}
