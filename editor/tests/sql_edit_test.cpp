// The editor: its identity helpers, the four line colours as character
// formats, the caret and selection around painting, scrolling to a line and
// selecting from a column, and the watch list.

#include <QScrollBar>
#include <QTextBlock>
#include <QtTest>

#include "editor/line_operations.h"
#include "editor/sql_edit.h"

namespace {

const QColor kPurple(200, 20, 170);
const QColor kGrey(150, 150, 150);
const QColor kRed(255, 0, 0);
// What LineColour reports for the automatic background.
const QColor kAuto;
const QColor kMixed(Qt::magenta);

QColor ColourOf(const QTextCharFormat& format) {
  return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : kAuto;
}

// The background shared by every character of a 1-based line, its line
// break included (which carries the next block's character format);
// kMixed when they differ.
QColor LineColour(const TSqlEdit& editor, int line) {
  const QTextBlock block = editor.document()->findBlockByNumber(line - 1);
  QList<QColor> colours;
  for (auto it = block.begin(); !it.atEnd(); ++it) colours.append(ColourOf(it.fragment().charFormat()));
  if (block.next().isValid()) colours.append(ColourOf(block.next().charFormat()));
  if (colours.isEmpty()) return kAuto;
  for (const QColor& colour : colours)
    if (colour != colours.first()) return kMixed;
  return colours.first();
}

QString Lines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i) lines.append(QStringLiteral("line %1 := %1;").arg(i));
  return lines.join('\n');
}

int Top(const TSqlEdit& editor) { return editor.verticalScrollBar()->value(); }

}  // namespace

class SqlEditTest : public QObject {
  Q_OBJECT

 private slots:
  void objectTypeListFollowsTheNamespace_data() {
    QTest::addColumn<int>("nameSpace");
    QTest::addColumn<QString>("list");
    QTest::newRow("script") << 0 << "('')";
    QTest::newRow("spec or top level") << 1 << "('PROCEDURE','FUNCTION','PACKAGE')";
    QTest::newRow("body") << 2 << "('PACKAGE BODY')";
    QTest::newRow("trigger") << 3 << "('TRIGGER')";
    QTest::newRow("none") << 255 << "('NONE')";
  }
  void objectTypeListFollowsTheNamespace() {
    QFETCH(int, nameSpace);
    QFETCH(QString, list);
    TSqlEdit editor(nullptr, "HR", "X", nameSpace, {});
    QCOMPARE(editor.ObjectTypeList(), list);
  }

  void leadingWordEndsAtTheFirstSpace() {
    TSqlEdit editor(nullptr, "HR", "PAY", 2, {});
    editor.setPlainText("PACKAGE BODY PAY AS");
    QCOMPARE(editor.LeadingWord(), QStringLiteral("PACKAGE"));
    editor.setPlainText("PROCEDURE\nX");
    QCOMPARE(editor.LeadingWord(), QString());
    editor.setPlainText(" PROCEDURE X");
    QCOMPARE(editor.LeadingWord(), QString());
  }

  void identityIsKeptAndTheDestructorAnnouncesItself() {
    TSqlEdit* announced = nullptr;
    TSqlEdit* address = nullptr;
    {
      TSqlEdit editor(nullptr, "HR", "PAY", 2, "f.sql");
      QCOMPARE(editor.UnitOwner, QStringLiteral("HR"));
      QCOMPARE(editor.UnitName, QStringLiteral("PAY"));
      QCOMPARE(editor.Namespace, 2);
      QCOMPARE(editor.FileName, QStringLiteral("f.sql"));
      QCOMPARE(editor.CurrentLine, 0);
      QVERIFY(editor.Breakpoints.empty() && editor.Watches.Count() == 0 && !editor.RunningScript);
      QVERIFY(!editor.IsScript());
      editor.OnDestroying = [&announced](TSqlEdit* e) { announced = e; };
      address = &editor;
    }
    QCOMPARE(announced, address);
    QVERIFY(TSqlEdit(nullptr, {}, {}, 0, {}).IsScript());
    QVERIFY(!TSqlEdit(nullptr, {}, {}, 1, {}).IsScript());
  }

  // The colour follows the two marks through their transitions.
  void linesAreColouredByTheirTwoMarks() {
    TSqlEdit editor(nullptr, {}, {}, 0, {});
    editor.setPlainText("one\ntwo\nthree\nfour");
    QCOMPARE(LineColour(editor, 2), kAuto);  // never coloured

    editor.Breakpoints[2] = 1;
    editor.SetCurrentLine(2);
    QCOMPARE(LineColour(editor, 2), kPurple);
    editor.SetCurrentLine(2);  // again: repainted as current
    QCOMPARE(LineColour(editor, 2), kPurple);
    editor.SetCurrentLine(3);  // the mark moves on: the breakpoint stays red
    QCOMPARE(LineColour(editor, 2), kRed);
    QCOMPARE(LineColour(editor, 3), kGrey);

    editor.Breakpoints[3] = 7;  // a server number counts as a breakpoint
    editor.PaintLine(3, true);
    QCOMPARE(LineColour(editor, 3), kPurple);
    editor.Breakpoints[3] = 0;  // cleared while current: grey
    editor.PaintLine(3, true);
    QCOMPARE(LineColour(editor, 3), kGrey);
    editor.ClearCurrentLine();
    QCOMPARE(editor.CurrentLine, 0);
    QCOMPARE(LineColour(editor, 3), kAuto);
    editor.ClearCurrentLine();  // nothing marked: nothing happens
    QCOMPARE(LineColour(editor, 2), kRed);
    editor.PaintLine(1, false);  // never coloured, no marks: automatic
    QCOMPARE(LineColour(editor, 1), kAuto);

    // The last line is coloured up to the end of the text.
    editor.Breakpoints[4] = 1;
    editor.PaintLine(4, false);
    QCOMPARE(LineColour(editor, 4), kRed);
    QCOMPARE(LineColour(editor, 3), kAuto);

    // Out of range: ignored.
    editor.PaintLine(0, true);
    editor.PaintLine(-3, true);
    editor.PaintLine(99, true);
    QCOMPARE(LineColour(editor, 1), kAuto);
    QCOMPARE(editor.toPlainText(), QStringLiteral("one\ntwo\nthree\nfour"));
  }

  void coloursKeepTheOtherAttributesAndMoveWithTheText() {
    TSqlEdit editor(nullptr, {}, {}, 0, {});
    editor.setPlainText("alpha\nbeta\ngamma");
    QTextCursor bold(editor.document()->findBlockByNumber(1));
    bold.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 2);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(Qt::blue);
    bold.mergeCharFormat(format);

    editor.Breakpoints[2] = 1;
    editor.PaintLine(2, false);
    QCOMPARE(LineColour(editor, 2), kRed);
    editor.Breakpoints.erase(2);
    editor.PaintLine(2, false);
    QCOMPARE(LineColour(editor, 2), kAuto);
    const QTextCharFormat kept = editor.document()->findBlockByNumber(1).begin().fragment().charFormat();
    QCOMPARE(kept.fontWeight(), int(QFont::Bold));
    QCOMPARE(kept.foreground().color(), QColor(Qt::blue));

    // A line typed above a red line pushes the red down with its characters,
    // while the breakpoint stays keyed by its line number.
    editor.Breakpoints[2] = 1;
    editor.PaintLine(2, false);
    QTextCursor top(editor.document());
    top.insertText("new first line\n");
    QCOMPARE(LineColour(editor, 2), kAuto);
    QCOMPARE(LineColour(editor, 3), kRed);
    QVERIFY(editor.HasBreakpoint(2));
  }

  void selectionSurvivesPaintingAndTheCaretGoesToTheExecutionLine() {
    TSqlEdit editor(nullptr, {}, {}, 0, {});
    editor.setPlainText("begin\n  x := 1;\n  y := 2;\nend;");
    // A selection made backwards, from inside line 3 up into line 2.
    QTextCursor selection(editor.document());
    selection.setPosition(20);
    selection.setPosition(9, QTextCursor::KeepAnchor);
    editor.setTextCursor(selection);
    editor.Breakpoints[2] = 1;
    editor.Breakpoints[3] = 1;
    for (int line : {1, 2, 3, 4}) editor.PaintLine(line, false);
    QCOMPARE(editor.textCursor().anchor(), 20);
    QCOMPARE(editor.textCursor().position(), 9);
    editor.ClearCurrentLine();
    QCOMPARE(editor.textCursor().anchor(), 20);

    editor.SetCurrentLine(3);
    const int lineStart = editor.document()->findBlockByNumber(2).position();
    QCOMPARE(editor.textCursor().position(), lineStart);
    QVERIFY(!editor.textCursor().hasSelection());
    QCOMPARE(LineColour(editor, 3), kPurple);
  }

  void selectFromColumnRunsToTheNextLine() {
    TSqlEdit editor(nullptr, {}, {}, 0, {});
    editor.setPlainText("create x\n  is bad;\nend;");
    editor.SelectFromColumn(2, 3);
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("is bad;") + QChar::ParagraphSeparator);
    QCOMPARE(editor.textCursor().selectionStart(), 11);
    editor.SelectFromColumn(1, 1);  // the whole first line
    QCOMPARE(editor.textCursor().selectionStart(), 0);
    QCOMPARE(editor.textCursor().selectionEnd(), 9);
    editor.SelectFromColumn(3, 2);  // the last line: to the end of the text
    QCOMPARE(editor.textCursor().selectedText(), QStringLiteral("nd;"));
    editor.SelectFromColumn(3, 40);  // past the end: an empty selection at the end
    QCOMPARE(editor.textCursor().selectionStart(), editor.toPlainText().size());
    QVERIFY(!editor.textCursor().hasSelection());
  }

  void scrollToLineKeepsVisibleLinesAndPutsOthersTenBelowTheTop() {
    TSqlEdit editor(nullptr, {}, {}, 0, {});
    QFont font = editor.font();
    font.setPixelSize(13);
    editor.setFont(font);
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    editor.resize(400, 420);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setPlainText(Lines(300));
    const int visible = line_operations::VisibleLineCount(editor);
    QVERIFY2(visible > 12, qPrintable(QString::number(visible)));

    struct Case {
      const char* what;
      int top;
      int line;
      int expectedTop;
    };
    const Case cases[] = {
        {"first visible line", 0, 1, 0},
        {"exactly `visible` lines below the first", 0, visible + 1, 0},
        {"one further down", 0, visible + 2, visible + 1 - 10},
        {"inside the block further down", 100, 100 + visible / 2, 100},
        {"bottom of the block further down", 100, 101 + visible, 100},
        {"above the view", 100, 60, 49},
        {"just above the view", 100, 100, 89},
        {"line 11", 100, 11, 0},
        {"lines 1 to 10 go to the top", 100, 7, 0},
        {"line 1", 100, 1, 0},
        {"below 1: the top", 100, 0, 0},
    };
    for (const Case& c : cases) {
      editor.verticalScrollBar()->setValue(c.top);
      QCOMPARE(Top(editor), c.top);
      editor.ScrollToLine(c.line);
      QVERIFY2(Top(editor) == c.expectedTop,
               qPrintable(QStringLiteral("%1: top %2").arg(c.what).arg(Top(editor))));
    }

    // The execution line is brought into view by the same rule.
    editor.verticalScrollBar()->setValue(0);
    editor.SetCurrentLine(200);
    QCOMPARE(Top(editor), 189);
    QCOMPARE(line_operations::FirstVisibleLine(editor), 189);
    editor.SetCurrentLine(195);  // visible: no scroll
    QCOMPARE(Top(editor), 189);
  }

  void watchesAreAddedWithAnEmptyValueAndDeletedByIndex() {
    TSqlEdit editor(nullptr, {}, {}, 0, {});
    QCOMPARE(editor.AddWatch("x"), 0);
    QCOMPARE(editor.AddWatch("y"), 1);
    QCOMPARE(editor.AddWatch("x"), 2);  // duplicates are the caller's business
    QCOMPARE(editor.Watches.Count(), 3);
    QCOMPARE(editor.Watches.Entry(2), std::string("x="));
    editor.DeleteWatch(1);
    editor.DeleteWatch(5);   // no such row: ignored
    editor.DeleteWatch(-1);
    QCOMPARE(editor.Watches.Count(), 2);
    QCOMPARE(editor.Watches.Entry(0) + editor.Watches.Entry(1), std::string("x=x="));
  }
};

QTEST_MAIN(SqlEditTest)
#include "sql_edit_test.moc"
