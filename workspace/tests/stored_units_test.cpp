// Browsing schemas and opening stored units against a real database: the
// tree's lazy loading, which nodes open, the editor lookups, the captions,
// and loading a unit's source into its page.

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

using velloro_test::Child;
using velloro_test::ChildTexts;
using velloro_test::PreparedDatabase;
using velloro_test::SchemaNode;
using velloro_test::TestWindow;

namespace {

const QStringList kCategories = {"Procedures", "Functions", "Packages", "Package Bodies",
                                 "Zentra Classes"};

// A name built to change the source query's meaning if it went in unquoted:
// the query would then return every unit's source of the schema.
const QString kTrickyName = QStringLiteral("P' OR 'A'='A");

int Image(const QTreeWidgetItem* node) { return node->data(0, Qt::UserRole).toInt(); }

}  // namespace

class StoredUnitsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PreparedDatabase> database_;

  std::unique_ptr<TestWindow> Connected() {
    auto window = std::make_unique<TestWindow>();
    if (!window->Connect(database_->Path(), "system", ScratchPassword())) return nullptr;
    return window;
  }
  static QString ScratchPassword() {
    return QString::fromLatin1(velloro_test::ScratchDatabase::kSystemPassword);
  }

  // Expands a schema as the user does and returns its node.
  static QTreeWidgetItem* Expanded(TForm1& form, const QString& schema) {
    QTreeWidgetItem* node = SchemaNode(form, schema);
    if (node) form.TreeView1->expandItem(node);
    return node;
  }

  // Selects a node and asks for its editor, as Ctrl+E does.
  static void Open(TForm1& form, QTreeWidgetItem* node) {
    form.TreeView1->setCurrentItem(node);
    form.actOpenTab->trigger();
  }

 private slots:
  void initTestCase() {
    database_ = std::make_unique<PreparedDatabase>(std::initializer_list<std::string>{
        "create user alice identified by wonder",
        "grant connect, resource to alice",
        "create user bob identified by builder",
        "grant connect, resource to bob",
        "create table bob.tools (name varchar2(30))",
        "create user \"O'NEIL\" identified by irish",
        "grant connect, resource to \"O'NEIL\"",
        "create procedure alice.greet as\nbegin\n  null;\nend;",
        "create procedure alice.one_liner as begin null; end;\n",
        "create procedure alice.crlf as\r\nbegin\r\n  null;\r\nend;",
        "create function alice.twice(n number) return number as\nbegin\n  return 2 * n;\nend;",
        "create package alice.pay_calc as\n  procedure run;\nend;",
        "create package body alice.pay_calc as\n  procedure run is\n  begin\n    null;\n  end;\nend;",
        "create trigger alice.tools_check before insert on bob.tools for each row begin null; end;",
        "create table alice.zentra$class (class_name varchar2(30), pkg_name varchar2(30))",
        "insert into alice.zentra$class values ('Invoice', 'PAY_CALC')",
        "insert into alice.zentra$class values ('Order', 'ORDERS')",
        "commit",
        "create procedure \"O'NEIL\".\"IT'S\" as\nbegin\n  null;\nend;",
        "create procedure alice.\"P' OR 'A'='A\" as\nbegin\n  null; -- tricky\nend;",
    });
    QVERIFY2(database_->Failure().empty(), database_->Failure().c_str());
  }

  void schemaExpandsIntoFiveCategoriesOnce() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    QTreeWidgetItem* alice = SchemaNode(form, "ALICE");
    QVERIFY(alice);
    QCOMPARE(Image(alice), 8);
    form.TreeView1->expandItem(alice);
    QVERIFY(alice->isExpanded());
    QCOMPARE(Image(alice), 7);
    QCOMPARE(ChildTexts(alice), kCategories);
    const int images[] = {10, 11, 12, 13, 14};
    for (int i = 0; i < 5; ++i) QCOMPARE(Image(alice->child(i)), images[i]);

    // Units by kind, in name order, each with its category's image; the
    // trigger and the table are not listed.
    QCOMPARE(ChildTexts(alice->child(0)), QStringList({"CRLF", "GREET", "ONE_LINER", kTrickyName}));
    QCOMPARE(ChildTexts(alice->child(1)), QStringList({"TWICE"}));
    QCOMPARE(ChildTexts(alice->child(2)), QStringList({"PAY_CALC"}));
    QCOMPARE(ChildTexts(alice->child(3)), QStringList({"PAY_CALC"}));
    QCOMPARE(Image(alice->child(3)->child(0)), 13);
    QCOMPARE(ChildTexts(alice->child(4)), QStringList({"Invoice->PAY_CALC", "Order->ORDERS"}));
    QCOMPARE(Image(alice->child(4)->child(1)), 14);
    QCOMPARE(form.DebugQuery->Sql(), std::string("select class_name, pkg_name FROM ALICE.zentra$class"));

    // Collapsing and expanding again sends nothing and changes nothing.
    const std::string marker = "select 'nothing sent since' from dual";
    form.DebugQuery->SetSql(marker);
    form.TreeView1->collapseItem(alice);
    form.TreeView1->expandItem(alice);
    QCOMPARE(form.DebugQuery->Sql(), marker);
    QCOMPARE(ChildTexts(alice), kCategories);
    QCOMPARE(alice->child(0)->childCount(), 4);
  }

  void schemaOwningOnlyTablesShowsFiveEmptyCategories() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    form.meErrors->clear();
    QTreeWidgetItem* bob = Expanded(form, "BOB");
    QVERIFY(bob);
    QCOMPARE(ChildTexts(bob), kCategories);
    for (int i = 0; i < 5; ++i) QCOMPARE(bob->child(i)->childCount(), 0);
    // Without a class table the classes query fails like any statement.
    QVERIFY2(form.meErrors->toPlainText().startsWith("ORA-00942"),
             qPrintable(form.meErrors->toPlainText()));
  }

  void onlyUnitNodesOpen() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    QTreeWidgetItem* alice = Expanded(form, "ALICE");
    QVERIFY(alice);
    form.actOpenTab->trigger();  // nothing selected
    for (QTreeWidgetItem* node : {alice, alice->child(0), alice->child(3), alice->child(4),
                                  alice->child(4)->child(0), SchemaNode(form, "BOB")}) {
      Open(form, node);
      QVERIFY2(form.PageControl->count() == 0, qPrintable(node->text(0)));
    }
    // A schema not yet expanded still holds its placeholder: no unit either.
    QTreeWidgetItem* placeholder = SchemaNode(form, "SYSTEM")->child(0);
    Open(form, placeholder);
    QCOMPARE(form.PageControl->count(), 0);

    // A double click on a unit opens it as Ctrl+E does.
    QTreeWidgetItem* greet = Child(alice->child(0), "GREET");
    form.TreeView1->setCurrentItem(greet);
    emit form.TreeView1->itemDoubleClicked(greet, 0);
    QCOMPARE(form.PageControl->count(), 1);
    QCOMPARE(form.PageControl->tabText(0), QStringLiteral("ALICE.GREET"));
  }

  void unitOpensWithItsStoredSource() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    form.meErrors->clear();
    QTreeWidgetItem* alice = Expanded(form, "ALICE");
    Open(form, Child(alice->child(0), "GREET"));
    TSqlEdit* editor = form.ActiveEditor();
    QVERIFY(editor);
    QCOMPARE(editor->UnitOwner, QStringLiteral("ALICE"));
    QCOMPARE(editor->UnitName, QStringLiteral("GREET"));
    QCOMPARE(editor->Namespace, 1);
    QVERIFY(editor->FileName.isEmpty());
    // Each row brings its own line break, the last one none.
    QCOMPARE(editor->toPlainText(), QStringLiteral("procedure alice.greet as\nbegin\n  null;\nend;"));
    QCOMPARE(editor->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(QFontInfo(editor->font()).fixedPitch(), true);
    QVERIFY(QFontMetrics(editor->font()).height() <= 13);
    QCOMPARE(form.DebugQuery->Sql(),
             std::string("select rownum line, text from all_source where name = 'GREET' and owner "
                         "= 'ALICE' and type in ('PROCEDURE','FUNCTION','PACKAGE') order by line"));
    QVERIFY(form.DebugQuery->Eof());  // left closed
    QCOMPARE(form.StatusPanels[1]->text(), QStringLiteral("1 : 1"));
    QVERIFY(form.meErrors->toPlainText().isEmpty());
  }

  // The rows are joined as they come: a one-row unit is one line, and rows
  // ending in a carriage return and line feed give one line break each.
  void sourceIsTheRowsJoinedWithTheirOwnLineBreaks_data() {
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("one row") << "ONE_LINER" << "procedure alice.one_liner as begin null; end;";
    QTest::newRow("CR LF") << "CRLF" << "procedure alice.crlf as\nbegin\n  null;\nend;";
  }
  void sourceIsTheRowsJoinedWithTheirOwnLineBreaks() {
    QFETCH(QString, unit);
    QFETCH(QString, text);
    auto window = Connected();
    QVERIFY(window);
    TSqlEdit* editor = window->form.OpenEditor("ALICE", unit, 1, {});
    QCOMPARE(editor->toPlainText(), text);
    QCOMPARE(editor->document()->blockCount(), int(text.count('\n')) + 1);
  }

  void packageAndBodyOpenAsTwoPagesAndReopeningKeepsEdits() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    QTreeWidgetItem* alice = Expanded(form, "ALICE");
    QTreeWidgetItem* header = alice->child(2)->child(0);
    QTreeWidgetItem* body = alice->child(3)->child(0);
    Open(form, header);
    Open(form, body);
    QCOMPARE(form.PageControl->count(), 2);
    QCOMPARE(form.PageControl->tabText(0), QStringLiteral("ALICE.PAY_CALC"));
    QCOMPARE(form.PageControl->tabText(1), QStringLiteral("ALICE.PAY_CALC"));
    QCOMPARE(form.Editors[0]->Namespace, 1);
    QCOMPARE(form.Editors[1]->Namespace, 2);
    QVERIFY(form.Editors[0]->toPlainText().startsWith("package alice.pay_calc as"));
    QVERIFY(form.Editors[1]->toPlainText().startsWith("package body alice.pay_calc as"));
    QCOMPARE(form.Editors[1]->toPlainText().count('\n'), 5);

    // Reopening an open unit only brings its page forward, edits and all,
    // without asking the server again.
    form.Editors[0]->appendPlainText("-- not yet saved");
    const std::string marker = "select 'nothing sent since' from dual";
    form.DebugQuery->SetSql(marker);
    Open(form, header);
    QCOMPARE(form.PageControl->count(), 2);
    QCOMPARE(form.ActiveEditor(), form.Editors[0]);
    QVERIFY(form.Editors[0]->toPlainText().endsWith("-- not yet saved"));
    QCOMPARE(form.DebugQuery->Sql(), marker);
  }

  void savingAUnitPageKeepsItTheUnitsPage() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    QTemporaryDir folder;
    TSqlEdit* editor = form.OpenEditor("ALICE", "GREET", 1, {});
    window->nextFile = folder.filePath("greet.sql");
    form.actSave->trigger();
    QCOMPARE(window->lastPreset, QString());
    QFile saved(window->nextFile);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), editor->toPlainText());
    QCOMPARE(form.PageControl->tabText(0), window->nextFile);
    QCOMPARE(editor->FileName, window->nextFile);
    // Still the unit's page: found by its identity, compiled as the unit.
    form.actNewScript->trigger();
    QCOMPARE(form.FindEditor("ALICE", "GREET", 1), editor);
    QCOMPARE(form.PageControl->currentIndex(), 0);
  }

  void findEditorMatchesOwnerNameAndNamespaceExactly() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    form.actNewScript->trigger();
    TSqlEdit* body = form.OpenEditor("ALICE", "PAY_CALC", 2, {});
    TSqlEdit* header = form.OpenEditor("ALICE", "PAY_CALC", 1, {});
    form.actNewScript->trigger();
    QCOMPARE(form.PageControl->count(), 4);

    QCOMPARE(form.FindEditor("ALICE", "PAY_CALC", 2), body);
    QCOMPARE(form.PageControl->currentIndex(), 1);
    QCOMPARE(form.FindEditor("ALICE", "PAY_CALC", 1), header);
    QCOMPARE(form.PageControl->currentIndex(), 2);
    // No match leaves the active page alone.
    QVERIFY(!form.FindEditor("alice", "PAY_CALC", 1));
    QVERIFY(!form.FindEditor("ALICE", "pay_calc", 1));
    QVERIFY(!form.FindEditor("ALICE", "PAY_CALC", 3));
    QCOMPARE(form.PageControl->currentIndex(), 2);

    // The script case goes by the page of the last run, never by identity.
    form.ScriptPageIndex = 0;
    QCOMPARE(form.FindEditor({}, {}, 0), form.Editors[0]);
    QCOMPARE(form.PageControl->currentIndex(), 0);
    form.ScriptPageIndex = 4;  // that page was closed
    QVERIFY(!form.FindEditor({}, {}, 0));
    QVERIFY(!form.FindEditor({}, "X", 0));
  }

  void namesWithQuotesStayInsideTheirLiterals() {
    auto window = Connected();
    QVERIFY(window);
    TForm1& form = window->form;
    form.meErrors->clear();
    // A schema whose name holds a quote expands; its class table is looked
    // for under its own name, which fails without a class table.
    QTreeWidgetItem* oneil = Expanded(form, "O'NEIL");
    QVERIFY(oneil);
    QCOMPARE(ChildTexts(oneil->child(0)), QStringList({"IT'S"}));
    QCOMPARE(form.DebugQuery->Sql(),
             std::string("select class_name, pkg_name FROM \"O'NEIL\".zentra$class"));
    QVERIFY2(form.meErrors->toPlainText().startsWith("ORA-00942"),
             qPrintable(form.meErrors->toPlainText()));
    QCOMPARE(form.meErrors->toPlainText().count('\n'), 0);

    Open(form, oneil->child(0)->child(0));
    QCOMPARE(form.PageControl->tabText(0), QStringLiteral("O'NEIL.IT'S"));
    QCOMPARE(form.ActiveEditor()->toPlainText(), QStringLiteral("procedure \"O'NEIL\".\"IT'S\" as\nbegin\n  null;\nend;"));

    // A name that would widen the query unquoted brings its own source only.
    QTreeWidgetItem* alice = Expanded(form, "ALICE");
    Open(form, Child(alice->child(0), kTrickyName));
    QCOMPARE(form.ActiveEditor()->toPlainText(),
             QStringLiteral("procedure alice.\"P' OR 'A'='A\" as\nbegin\n  null; -- tricky\nend;"));
    QCOMPARE(form.meErrors->toPlainText().count('\n'), 0);
  }

  void failingSourceQueryLeavesAnEmptyPageAndAnErrorLine() {
    TestWindow window;  // never connected
    TForm1& form = window.form;
    TSqlEdit* editor = form.OpenEditor("ALICE", "GREET", 1, {});
    QVERIFY(editor);
    QCOMPARE(form.ActiveEditor(), editor);
    QVERIFY(editor->toPlainText().isEmpty());
    QVERIFY2(form.meErrors->toPlainText().startsWith("ORA-03114"),
             qPrintable(form.meErrors->toPlainText()));

    // A unit under a namespace it doesn't have: an empty page, no error.
    auto connected = Connected();
    QVERIFY(connected);
    connected->form.meErrors->clear();
    TSqlEdit* none = connected->form.OpenEditor("ALICE", "GREET", 2, {});
    QVERIFY(none->toPlainText().isEmpty());
    QVERIFY(connected->form.meErrors->toPlainText().isEmpty());
  }
};

QTEST_MAIN(StoredUnitsTest)
#include "stored_units_test.moc"
