// The open editors: one page of PageControl each, in page order in Editors,
// and loading a stored unit's source into a new page.

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/line_operations.h"
#include "editor/sql_edit.h"
#include "workspace/main_window.h"
#include "workspace/sql_names.h"

namespace {

// The system's fixed-width font at a 13-pixel character cell, the line
// spacing included: the largest pixel size whose cell is no taller.
QFont EditorFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  int size = 13;
  font.setPixelSize(size);
  while (size > 6 && QFontMetrics(font).height() > 13) font.setPixelSize(--size);
  return font;
}

}  // namespace

TSqlEdit* TForm1::EditorAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Editors.size())) return nullptr;
  return Editors[static_cast<size_t>(index)];
}

TSqlEdit* TForm1::ActiveEditor() const { return EditorAt(PageControl->currentIndex()); }

TSqlEdit* TForm1::FindEditor(const QString& owner, const QString& name, int32_t nameSpace) {
  if (owner.isEmpty() && nameSpace == TSqlEdit::kNamespaceCursor) {
    // Execution stands in the user's script: its page is the one Run
    // started from. Script editors are never matched by identity.
    TSqlEdit* script = EditorAt(ScriptPageIndex);
    if (script) PageControl->setCurrentIndex(ScriptPageIndex);
    return script;
  }
  for (size_t i = 0; i < Editors.size(); ++i) {
    const TSqlEdit* editor = Editors[i];
    if (editor->UnitOwner == owner && editor->UnitName == name && editor->Namespace == nameSpace) {
      PageControl->setCurrentIndex(static_cast<int>(i));
      return Editors[i];
    }
  }
  return nullptr;
}

TSqlEdit* TForm1::OpenEditor(const QString& owner, const QString& name, int32_t nameSpace,
                             const QString& caption) {
  auto* page = new QWidget;
  const QString pageCaption = caption.isEmpty() ? owner + QLatin1Char('.') + name : caption;
  auto* editor = new TSqlEdit(page, owner, name, nameSpace, caption);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor);

  editor->setFont(EditorFont());
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editor->OnDestroying = [this](TSqlEdit* gone) { RemoveEditor(gone); };
  editor->Debugger = Debugger;
  connect(editor, &QPlainTextEdit::cursorPositionChanged, this,
          [this, editor] { ShowCaretPosition(editor); });
  connect(editor, &QPlainTextEdit::selectionChanged, this,
          [this, editor] { ShowCaretPosition(editor); });

  // In the list before its page shows, so that page i holds Editors[i] at
  // every page change.
  Editors.push_back(editor);
  PageControl->setCurrentIndex(PageControl->addTab(page, pageCaption));

  if (name.isEmpty() || !DebugQuery) return editor;
  RunDebugSql("select rownum line, text from all_source where name = '" + SqlLiteralText(name) +
              "' and owner = '" + SqlLiteralText(owner) + "' and type in " +
              editor->ObjectTypeList().toStdString() + " order by line");
  // Each row's text brings its own line break; nothing goes between rows.
  std::string source;
  while (!DebugQuery->Eof() && !DebugQuery->FetchFailed()) {
    source += DebugQuery->GetString(1);
    DebugQuery->Next();
  }
  if (DebugQuery->FetchFailed()) AddErrorLine(DebugSession->LastError());
  DebugQuery->Close();
  editor->setPlainText(QString::fromStdString(source));
  return editor;
}

void TForm1::RemoveEditor(TSqlEdit* editor) {
  const auto it = std::find(Editors.begin(), Editors.end(), editor);
  if (it != Editors.end()) Editors.erase(it);
}

void TForm1::ShowCaretPosition(TSqlEdit* editor) {
  if (!editor) return;
  namespace lo = line_operations;
  const int line = lo::LineFromSelectionStart(*editor);
  const int column = lo::SelStart(*editor) - lo::LineIndex(*editor->document(), line) + 1;
  StatusPanels[1]->setText(QStringLiteral("%1 : %2").arg(line + 1).arg(column));
}
