#include "editor/sql_edit.h"

#include <optional>

#include "editor/line_operations.h"

namespace lo = line_operations;

namespace {

const QColor kBreakpointAndCurrent(200, 20, 170);
const QColor kCurrent(150, 150, 150);
const QColor kBreakpoint(255, 0, 0);

}  // namespace

TSqlEdit::TSqlEdit(QWidget* page, const QString& unitOwner, const QString& unitName,
                   int32_t nameSpace, const QString& fileName)
    : QPlainTextEdit(page), TDebugSource(unitOwner, unitName, nameSpace), FileName(fileName) {}

std::string TSqlEdit::SourceText() const { return toPlainText().toStdString(); }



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

bool TSqlEdit::HasBreakpoint(int32_t line) const {
  const auto found = Breakpoints.find(line);
  return found != Breakpoints.end() && found->second != 0;
}

void TSqlEdit::PaintLine(int32_t line, bool isCurrent) {
  if (line < 1) return;
  QTextDocument& text = *document();
  const int start = lo::LineIndex(text, line - 1);
  if (start < 0) return;
  // The whole line with its line break; the last line runs to the end.
  const int end = lo::LineIndex(text, line);

  const bool breakpoint = HasBreakpoint(line);
  std::optional<QColor> colour;
  if (isCurrent && breakpoint)
    colour = kBreakpointAndCurrent;
  else if (isCurrent)
    colour = kCurrent;
  else if (breakpoint)
    colour = kBreakpoint;
  // The format is set on the document directly, so the user's selection is
  // never touched, except for the caret going to the execution line.
  lo::SetBackground(text, start, end, colour);
  if (isCurrent) lo::SetSelStart(*this, start);
}

void TSqlEdit::SetCurrentLine(int32_t line) {
  PaintLine(CurrentLine, false);
  CurrentLine = line;
  PaintLine(line, true);
  ScrollToLine(line);
}

void TSqlEdit::ClearCurrentLine() {
  if (CurrentLine == 0) return;
  PaintLine(CurrentLine, false);
  CurrentLine = 0;
}

void TSqlEdit::ScrollToLine(int32_t line) { lo::ScrollToLine(*this, line); }

void TSqlEdit::SelectFromColumn(int32_t line, int32_t column) {
  const int start = lo::LineIndex(*document(), line - 1);
  const int next = lo::LineIndex(*document(), line);
  lo::SetSelStart(*this, start + column - 1);
  const int selected = lo::SelStart(*this);
  lo::SetSelLength(*this, next - selected);
}

