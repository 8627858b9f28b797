// Compile: sends the active unit editor's text back as CREATE OR REPLACE,
// recompiles the unit with debug information and shows the outcome in the
// Errors list, with the caret at the first error.

#include <QPlainTextEdit>
#include <QTabWidget>

#include "editor/sql_edit.h"
#include "workspace/main_window.h"
#include "workspace/sql_names.h"

void TForm1::actCompileExecute() {
  TSqlEdit* editor = ActiveEditor();
  if (!editor || editor->UnitName.isEmpty() || !DebugQuery || DebugSessionBusy()) return;
  meErrors->clear();
  PageControl1->setCurrentWidget(tsErrors);

  const std::string ownerText = SqlLiteralText(editor->UnitOwner);
  const std::string nameText = SqlLiteralText(editor->UnitName);
  const std::string types = editor->ObjectTypeList().toStdString();
  if (!RunDebugSql("CREATE OR REPLACE " + editor->toPlainText().toStdString())) {
    // The text was not accepted, so nothing of it was compiled: whatever the
    // stored unit's state, the reason is the outcome.
    editor->setFocus();
    return;
  }
  // The leading word names the kind: PACKAGE for a body too, which
  // recompiles the package as a whole.
  RunDebugSql("alter " + editor->LeadingWord().toStdString() + " " +
              SqlIdentifier(editor->UnitOwner) + "." + SqlIdentifier(editor->UnitName) +
              " compile debug");
  RunDebugSql("select status from all_objects a where owner='" + ownerText + "' and object_name='" +
              nameText + "' and object_type in " + types);
  // No row (the text now creates some other unit) counts as not valid.
  const std::string status = DebugQuery->Eof() ? std::string() : DebugQuery->GetString(0);
  DebugQuery->Close();
  if (status == "VALID") {
    meErrors->setPlainText(QStringLiteral("Successfully compiled"));
    return;
  }

  // Only the outcome stays: the lines failed statements added above go.
  std::string errors;
  if (!RunDebugSql("select line, position, text from all_errors where owner='" + ownerText +
                   "' and name='" + nameText + "' and type in " + types + " order by sequence")) {
    // Without the error rows the failures are all there is to show.
    editor->setFocus();
    return;
  }
  for (bool first = true; !DebugQuery->Eof() && !DebugQuery->FetchFailed(); first = false) {
    if (first) {
      const int32_t line = DebugQuery->GetInteger(0);
      editor->SelectFromColumn(line, DebugQuery->GetInteger(1));
      editor->ScrollToLine(line);
    }
    errors += DebugQuery->GetString(0) + ":" + DebugQuery->GetString(1) + " " +
              DebugQuery->GetString(2) + "\n";
    DebugQuery->Next();
  }
  if (DebugQuery->FetchFailed()) errors += DebugSession->LastError() + "\n";
  DebugQuery->Close();
  meErrors->setPlainText(QString::fromStdString(errors));
  editor->setFocus();
}
