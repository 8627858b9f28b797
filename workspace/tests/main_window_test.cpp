// The main window without a database: layout, actions, the timer's enabling
// by state, the script-file commands and the close check.

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "editor/sql_edit.h"
#include "workspace/main_window.h"

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  // A window whose prompts are answered by the test.
  struct Window {
    TForm1 form;
    QStringList errors;
    QString nextFile;
    QString lastPreset;
    Window() {
      form.ErrorBox = [this](const QString& message) { errors.append(message); };
      form.OpenDialog1 = [this](const QString& preset) {
        lastPreset = preset;
        return nextFile;
      };
      form.SaveDialog1 = form.OpenDialog1;
    }
  };

  static QStringList Captions(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) captions.append(action->isSeparator() ? "-" : action->text());
    return captions;
  }

 private slots:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void captionCarriesTheBuildVersion() {
    Window w;
    QCOMPARE(w.form.windowTitle(), QStringLiteral("Velloro 1.0.0.0"));
  }

  void actionsCarryTheirCaptionsHintsShortcutsAndImages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("hasImage");
    QTest::newRow("connect") << "actConnect" << "&Connect" << "Connect and prepare debugger"
                             << QKeySequence("Ctrl+L") << true;
    QTest::newRow("disconnect") << "actDisconnect" << "&Disconnect"
                                << "Stop debugger and Disconnect" << QKeySequence("Ctrl+X") << true;
    QTest::newRow("step over") << "actStepOver" << "Step &Over" << "Set Over"
                               << QKeySequence("F8") << true;
    QTest::newRow("abort") << "actAbort" << "&Abort" << "" << QKeySequence("Ctrl+F2") << true;
    QTest::newRow("del var") << "actDelVar" << "Del Var" << "Delete Variable" << QKeySequence()
                             << true;
    QTest::newRow("new") << "actNewScript" << "New" << "" << QKeySequence("Ctrl+N") << false;
    QTest::newRow("close tab") << "actCloseTab" << "Close Editor" << "" << QKeySequence("Ctrl+F4")
                               << false;
    QTest::newRow("compile") << "actCompile" << "Compile" << "" << QKeySequence("Ctrl+F9") << false;
  }
  void actionsCarryTheirCaptionsHintsShortcutsAndImages() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, hasImage);
    Window w;
    auto* action = w.form.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    if (!hint.isEmpty()) QCOMPARE(action->toolTip(), hint);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(!action->icon().isNull(), hasImage);
  }

  void menusAndToolBarListTheirEntriesInOrder() {
    Window w;
    const QList<QAction*> menus = w.form.menuBar()->actions();
    QCOMPARE(Captions(menus), QStringList({"File", "Debug", "Edit"}));
    QCOMPARE(Captions(menus[0]->menu()->actions()),
             QStringList({"New", "&Open", "&Save", "-", "&Connect", "&Disconnect", "Exit"}));
    QCOMPARE(Captions(menus[1]->menu()->actions()),
             QStringList({"&Run", "Step &In", "Step &Over", "&Abort", "-", "Toggle &Breakpoint",
                          "Add Var", "Del Var", "Show breakpoints"}));
    QCOMPARE(Captions(menus[2]->menu()->actions()),
             QStringList({"Open Editor", "Close Editor", "Compile"}));

    QStringList buttons;
    for (QAction* action : w.form.ToolBar1->actions()) {
      if (action->icon().isNull()) continue;  // the label, spin edit, gaps and edCopy
      buttons.append(action->text());
    }
    QCOMPARE(buttons, QStringList({"&Connect", "&Disconnect", "&Run", "Step &Over", "Step &In",
                                   "&Abort", "Toggle &Breakpoint"}));
    QCOMPARE(w.form.edTimeout->text(), QStringLiteral("60"));
    QCOMPARE(w.form.Label1->buddy(), w.form.edTimeout);
    QCOMPARE(w.form.ImageList1.size(), 15);
    QCOMPARE(w.form.PageControl1->currentWidget(), w.form.tsErrors);
    QCOMPARE(w.form.StatusPanels.size(), 3);
  }

  void timerEnablesTheActionsByState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("enabled");  // Connect, Disconnect, Run, Step Over, Step In; '-' unchanged
    QTest::newRow("disconnected") << int(Disconnected) << "10000";
    QTest::newRow("idle") << int(Idle) << "01100";
    QTest::newRow("starting") << int(Starting) << "--1--";
    QTest::newRow("running") << int(Running) << "--111";
    QTest::newRow("stopping") << int(Stopping) << "--000";
  }
  void timerEnablesTheActionsByState() {
    QFETCH(int, state);
    QFETCH(QString, enabled);
    for (const bool before : {false, true}) {
      Window w;
      w.form.Timer1->stop();
      QAction* actions[] = {w.form.actConnect, w.form.actDisconnect, w.form.actRun,
                            w.form.actStepOver, w.form.actStepIn};
      for (QAction* action : actions) action->setEnabled(before);
      w.form.actAbort->setEnabled(true);
      w.form.Debugger->State = static_cast<uint8_t>(state);
      w.form.Timer1Timer();
      for (int i = 0; i < 5; ++i) {
        const bool expected = enabled[i] == '-' ? before : enabled[i] == '1';
        QVERIFY2(actions[i]->isEnabled() == expected, qPrintable(actions[i]->objectName()));
      }
      QVERIFY(w.form.actAbort->isEnabled());
      w.form.Debugger->State = Disconnected;
    }
  }

  void statusTextGoesToTheThirdPanel() {
    Window w;
    w.form.SetStatusText(QStringLiteral("Not running"));
    QCOMPARE(w.form.StatusPanels[2]->text(), QStringLiteral("Not running"));
    w.form.SetStatusText(std::string("Connected"));
    QCOMPARE(w.form.StatusPanels[2]->text(), QStringLiteral("Connected"));
  }

  void newOpensAnEmptyScriptPage() {
    Window w;
    w.form.actNewScript->trigger();
    w.form.actNewScript->trigger();
    QCOMPARE(w.form.PageControl->count(), 2);
    QCOMPARE(w.form.PageControl->tabText(0), QStringLiteral("."));
    QCOMPARE(w.form.PageControl->tabText(1), QStringLiteral("."));
    QCOMPARE(w.form.Editors.size(), size_t(2));
    TSqlEdit* editor = w.form.ActiveEditor();
    QCOMPARE(editor, w.form.Editors[1]);
    QVERIFY(editor->IsScript());
    QVERIFY(editor->FileName.isEmpty());
    QVERIFY(!w.form.EditorAt(-1));
    QVERIFY(!w.form.EditorAt(2));
  }

  void caretPositionShowsInTheSecondPanel() {
    Window w;
    w.form.actNewScript->trigger();
    TSqlEdit* editor = w.form.ActiveEditor();
    editor->setPlainText("select 1\n  from dual");
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(13);  // line 2, column 5
    editor->setTextCursor(cursor);
    QCOMPARE(w.form.StatusPanels[1]->text(), QStringLiteral("2 : 5"));
  }

  void saveWritesTheFileAndRecaptionsThePage() {
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath("t.sql");
    w.form.actNewScript->trigger();
    w.form.ActiveEditor()->setPlainText("begin\n  null;\nend;");
    w.nextFile = path;
    w.form.actSave->trigger();
    QCOMPARE(w.lastPreset, QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("begin\n  null;\nend;"));
    QCOMPARE(w.form.PageControl->tabText(0), path);
    QCOMPARE(w.form.ActiveEditor()->FileName, path);

    // The dialog comes on every Save, preset to the file.
    w.nextFile.clear();
    w.form.actSave->trigger();
    QCOMPARE(w.lastPreset, path);
    QCOMPARE(w.form.PageControl->tabText(0), path);
  }

  void failedSaveKeepsNameAndCaption() {
    Window w;
    QTemporaryDir dir;
    w.form.actNewScript->trigger();
    w.nextFile = dir.filePath("missing/folder/t.sql");
    w.form.actSave->trigger();
    QCOMPARE(w.errors.size(), 1);
    QVERIFY(w.errors[0].contains("missing/folder/t.sql"));
    QCOMPARE(w.form.PageControl->tabText(0), QStringLiteral("."));
    QVERIFY(w.form.ActiveEditor()->FileName.isEmpty());
  }

  void openLoadsTheFileIntoAPageCaptionedWithItsPath() {
    Window w;
    QTemporaryDir dir;
    const QString path = dir.filePath("a.sql");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("select 1 from dual;\n");
    file.close();
    w.nextFile = path;
    w.form.actOpen->trigger();
    QCOMPARE(w.form.PageControl->tabText(0), path);
    QCOMPARE(w.form.ActiveEditor()->FileName, path);
    QCOMPARE(w.form.ActiveEditor()->toPlainText(), QStringLiteral("select 1 from dual;\n"));

    // A file that can't be read leaves its empty page and says why.
    w.nextFile = dir.filePath("gone.sql");
    w.form.actOpen->trigger();
    QCOMPARE(w.form.PageControl->count(), 2);
    QVERIFY(w.form.ActiveEditor()->toPlainText().isEmpty());
    QCOMPARE(w.errors.size(), 1);

    // Cancelling the dialog does nothing.
    w.nextFile.clear();
    w.form.actOpen->trigger();
    QCOMPARE(w.form.PageControl->count(), 2);
  }

  void closeEditorRemovesThePageAndItsEditor() {
    Window w;
    w.form.actCloseTab->trigger();  // no page: nothing happens
    w.form.actSave->trigger();
    QVERIFY(w.lastPreset.isNull());
    w.form.actNewScript->trigger();
    w.form.actNewScript->trigger();
    w.form.actNewScript->trigger();
    TSqlEdit* first = w.form.Editors[0];
    TSqlEdit* last = w.form.Editors[2];
    w.form.PageControl->setCurrentIndex(1);
    w.form.actCloseTab->trigger();
    QCOMPARE(w.form.PageControl->count(), 2);
    QCOMPARE(w.form.Editors, TSqlEditList({first, last}));
  }

  void closingWhileDisconnectedJustCloses() {
    Window w;
    w.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.form));
    w.form.Exit1->trigger();
    QVERIFY(!w.form.isVisible());
    QCOMPARE(int(w.form.Debugger->State), int(Disconnected));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
