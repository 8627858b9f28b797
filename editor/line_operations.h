#pragma once
// The line and selection operations the editors are built from, over a plain
// text widget's document. Character positions are 0-based document positions
// (a line break counts as one character); line indexes are 0-based here, and
// callers that count lines from 1, as the server does, subtract one where
// they call in. None of them reports an error: out-of-range arguments clamp.
//
// Moving the selection through these functions never scrolls the view; only
// LineScroll and ScrollToLine do, so the scrolling rule stays in one place.

#include <QColor>
#include <QRect>
#include <optional>

class QPlainTextEdit;
class QTextDocument;

namespace line_operations {

// Position of the first character of a 0-based line; -1 for a line past the
// last one (or before the first).
int LineIndex(const QTextDocument& document, int line);
// The 0-based line that holds the start of the selection (the caret line).
int LineFromSelectionStart(const QPlainTextEdit& edit);
// The rectangle the text is laid out in, in pixels of the viewport.
QRect FormattingRect(const QPlainTextEdit& edit);
// The 0-based index of the topmost visible line.
int FirstVisibleLine(const QPlainTextEdit& edit);
// Scrolls by whole lines (negative: up), stopping at the top and the bottom.
void LineScroll(QPlainTextEdit& edit, int lines);

int SelStart(const QPlainTextEdit& edit);
int SelLength(const QPlainTextEdit& edit);
// Collapses the selection at the position.
void SetSelStart(QPlainTextEdit& edit, int start);
// Selects `length` characters from the selection start; an end of -1 runs to
// the end of the text.
void SetSelLength(QPlainTextEdit& edit, int length);

// Sets the background of the characters in [start, end) (end -1: to the end
// of the text) to a colour, or back to the automatic background when none is
// given. Every other attribute of the characters stays as it is.
void SetBackground(QTextDocument& document, int start, int end, std::optional<QColor> colour);

// The number of lines the view counts as visible: the formatting rectangle's
// height over 1.3 times the font's cell height (the factor stands for the
// line spacing), truncated.
int VisibleLineCount(const QPlainTextEdit& edit);
// Leaves the view alone when the 1-based line lies between the first visible
// line and `VisibleLineCount` lines below it, both included; otherwise
// scrolls so that the line stands 10 lines below the top of the view (or as
// near as the ends of the text allow).
void ScrollToLine(QPlainTextEdit& edit, int line);

}  // namespace line_operations
