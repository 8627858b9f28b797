// The window's side of debugging: the commands hand over to TDebugger, and
// what it reports (stops, the end of a run) is shown in the editors and the
// Variables list. The watch commands, Ctrl+C in the Variables list and the
// refresh on a page change live here too.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>

#include "editor/sql_edit.h"
#include "workspace/enter_value_form.h"
#include "workspace/main_window.h"

std::vector<TDebugSource*> TForm1::Sources() const { return {Editors.begin(), Editors.end()}; }

TDebugSource* TForm1::FindSource(const std::string& owner, const std::string& name, int32_t nameSpace) {
  return FindEditor(QString::fromStdString(owner), QString::fromStdString(name), nameSpace);
}

TDebugSource* TForm1::OpenSource(const std::string& owner, const std::string& name, int32_t nameSpace) {
  return OpenEditor(QString::fromStdString(owner), QString::fromStdString(name), nameSpace, QString());
}

void TForm1::ShowStop(TDebugSource* source) {
  auto* editor = dynamic_cast<TSqlEdit*>(source);
  if (!editor) return;
  FillVars(editor);
  // At a stop the user looks for the values: the Variables page comes to
  // the front when the stopped editor watches any.
  if (editor->Watches.Count() > 0) PageControl1->setCurrentWidget(TabSheet2);
  editor->setFocus();
}

void TForm1::FillVars(TSqlEdit* editor) {
  vars->clear();
  if (!editor) return;
  for (const TDebugSource::WatchRow& watch : editor->WatchRows) {
    auto* row = new QTreeWidgetItem(vars);
    row->setText(0, QString::fromStdString(watch.name));
    row->setText(1, QString::fromStdString(watch.value));
  }
}

void TForm1::RefreshWatches(TSqlEdit* editor) {
  if (!editor) {
    vars->clear();
    return;
  }
  if (Debugger && !Debugger->ContinueInFlight()) {
    editor->RefreshWatches();
  } else {
    // While the program runs the debug session is busy: the rows show the
    // watches with the values of the last stop until the next one.
    editor->WatchRows.clear();
    for (int i = 0; i < editor->Watches.Count(); ++i) {
      const std::string name = editor->Watches.Name(i);
      editor->WatchRows.push_back({name, editor->Watches.Value(name)});
    }
  }
  FillVars(editor);
}

bool TForm1::DebugSessionBusy() {
  if (!Debugger || !Debugger->ContinueInFlight()) return false;
  SetStatusText(QStringLiteral("The program is running: wait for its next stop, or abort it."));
  return true;
}

void TForm1::btRunClick() {
  if (Debugger->State == Idle) {
    if (Debugger->ContinueInFlight()) return;
    ScriptPageIndex = PageControl->currentIndex();
    TSqlEdit* editor = EditorAt(ScriptPageIndex);
    // Only a script runs; a stored unit's page, or none, does nothing.
    if (!editor || editor->Namespace != TSqlEdit::kNamespaceCursor) return;
    Debugger->Run(editor);
    return;
  }
  Debugger->Run(nullptr);
}

void TForm1::btStepOverClick() { Debugger->StepOver(); }

void TForm1::btStepInClick() { Debugger->StepIn(); }

void TForm1::actAbortExecute() { Debugger->Abort(); }

void TForm1::actToggleBreakpointExecute() {
  TSqlEdit* editor = ActiveEditor();
  if (!editor) return;
  // The line holding the start of the selection.
  const int line = editor->document()->findBlock(editor->textCursor().selectionStart()).blockNumber() + 1;
  if (line > 0) editor->ToggleBreakpoint(line);
}

void TForm1::mnShowBreakpointsClick() {
  meBreakpoints->setPlainText(QString::fromStdString(Debugger->ShowBreakpoints()));
}

void TForm1::btAddVarClick() {
  TSqlEdit* editor = ActiveEditor();
  // A watch belongs to an editor: with none open there is nothing to add to.
  if (!editor) return;
  QString name;
  if (!AskValue(QStringLiteral("Add New watch variable"), QStringLiteral("Variable"), name)) return;
  editor->AddWatch(name.toStdString());
  RefreshWatches(editor);
}

void TForm1::btDelVarClick() {
  TSqlEdit* editor = ActiveEditor();
  QTreeWidgetItem* row = vars->currentItem();
  if (!editor || !row || !row->isSelected()) return;
  editor->DeleteWatch(vars->indexOfTopLevelItem(row));
  RefreshWatches(editor);
}

bool TForm1::varsKeyDown(QKeyEvent* event) {
  if (event->key() != Qt::Key_C || !(event->modifiers() & Qt::ControlModifier)) return false;
  QTreeWidgetItem* row = vars->currentItem();
  if (row && row->isSelected()) {
    edCopy->setText(row->text(1));
    edCopy->selectAll();
    QApplication::clipboard()->setText(edCopy->selectedText());
  }
  return true;
}

void TForm1::PageControlChange() { RefreshWatches(ActiveEditor()); }
