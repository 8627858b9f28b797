// The open editors: one page of PageControl each, in page order in Editors.

#include <QFontDatabase>
#include <QLabel>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "editor/sql_edit.h"
#include "workspace/main_window.h"

TSqlEdit* TForm1::EditorAt(int index) const {
  if (index < 0 || index >= static_cast<int>(Editors.size())) return nullptr;
  return Editors[static_cast<size_t>(index)];
}

TSqlEdit* TForm1::ActiveEditor() const { return EditorAt(PageControl->currentIndex()); }

TSqlEdit* TForm1::OpenEditor(const QString& owner, const QString& name, int32_t nameSpace,
                             const QString& caption) {
  auto* page = new QWidget;
  const QString pageCaption = caption.isEmpty() ? owner + QLatin1Char('.') + name : caption;
  auto* editor = new TSqlEdit(page, owner, name, nameSpace, caption);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(editor);

  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(13);
  editor->setFont(font);
  editor->setLineWrapMode(QPlainTextEdit::NoWrap);
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  editor->OnDestroying = [this](TSqlEdit* gone) { RemoveEditor(gone); };
  editor->Debugger = Debugger;
  connect(editor, &QPlainTextEdit::cursorPositionChanged, this,
          [this, editor] { ShowCaretPosition(editor); });

  Editors.push_back(editor);
  PageControl->setCurrentIndex(PageControl->addTab(page, pageCaption));
  return editor;
}

void TForm1::RemoveEditor(TSqlEdit* editor) {
  const auto it = std::find(Editors.begin(), Editors.end(), editor);
  if (it != Editors.end()) Editors.erase(it);
}

void TForm1::ShowCaretPosition(TSqlEdit* editor) {
  if (!editor) return;
  const QTextCursor cursor = editor->textCursor();
  const int start = cursor.selectionStart();
  const QTextBlock block = editor->document()->findBlock(start);
  const int line = block.blockNumber() + 1;
  const int column = start - block.position() + 1;
  StatusPanels[1]->setText(QStringLiteral("%1 : %2").arg(line).arg(column));
}
