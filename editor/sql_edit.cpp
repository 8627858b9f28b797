#include "editor/sql_edit.h"

#include <QTextBlock>
#include <QTextCursor>

TSqlEdit::TSqlEdit(QWidget* page, const QString& unitOwner, const QString& unitName,
                   int32_t nameSpace, const QString& fileName)
    : QPlainTextEdit(page), TDebugSource(unitOwner, unitName, nameSpace), FileName(fileName) {}

std::string TSqlEdit::SourceText() const { return toPlainText().toStdString(); }

void TSqlEdit::SetCurrentLine(int32_t line) {
  ClearCurrentLine();
  if (line < 1) return;
  CurrentLine = line;
  PaintLine(line, true);
  ensureCursorVisible();
}

TSqlEdit::~TSqlEdit() {
  if (OnDestroying) OnDestroying(this);
}

QString TSqlEdit::ObjectTypeList() const {
  switch (Namespace) {
    case kNamespaceCursor:
      return QStringLiteral("('')");
    case kNamespacePkgSpecOrToplevel:
      return QStringLiteral("('PROCEDURE','FUNCTION','PACKAGE')");
    case kNamespacePkgBody:
      return QStringLiteral("('PACKAGE BODY')");
    case kNamespaceTrigger:
      return QStringLiteral("('TRIGGER')");
    default:
      return QStringLiteral("('NONE')");
  }
}

QString TSqlEdit::LeadingWord() const {
  const QString text = toPlainText();
  const qsizetype space = text.indexOf(QLatin1Char(' '));
  return space < 0 ? QString() : text.left(space);
}

void TSqlEdit::PaintLine(int32_t line, bool isCurrent) {
  if (line < 1) return;
  const QTextBlock block = document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  const auto found = Breakpoints.find(line);
  const bool hasBreakpoint = found != Breakpoints.end() && found->second != 0;

  // The whole line, as the character formats carry the colour.
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  if (isCurrent || hasBreakpoint) {
    QTextCharFormat format;
    format.setBackground(isCurrent && hasBreakpoint ? QColor(200, 20, 170)
                         : isCurrent                ? QColor(150, 150, 150)
                                                    : QColor(255, 0, 0));
    cursor.mergeCharFormat(format);
  } else {
    // Drops only the background, keeping every other attribute.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      QTextCursor piece(document());
      piece.setPosition(fragment.position());
      piece.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
      QTextCharFormat plain = fragment.charFormat();
      plain.clearBackground();
      piece.setCharFormat(plain);
    }
  }
  if (isCurrent) setTextCursor(QTextCursor(block));
}

void TSqlEdit::ClearCurrentLine() {
  if (CurrentLine == 0) return;
  PaintLine(CurrentLine, false);
  CurrentLine = 0;
}
