// Debugging in the window against the real engine: a script calls a package
// procedure with a breakpoint in the body; Run stops there with the body's
// page in front and its line purple, the watches show their values at each
// stop, Step Over and Step In follow the engine's lines, Run goes on to the
// next breakpoint, Abort ends the run, and the next timer tick detaches and
// leaves the breakpoints pending and red.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QtTest>

#include "editor/line_operations.h"
#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

using velloro_test::PreparedDatabase;
using velloro_test::TestWindow;

namespace {

const QColor kPurple(200, 20, 170);
const QColor kGrey(150, 150, 150);
const QColor kRed(255, 0, 0);
const QColor kAuto;

// The background of a 1-based line's first character.
QColor LineColour(const TSqlEdit& editor, int line) {
  const QTextBlock block = editor.document()->findBlockByNumber(line - 1);
  const QTextCharFormat format = block.begin().fragment().charFormat();
  return format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : kAuto;
}

// Lines of the package body below.
constexpr int kStepLine = 6;     // g_total := g_total + step;
constexpr int kPlusOneLine = 7;  // g_total := g_total + 1;

const std::string kSpec =
    "create or replace package bob.counter is\n"
    "  procedure bump(n in number);\n"
    "end;";
const QString kScript = QStringLiteral("begin\n  bob.counter.bump(5);\n  bob.counter.bump(7);\nend;");

QStringList Rows(const QTreeWidget* vars) {
  QStringList rows;
  for (int i = 0; i < vars->topLevelItemCount(); ++i)
    rows << vars->topLevelItem(i)->text(0) + "|" + vars->topLevelItem(i)->text(1);
  return rows;
}

}  // namespace

class DebuggingTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PreparedDatabase> database_;

  // A window connected as bob, with a script page holding the script.
  struct Session {
    TestWindow window;
    TForm1& form = window.form;
    TSqlEdit* script = nullptr;
    QStringList answers;  // what the value prompt answers, in turn
    explicit Session(const PreparedDatabase& database) {
      form.AskValue = [this](const QString&, const QString&, QString& value) {
        if (answers.isEmpty()) return false;
        value = answers.takeFirst();
        return true;
      };
      window.Connect(database.Path(), "bob", "builder");
      form.actNewScriptExecute();
      script = form.ActiveEditor();
      script->setPlainText(kScript);
    }
    // Puts the caret on a 1-based line of the active editor and toggles.
    void Toggle(int line) {
      TSqlEdit* editor = form.ActiveEditor();
      QTextCursor cursor(editor->document()->findBlockByNumber(line - 1));
      editor->setTextCursor(cursor);
      form.actToggleBreakpoint->trigger();
    }
    void AddWatch(const QString& name) {
      answers << name;
      form.actAddVar->trigger();
    }
    QString Status() const { return form.StatusPanels[2]->text(); }
    void ShowPage(TSqlEdit* editor) {
      for (int i = 0; i < form.PageControl->count(); ++i)
        if (form.EditorAt(i) == editor) form.PageControl->setCurrentIndex(i);
    }
  };

 private slots:
  void initTestCase() {
    database_ = std::make_unique<PreparedDatabase>(std::initializer_list<std::string>{
        "create user bob identified by builder", "grant connect, resource to bob",
        "grant debug connect session to bob", "alter session set plsql_debug=true", kSpec,
        // The body as compiled: declarations then statements.
        "create or replace package body bob.counter is\n"
        "  g_total number := 0;\n"
        "  procedure bump(n in number) is\n"
        "    step number := n * 2;\n"
        "    nothing varchar2(10);\n"
        "  begin g_total := g_total + step;\n"
        "    g_total := g_total + 1;\n"
        "  end;\n"
        "end;"});
    QVERIFY2(database_->Failure().empty(), database_->Failure().c_str());
  }

  void aWholeRunThroughAPackageBody() {
    Session s(*database_);
    TForm1& form = s.form;
    QVERIFY2(form.meErrors->toPlainText().isEmpty(), qPrintable(form.meErrors->toPlainText()));

    TSqlEdit* body = form.OpenEditor("BOB", "COUNTER", TSqlEdit::kNamespacePkgBody, {});
    s.Toggle(kStepLine);
    QCOMPARE(body->BreakpointAt(kStepLine), 1);
    QCOMPARE(LineColour(*body, kStepLine), kRed);
    s.AddWatch("step");
    s.AddWatch("STEP");  // another case of the same name shows the same value
    s.AddWatch("nothing");
    s.AddWatch("missing");
    QCOMPARE(form.vars->topLevelItemCount(), 4);

    s.ShowPage(s.script);
    form.actRun->trigger();
    QCOMPARE(form.Debugger->State.load(), uint8_t(Running));
    QCOMPARE(form.ActiveEditor(), body);
    QCOMPARE(body->CurrentLine, kStepLine);
    QCOMPARE(LineColour(*body, kStepLine), kPurple);
    QVERIFY(s.script->RunningScript);
    const QStringList rows = Rows(form.vars);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].toLower(), QStringLiteral("step|10"));
    QCOMPARE(rows[1], QStringLiteral("STEP|10"));
    QCOMPARE(rows[2], QStringLiteral("nothing|nothing = null"));
    QCOMPARE(rows[3], QStringLiteral("missing|print_var: variable missing does not exist in in frame 0"));

    form.actStepOver->trigger();
    QCOMPARE(body->CurrentLine, kPlusOneLine);
    QCOMPARE(LineColour(*body, kStepLine), kRed);
    QCOMPARE(LineColour(*body, kPlusOneLine), kGrey);

    // A toggle on the execution line during the run goes to the server at
    // once: purple with a number from the server, grey again when cleared.
    s.Toggle(kPlusOneLine);
    QVERIFY(body->BreakpointAt(kPlusOneLine) > 0);
    QCOMPARE(LineColour(*body, kPlusOneLine), kPurple);
    form.mnShowBreakpointsClick();
    const int listed = form.meBreakpoints->toPlainText().split('\n', Qt::SkipEmptyParts).size();
    s.Toggle(kPlusOneLine);
    QCOMPARE(body->BreakpointAt(kPlusOneLine), 0);
    QCOMPARE(LineColour(*body, kPlusOneLine), kGrey);
    form.mnShowBreakpointsClick();
    QCOMPARE(form.meBreakpoints->toPlainText().split('\n', Qt::SkipEmptyParts).size(), listed - 1);

    // Run goes on to the breakpoint in the second call.
    form.actRun->trigger();
    QCOMPARE(body->CurrentLine, kStepLine);
    QCOMPARE(form.vars->topLevelItem(0)->text(1), QStringLiteral("14"));
    QCOMPARE(form.PageControl->count(), 2);  // the body's page was reused

    // Ctrl+C copies the selected row's value.
    form.vars->setCurrentItem(form.vars->topLevelItem(0));
    QTest::keyClick(form.vars, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("14"));

    form.actAbort->trigger();
    QCOMPARE(s.Status(), QStringLiteral("Not running"));
    QCOMPARE(body->CurrentLine, 0);
    QCOMPARE(LineColour(*body, kStepLine), kRed);
    // Within a tick of the worker's return: detached, breakpoints pending.
    QTRY_VERIFY(!form.Debugger->TargetExecuting());
    QTRY_COMPARE(form.Debugger->State.load(), uint8_t(Idle));
    QTRY_VERIFY(!s.script->RunningScript);
    QCOMPARE(body->BreakpointAt(kStepLine), 1);
    QVERIFY(!form.Debugger->DebugSessionAttached);
    QCOMPARE(LineColour(*body, kStepLine), kRed);
  }

  void stepInFromAStopInTheScriptOpensTheBody() {
    Session s(*database_);
    TForm1& form = s.form;
    s.Toggle(2);
    form.actRun->trigger();
    QCOMPARE(form.ActiveEditor(), s.script);
    QCOMPARE(s.script->CurrentLine, 2);
    QCOMPARE(LineColour(*s.script, 2), kPurple);

    form.actStepIn->trigger();
    TSqlEdit* body = form.ActiveEditor();
    QVERIFY(body != s.script);
    QCOMPARE(body->UnitName, QStringLiteral("COUNTER"));
    QCOMPARE(body->Namespace, TSqlEdit::kNamespacePkgBody);
    QCOMPARE(form.PageControl->tabText(form.PageControl->currentIndex()), QStringLiteral("BOB.COUNTER"));
    QVERIFY(body->toPlainText().contains("g_total := g_total + 1;"));
    QCOMPARE(body->CurrentLine, form.Debugger->StopLine);

    // Stepping over the rest of bump comes back to the script's page.
    for (int i = 0; i < 10 && form.ActiveEditor() == body && form.Debugger->State == Running; ++i)
      form.actStepOver->trigger();
    QCOMPARE(form.ActiveEditor(), s.script);
    QCOMPARE(s.script->CurrentLine, 3);
    form.actRun->trigger();
    QCOMPARE(s.Status(), QStringLiteral("Not running"));
    QTRY_COMPARE(form.Debugger->State.load(), uint8_t(Idle));
    QTRY_COMPARE(s.script->BreakpointAt(2), 1);
  }

  void breakpointsOfAScriptThatIsNotRunningStayLocal() {
    Session s(*database_);
    TForm1& form = s.form;
    s.Toggle(3);
    form.actNewScriptExecute();  // a second script with a pending breakpoint
    TSqlEdit* other = form.ActiveEditor();
    other->setPlainText("begin\n  null;\nend;");
    s.Toggle(2);
    s.ShowPage(s.script);
    form.actRun->trigger();
    QCOMPARE(s.script->CurrentLine, 3);
    QCOMPARE(other->BreakpointAt(2), 1);  // never sent
    // During the run, a toggle in the other script records nothing.
    s.ShowPage(other);
    s.Toggle(1);
    QCOMPARE(other->BreakpointAt(1), 0);
    QCOMPARE(LineColour(*other, 1), kAuto);
    // Show breakpoints lists the server's one, the running script's.
    form.mnShowBreakpoints->trigger();
    QVERIFY2(!form.meBreakpoints->toPlainText().isEmpty(), qPrintable(form.meErrors->toPlainText()));
    form.actAbort->trigger();
    QTRY_COMPARE(form.Debugger->State.load(), uint8_t(Idle));
  }

  void anEndlessLoopIsAbortedFromTheLiveWindow() {
    Session s(*database_);
    TForm1& form = s.form;
    s.script->setPlainText("declare\n  i pls_integer := 0;\nbegin\n  loop\n    i := i + 1;\n  end loop;\nend;");
    bool wasLive = false;
    QTimer::singleShot(1500, &form, [&] {
      // The window serves events while the program runs; what needs the
      // debug session says it is busy instead of racing the continue.
      wasLive = form.Debugger->ContinueInFlight();
      form.TreeView1->topLevelItem(0)->setExpanded(true);
      QVERIFY(form.StatusPanels[2]->text().startsWith("The program is running"));
      form.actAbort->trigger();
    });
    form.actRun->trigger();
    QVERIFY(wasLive);
    QCOMPARE(s.Status(), QStringLiteral("Not running"));
    QTRY_COMPARE(form.Debugger->State.load(), uint8_t(Idle));
    QTRY_VERIFY(!form.Debugger->TargetExecuting());
    // The schema loads once nothing runs.
    QTRY_VERIFY(!form.TreeView1->topLevelItem(0)->isExpanded());
    form.TreeView1->topLevelItem(0)->setExpanded(true);
    QVERIFY(form.TreeView1->topLevelItem(0)->childCount() > 1);
  }

  void watchCommandsWithoutARun() {
    Session s(*database_);
    TForm1& form = s.form;
    // Cancel adds nothing.
    form.actAddVar->trigger();
    QCOMPARE(s.script->Watches.Count(), 0);
    s.AddWatch("x");
    // Nothing is stopped: the block's own answer shows.
    QCOMPARE(form.vars->topLevelItemCount(), 1);
    QCOMPARE(form.vars->topLevelItem(0)->text(1), QStringLiteral("print_var: frame does not exist"));
    // Delete with no row selected does nothing; with one, removes it.
    form.vars->clearSelection();
    form.vars->setCurrentItem(nullptr);
    form.actDelVar->trigger();
    QCOMPARE(s.script->Watches.Count(), 1);
    form.vars->setCurrentItem(form.vars->topLevelItem(0));
    form.actDelVar->trigger();
    QCOMPARE(s.script->Watches.Count(), 0);
    QCOMPARE(form.vars->topLevelItemCount(), 0);
    // Another page shows its own watches.
    s.AddWatch("y");
    form.actNewScriptExecute();
    QCOMPARE(form.vars->topLevelItemCount(), 0);
    s.ShowPage(s.script);
    QCOMPARE(form.vars->topLevelItemCount(), 1);
  }

  void cleanupTestCase() { database_.reset(); }
};

QTEST_MAIN(DebuggingTest)
#include "debugging_test.moc"
