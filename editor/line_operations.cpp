#include "editor/line_operations.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace line_operations {

namespace {

// The last position a cursor can take: the end of the text.
int EndOfText(const QTextDocument& document) { return document.characterCount() - 1; }

int Clamp(const QTextDocument& document, int position) {
  return std::clamp(position, 0, EndOfText(document));
}

// Puts the widget's cursor on [anchor, position] without the view following
// it: setting a cursor on the widget scrolls it into view otherwise.
void PlaceCursor(QPlainTextEdit& edit, int anchor, int position) {
  QScrollBar* vertical = edit.verticalScrollBar();
  QScrollBar* horizontal = edit.horizontalScrollBar();
  const int top = vertical->value();
  const int left = horizontal->value();
  QTextCursor cursor(edit.document());
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  edit.setTextCursor(cursor);
  vertical->setValue(top);
  horizontal->setValue(left);
}

struct Piece {
  int start;
  int end;
  QTextCharFormat format;
};

// Selects [start, end) on a cursor of its own and gives it `format`.
void SetPieceFormat(QTextDocument& document, const Piece& piece) {
  QTextCursor cursor(&document);
  cursor.setPosition(piece.start);
  cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
  cursor.setCharFormat(piece.format);
}

// A background can't be removed by merging formats, so each run of equally
// formatted characters gets its own format back without the background.
void ClearBackground(QTextDocument& document, int start, int end) {
  std::vector<Piece> pieces;
  for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
       block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const int from = std::max(start, fragment.position());
      const int to = std::min(end, fragment.position() + fragment.length());
      QTextCharFormat format = fragment.charFormat();
      if (from >= to || !format.hasProperty(QTextFormat::BackgroundBrush)) continue;
      format.clearBackground();
      pieces.push_back({from, to, format});
    }
    // The line break ending this block carries the next block's character
    // format: that is the format typed text takes on an emptied line.
    const int lineBreak = block.position() + block.length() - 1;
    const QTextBlock next = block.next();
    if (next.isValid() && lineBreak >= start && lineBreak < end &&
        next.charFormat().hasProperty(QTextFormat::BackgroundBrush)) {
      QTextCharFormat format = next.charFormat();
      format.clearBackground();
      pieces.push_back({lineBreak, lineBreak + 1, format});
    }
  }
  for (const Piece& piece : pieces) SetPieceFormat(document, piece);
}

}  // namespace

int LineIndex(const QTextDocument& document, int line) {
  const QTextBlock block = document.findBlockByNumber(line);
  return line >= 0 && block.isValid() ? block.position() : -1;
}

int LineFromSelectionStart(const QPlainTextEdit& edit) {
  return edit.document()->findBlock(SelStart(edit)).blockNumber();
}

QRect FormattingRect(const QPlainTextEdit& edit) {
  const int margin = static_cast<int>(edit.document()->documentMargin());
  return edit.viewport()->rect().adjusted(margin, margin, -margin, -margin);
}

int FirstVisibleLine(const QPlainTextEdit& edit) {
  // The view scrolls by lines: the scroll bar's value is the top line.
  return edit.verticalScrollBar()->value();
}

void LineScroll(QPlainTextEdit& edit, int lines) {
  QScrollBar* vertical = edit.verticalScrollBar();
  vertical->setValue(std::clamp(vertical->value() + lines, vertical->minimum(), vertical->maximum()));
}

int SelStart(const QPlainTextEdit& edit) { return edit.textCursor().selectionStart(); }

int SelLength(const QPlainTextEdit& edit) {
  const QTextCursor cursor = edit.textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void SetSelStart(QPlainTextEdit& edit, int start) {
  const int position = Clamp(*edit.document(), start);
  PlaceCursor(edit, position, position);
}

void SetSelLength(QPlainTextEdit& edit, int length) {
  const QTextDocument& document = *edit.document();
  const int start = SelStart(edit);
  const int end = start + length == -1 ? EndOfText(document) : Clamp(document, start + length);
  PlaceCursor(edit, start, end);
}

void SetBackground(QTextDocument& document, int start, int end, std::optional<QColor> colour) {
  start = Clamp(document, start);
  end = end == -1 ? EndOfText(document) : Clamp(document, end);
  if (start >= end) return;
  if (!colour) {
    ClearBackground(document, start, end);
    return;
  }
  QTextCursor cursor(&document);
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  QTextCharFormat background;
  background.setBackground(*colour);
  cursor.mergeCharFormat(background);
}

int VisibleLineCount(const QPlainTextEdit& edit) {
  const int cellHeight = QFontMetrics(edit.font()).height();
  if (cellHeight <= 0) return 0;
  return static_cast<int>(FormattingRect(edit).height() / (cellHeight * 1.3));
}

void ScrollToLine(QPlainTextEdit& edit, int line) {
  const int visible = VisibleLineCount(edit);
  const int first = FirstVisibleLine(edit);
  if (first <= line - 1 && line - 1 <= first + visible) return;
  LineScroll(edit, line - 1 - first - 10);
}

}  // namespace line_operations
