// The script-file commands, closing an editor page and the orderly close.

#include <QAction>
#include <QFile>
#include <QTabWidget>

#include "editor/sql_edit.h"
#include "workspace/main_window.h"

void TForm1::actNewScriptExecute() {
  TSqlEdit* editor = OpenEditor({}, {}, TSqlEdit::kNamespaceCursor, {});
  editor->clear();
  editor->setFocus();
}

void TForm1::actOpenExecute() {
  const QString fileName = OpenDialog1(QString());
  if (fileName.isEmpty()) return;
  TSqlEdit* editor = OpenEditor({}, {}, TSqlEdit::kNamespaceCursor, fileName);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    // The new page stays, empty, as after any failed load.
    ShowFileError(fileName, file.errorString());
    return;
  }
  editor->setPlainText(QString::fromUtf8(file.readAll()));
  editor->setFocus();
}

void TForm1::actSaveExecute() {
  TSqlEdit* editor = ActiveEditor();
  if (!editor) return;
  const QString fileName = SaveDialog1(editor->FileName);
  if (fileName.isEmpty()) return;
  QFile file(fileName);
  const QByteArray text = editor->toPlainText().toUtf8();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(text) != text.size() || !file.flush()) {
    ShowFileError(fileName, file.errorString());
    return;
  }
  editor->FileName = fileName;
  PageControl->setTabText(PageControl->currentIndex(), fileName);
}

void TForm1::ShowFileError(const QString& fileName, const QString& reason) {
  ErrorBox(QStringLiteral("%1: %2").arg(fileName, reason));
}

void TForm1::actCloseTabExecute() {
  // No confirmation: the page and its editor go as they are.
  if (QWidget* page = PageControl->currentWidget()) delete page;
}

void TForm1::Exit1Click() { close(); }

void TForm1::FormCloseQuery() {
  if (!Debugger) return;
  if (Debugger->State == Running) actAbort->trigger();
  if (Debugger->State == Idle) actDisconnect->trigger();
}
