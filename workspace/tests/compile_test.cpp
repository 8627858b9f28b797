// Compile against a real database: the Errors list, the caret at the first
// error, which unit types the status is read among, and what leaves the
// list alone.

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QtTest>
#include <memory>

#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

using velloro_test::PreparedDatabase;
using velloro_test::TestWindow;

namespace {

const char* const kThreeErrors =
    "procedure alice.bad as\nbegin\n  x := 1;\n  y := 2;\n  z := 3;\nend;";
// What the engine reports for them, in sequence order: each undeclared
// name, and the statement it spoils.
const char* const kThreeErrorsListed =
    "3:3 PL/SQL: Statement ignored\n"
    "3:3 PLS-00201: identifier 'X' must be declared\n"
    "4:3 PL/SQL: Statement ignored\n"
    "4:3 PLS-00201: identifier 'Y' must be declared\n"
    "5:3 PL/SQL: Statement ignored\n"
    "5:3 PLS-00201: identifier 'Z' must be declared\n";

// A procedure of 250 lines whose only error is on line 200.
std::string LongProcedureWithAnErrorOnLine200() {
  std::string text = "procedure alice.long_one as\nbegin\n";
  for (int line = 3; line < 250; ++line) text += line == 200 ? "  w := 1;\n" : "  null;\n";
  return text + "end;";
}

}  // namespace

class CompileTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PreparedDatabase> database_;

  std::unique_ptr<TestWindow> Connected() {
    auto window = std::make_unique<TestWindow>();
    window->form.resize(900, 700);
    window->form.show();
    if (!QTest::qWaitForWindowExposed(&window->form)) return nullptr;
    window->form.activateWindow();
    if (!window->Connect(database_->Path(), "alice", "wonder")) return nullptr;
    return window;
  }

  static int LineStart(const TSqlEdit* editor, int line) {
    return editor->document()->findBlockByNumber(line - 1).position();
  }

 private slots:
  void initTestCase() {
    database_ = std::make_unique<PreparedDatabase>(std::initializer_list<std::string>{
        "create user alice identified by wonder",
        "grant connect, resource to alice",
        "create user \"O'NEIL\" identified by irish",
        "grant connect, resource to \"O'NEIL\"",
        std::string("create procedure ") + (kThreeErrors + 10),
        "create package alice.pay_calc as\n  function rate return number;\nend;",
        "create package body alice.pay_calc as\n  function rate return number is\n  begin\n"
        "    return 3;\n  end;\nend;",
        "create procedure \"O'NEIL\".\"IT'S\" as\nbegin\n  null;\nend;",
        "create procedure " + LongProcedureWithAnErrorOnLine200().substr(10),
    });
    QVERIFY2(database_->Failure().empty(), database_->Failure().c_str());
  }

  void unitWithErrorsListsThemAndSelectsFromTheFirst() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    form.PageControl1->setCurrentIndex(0);
    form.meErrors->setPlainText("earlier text");
    TSqlEdit* editor = form.OpenEditor("ALICE", "BAD", 1, {});
    QCOMPARE(editor->toPlainText(), QString::fromLatin1(kThreeErrors));
    form.actCompile->trigger();

    QCOMPARE(form.PageControl1->currentWidget(), form.tsErrors);
    QCOMPARE(form.meErrors->toPlainText(), QString::fromLatin1(kThreeErrorsListed));
    // From line 3, column 3 to the start of line 4.
    QCOMPARE(editor->textCursor().selectionStart(), LineStart(editor, 3) + 2);
    QCOMPARE(editor->textCursor().selectionEnd(), LineStart(editor, 4));
    QTRY_VERIFY(editor->hasFocus());
    QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("3 : 3"));
    // The last statement is the error query, with the unit's types.
    QCOMPARE(form.DebugQuery->Sql(),
             std::string("select line, position, text from all_errors where owner='ALICE' and "
                         "name='BAD' and type in ('PROCEDURE','FUNCTION','PACKAGE') order by sequence"));

    // Fixed, it compiles, and the list holds exactly the one line.
    editor->setPlainText("procedure alice.bad as\nbegin\n  null;\nend;");
    form.actCompile->trigger();
    QCOMPARE(form.meErrors->toPlainText(), QStringLiteral("Successfully compiled"));
    QCOMPARE(form.DebugQuery->Sql(),
             std::string("select status from all_objects a where owner='ALICE' and "
                         "object_name='BAD' and object_type in ('PROCEDURE','FUNCTION','PACKAGE')"));
    // The page still stands for the unit, with its text as edited.
    QCOMPARE(form.ActiveEditor(), editor);
    QCOMPARE(editor->toPlainText(), QStringLiteral("procedure alice.bad as\nbegin\n  null;\nend;"));
  }

  void firstErrorFarDownIsScrolledIntoView() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    TSqlEdit* editor = form.OpenEditor("ALICE", "LONG_ONE", 1, {});
    QCOMPARE(editor->document()->blockCount(), 250);
    form.actCompile->trigger();
    QVERIFY2(form.meErrors->toPlainText().startsWith("200:3 "), qPrintable(form.meErrors->toPlainText()));
    QCOMPARE(editor->textCursor().selectionStart(), LineStart(editor, 200) + 2);
    QCOMPARE(editor->verticalScrollBar()->value(), 200 - 1 - 10);
  }

  void bodyIsCheckedAsABodyAndItsErrorsListed() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    TSqlEdit* body = form.OpenEditor("ALICE", "PAY_CALC", 2, {});
    QVERIFY(body->toPlainText().startsWith("package body"));
    form.actCompile->trigger();
    QCOMPARE(form.meErrors->toPlainText(), QStringLiteral("Successfully compiled"));
    QCOMPARE(form.DebugQuery->Sql(),
             std::string("select status from all_objects a where owner='ALICE' and "
                         "object_name='PAY_CALC' and object_type in ('PACKAGE BODY')"));

    body->setPlainText(body->toPlainText().replace("return 3;", "return missing;"));
    form.actCompile->trigger();
    QVERIFY2(form.meErrors->toPlainText().contains("PLS-00201: identifier 'MISSING' must be declared"),
             qPrintable(form.meErrors->toPlainText()));
    QVERIFY(form.meErrors->toPlainText().startsWith("4:"));
    QCOMPARE(body->textCursor().selectionEnd(), LineStart(body, 5));

    // The package header is checked among its own types.
    form.OpenEditor("ALICE", "PAY_CALC", 1, {});
    form.actCompile->trigger();
    QCOMPARE(form.meErrors->toPlainText(), QStringLiteral("Successfully compiled"));
    QCOMPARE(form.DebugQuery->Sql(),
             std::string("select status from all_objects a where owner='ALICE' and "
                         "object_name='PAY_CALC' and object_type in ('PROCEDURE','FUNCTION','PACKAGE')"));
  }

  void namesWithQuotesCompile() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    TSqlEdit* editor = form.OpenEditor("O'NEIL", "IT'S", 1, {});
    QVERIFY(!editor->toPlainText().isEmpty());
    form.actCompile->trigger();
    QCOMPARE(form.meErrors->toPlainText(), QStringLiteral("Successfully compiled"));
  }

  void unitThatIsNotThereEndsWithAnEmptyList() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    // The text creates another unit than the page stands for.
    TSqlEdit* editor = form.OpenEditor("ALICE", "GHOST", 1, {});
    editor->setPlainText("procedure alice.not_the_ghost as begin null; end;");
    form.meErrors->setPlainText("earlier text");
    form.actCompile->trigger();
    QCOMPARE(form.meErrors->toPlainText(), QString());
    QTRY_VERIFY(editor->hasFocus());
  }

  // A text the server rejects outright compiles nothing, so the stored
  // unit's state is no answer: the rejection is.
  void rejectedTextIsReportedNotTheStoredUnitsState() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    TSqlEdit* editor = form.OpenEditor("ALICE", "PAY_CALC", 2, {});
    editor->setPlainText("this is not a unit");
    form.actCompile->trigger();
    const QString errors = form.meErrors->toPlainText();
    QVERIFY2(errors.startsWith("ORA-") && errors.count('\n') == 0, qPrintable(errors));
    QTRY_VERIFY(editor->hasFocus());

    TestWindow offline;
    offline.form.OpenEditor("ALICE", "PAY_CALC", 2, {})->setPlainText("package body x as end;");
    offline.form.actCompile->trigger();
    QVERIFY2(offline.form.meErrors->toPlainText().startsWith("ORA-03114"),
             qPrintable(offline.form.meErrors->toPlainText()));
  }

  void scriptPageOrNoPageLeavesTheListAlone() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    form.PageControl1->setCurrentIndex(0);
    form.meErrors->setPlainText("earlier text");
    const std::string before = form.DebugQuery->Sql();
    form.actCompile->trigger();  // no page
    form.actNewScript->trigger();
    form.ActiveEditor()->setPlainText("procedure alice.from_a_script as begin null; end;");
    form.actCompile->trigger();
    QCOMPARE(form.meErrors->toPlainText(), QStringLiteral("earlier text"));
    QCOMPARE(form.PageControl1->currentIndex(), 0);
    QCOMPARE(form.DebugQuery->Sql(), before);
  }
};

QTEST_MAIN(CompileTest)
#include "compile_test.moc"
