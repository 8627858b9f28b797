// The main window against a real database: the connect sequence, the
// worker's life through Disconnect and close, statement reuse on the debug
// query, and the logon history written by a real logon.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "db/tests/scratch_database.h"
#include "debugger/debug_thread.h"
#include "logon/connection_history.h"
#include "logon/logon_form.h"
#include "logon/saved_passwords.h"
#include "workspace/main_window.h"

namespace {

using velloro_test::RunSql;
using velloro_test::ScratchDatabase;

QStringList ErrorLines(const TForm1& form) {
  return form.meErrors->toPlainText().split('\n', Qt::SkipEmptyParts);
}

// The errors reported: each begins with an ORA- line; a PL/SQL error's
// further lines belong to it.
QStringList Errors(const TForm1& form) {
  QStringList errors;
  for (const QString& line : ErrorLines(form)) {
    // A PL/SQL compile error lists each of its errors as "ORA-06550: line..."
    const bool moreOfACompileError = line.startsWith("ORA-06550") && !errors.isEmpty() && errors.last().startsWith("ORA-06550");
    if ((line.startsWith("ORA-") && !moreOfACompileError) || errors.isEmpty())
      errors.append(line);
    else
      errors.last() += '\n' + line;
  }
  return errors;
}

// A query that runs far longer than any test: a five-fold cross join of a
// table of a hundred rows.
constexpr const char* kEndlessQuery =
    "select count(*) from bob.numbers a, bob.numbers b, bob.numbers c, bob.numbers d, "
    "bob.numbers e";

QStringList TopLevelNodes(const QTreeWidget* tree) {
  QStringList names;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) names.append(tree->topLevelItem(i)->text(0));
  return names;
}

}  // namespace

class SessionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScratchDatabase> database_;
  QTemporaryDir config_;

  // A window whose logon dialog answers with the given credentials.
  struct Window {
    TForm1 form;
    QStringList errorBoxes;
    int logonShows = 0;
    Window(const std::string& database, const QString& user, const QString& password,
           int modalResult = 1) {
      form.ErrorBox = [this](const QString& message) { errorBoxes.append(message); };
      TOraLogonForm* logon = form.OraLogonForm;
      logon->ErrorBox = form.ErrorBox;
      logon->ShowModal = [this, logon, database, user, password, modalResult] {
        // A second showing means the first attempt failed: give up then.
        if (++logonShows > 1) return 2;
        logon->cbDatabase->setEditText(QString::fromStdString(database));
        logon->cbUser->setEditText(user);
        logon->edPassword->setText(password);
        return modalResult;
      };
    }
  };

  std::unique_ptr<Window> Connected(const QString& user = "alice",
                                    const QString& password = "wonder") {
    auto window = std::make_unique<Window>(database_->Path(), user, password);
    window->form.btConnectClick();
    return window;
  }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    std::string error;
    QVERIFY2(LoadIoaLibrary(error), error.c_str());
    database_ = std::make_unique<ScratchDatabase>();
    QVERIFY2(database_->Failure().empty(), database_->Failure().c_str());
    TOracleSession system;
    QVERIFY2(system.Connect(database_->SystemLogon()), system.LastError().c_str());
    TOracleQuery query;
    query.SetSession(&system);
    for (const char* sql :
         {"create user alice identified by wonder", "grant connect, resource to alice",
          "create user bob identified by builder", "grant connect, resource to bob",
          "create user carol identified by singer", "grant create session to carol",
          "create table bob.tools (name varchar2(30))", "create table bob.numbers (n number)"})
      QVERIFY2(RunSql(query, sql, error), (std::string(sql) + ": " + error).c_str());
    for (int i = 0; i < 100; ++i) {
      const std::string sql = "insert into bob.numbers values (" + std::to_string(i) + ")";
      QVERIFY2(RunSql(query, sql, error), error.c_str());
    }
    QVERIFY2(RunSql(query, "commit", error), error.c_str());
  }

  // The demo database a new user logs on to: created on the first connect,
  // its schemas listed, every tool-bar button with its image. With
  // VELLORO_SCREENSHOT set, the window is also saved there for a person to
  // look at.
  void demoDatabaseConnectsWithItsSchemasAndImages() {
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray previous = qgetenv("VELLORO_DATA_DIR");
    qputenv("VELLORO_DATA_DIR", data.path().toUtf8());
    {
      Window window("demo", "hr", "hr");
      window.form.resize(900, 600);
      window.form.show();
      window.form.btConnectClick();
      TForm1& form = window.form;
      QCOMPARE(form.Debugger->State.load(), uint8_t(Idle));
      QVERIFY2(window.errorBoxes.isEmpty(), qPrintable(window.errorBoxes.join('\n')));
      const QStringList schemas = TopLevelNodes(form.TreeView1);
      QVERIFY2(schemas.contains("HR") && schemas.contains("SCOTT"), qPrintable(schemas.join(',')));
      QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Connected"));
      for (QAction* action : form.ToolBar1->actions())
        QVERIFY2(action->isSeparator() || qobject_cast<QWidgetAction*>(action) || !action->icon().isNull(),
                 qPrintable(action->text()));
      // Only the debugger's preparation may fail, where DBMS_DEBUG is missing.
      for (const QString& error : Errors(form))
        QVERIFY2(error.contains("DBMS_DEBUG") || error.contains("ORA-06550"), qPrintable(error));
      if (const QString shot = qEnvironmentVariable("VELLORO_SCREENSHOT"); !shot.isEmpty()) {
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(200);
        QVERIFY(form.grab().save(shot));
      }
    }
    if (previous.isEmpty()) qunsetenv("VELLORO_DATA_DIR");
    else qputenv("VELLORO_DATA_DIR", previous);
  }

  void connectPreparesBothSessionsAndEndsIdle() {
    auto window = Connected();
    TForm1& form = window->form;
    QCOMPARE(form.Debugger->State.load(), uint8_t(Idle));
    QVERIFY(form.Debugger->DebugThread);
    QVERIFY(form.Debugger->DebugThread->isRunning());
    QCOMPARE(form.StatusPanels[0]->text(),
             QStringLiteral("alice@") + QString::fromStdString(database_->Path()));
    QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Connected"));
    QCOMPARE(QString::fromStdString(form.Debugger->DebugSession->User()), QStringLiteral("ALICE"));
    // Where the database has DBMS_DEBUG the preparation succeeds; where it
    // lacks it, each of its four statements reports its error, in order
    // (the debug_on block's as a PL/SQL error, ORA-06550).
    const QStringList errors = Errors(form);
    if (errors.isEmpty()) {
      QVERIFY(!form.Debugger->DebugSessionId.empty());
    } else {
      QVERIFY2(errors.size() == 4, qPrintable(errors.join("\n---\n")));
      QVERIFY2(errors[0].contains("SET_TIMEOUT"), qPrintable(errors[0]));
      QVERIFY2(errors[1].contains("INITIALIZE"), qPrintable(errors[1]));
      QVERIFY2(errors[2].startsWith("ORA-06550"), qPrintable(errors[2]));
      QVERIFY2(errors[3].contains("SET_TIMEOUT"), qPrintable(errors[3]));
    }
    // The last statements of the sequence are left on the two queries.
    QCOMPARE(form.Debugger->TargetQuery->Sql(), std::string("begin dbms_debug.debug_on; end;"));

    // Users owning objects, and the connected user even without any.
    const QStringList schemas = TopLevelNodes(form.TreeView1);
    QVERIFY2(schemas.contains("ALICE") && schemas.contains("BOB"), qPrintable(schemas.join(',')));
    QVERIFY(!schemas.contains("CAROL"));
    QStringList sorted = schemas;
    sorted.sort();
    QCOMPARE(schemas, sorted);
    QTreeWidgetItem* bob = form.TreeView1->topLevelItem(int(schemas.indexOf("BOB")));
    QCOMPARE(bob->data(0, Qt::UserRole).toInt(), 8);
    QCOMPARE(bob->childCount(), 1);
    QCOMPARE(bob->child(0)->text(0), QString());

    form.Timer1Timer();
    QVERIFY(!form.actConnect->isEnabled());
    QVERIFY(form.actDisconnect->isEnabled());
  }

  void emptyTimeoutFailsBothSetTimeoutsButConnects() {
    auto withTimeout = Connected();
    const qsizetype baseline = Errors(withTimeout->form).size();
    withTimeout.reset();

    Window window(database_->Path(), "alice", "wonder");
    window.form.edTimeout->clear();
    QCOMPARE(window.form.edTimeout->text(), QString());
    window.form.btConnectClick();
    QCOMPARE(window.form.Debugger->State.load(), uint8_t(Idle));
    // Both set_timeout statements fail; where DBMS_DEBUG is missing they
    // fail with a timeout given as well, so only their places can be checked.
    const QStringList errors = Errors(window.form);
    QCOMPARE(errors.size(), baseline == 0 ? 2 : baseline);
    QVERIFY2(errors.first().contains("SET_TIMEOUT", Qt::CaseInsensitive), qPrintable(errors.first()));
    QVERIFY2(errors.last().contains("SET_TIMEOUT", Qt::CaseInsensitive), qPrintable(errors.last()));
    QVERIFY(window.form.TreeView1->topLevelItemCount() > 0);
  }

  void cancelledLogonLeavesEverythingAsItWas() {
    const QString history = HistoryFileName();
    QFile::remove(history);
    Window window(database_->Path(), "alice", "wonder", 2);
    window.form.btConnectClick();
    QCOMPARE(window.form.Debugger->State.load(), uint8_t(Disconnected));
    QVERIFY(!window.form.Debugger->DebugThread);
    QVERIFY(!window.form.actConnect->isEnabled());  // until the timer's next tick
    QCOMPARE(window.form.TreeView1->topLevelItemCount(), 0);
    QVERIFY(window.form.StatusPanels[0]->text().isEmpty());
    QVERIFY(window.form.Debugger->TargetSession->User().empty());
    QVERIFY(!QFile::exists(history));
    QTRY_VERIFY(window.form.actConnect->isEnabled());
  }

  void wrongPasswordOrUnknownDatabaseShowsTheError() {
    Window wrong(database_->Path(), "alice", "nope");
    wrong.form.btConnectClick();
    QCOMPARE(wrong.logonShows, 2);
    QCOMPARE(wrong.errorBoxes.size(), 1);
    QVERIFY2(wrong.errorBoxes[0].startsWith("ORA-01017"), qPrintable(wrong.errorBoxes[0]));
    QCOMPARE(wrong.form.Debugger->State.load(), uint8_t(Disconnected));

    Window unknown("no_such_database_here", "alice", "wonder");
    unknown.form.btConnectClick();
    QCOMPARE(unknown.errorBoxes.size(), 1);
    QVERIFY2(unknown.errorBoxes[0].startsWith("ORA-12154"), qPrintable(unknown.errorBoxes[0]));
  }

  void successfulLogonIsRecordedInTheHistory() {
    const QString historyFile = HistoryFileName();
    QFile::remove(historyFile);
    {
      Window window(database_->Path(), "bob", "builder");
      window.form.OraLogonForm->cbSave->setChecked(true);
      auto original = window.form.OraLogonForm->ShowModal;
      window.form.OraLogonForm->ShowModal = [&] {
        const int result = original();
        window.form.OraLogonForm->cbSave->setChecked(true);
        return result;
      };
      window.form.btConnectClick();
      QCOMPARE(window.form.Debugger->State.load(), uint8_t(Idle));
    }
    TConnectionHistory history;
    QString error;
    QVERIFY(history.LoadFromFile(historyFile, error));
    QCOMPARE(history.Value("last_user"), std::string("bob"));
    QCOMPARE(history.Value("last_db"), database_->Path());
    QCOMPARE(SavedPassword(history, "BOB", database_->Path()), std::string("builder"));

    // The next logon offers the pair and its password.
    Window again(database_->Path(), "bob", "builder", 2);
    QString offered;
    again.form.OraLogonForm->ShowModal = [&] {
      offered = again.form.OraLogonForm->UserAtDatabase() + " " +
                again.form.OraLogonForm->edPassword->text();
      return 2;
    };
    again.form.btConnectClick();
    QCOMPARE(offered, QStringLiteral("bob@") + QString::fromStdString(database_->Path()) +
                          " builder");
  }

  void disconnectInIdleEndsTheWorkerAndReconnectStartsANewOne() {
    auto window = Connected();
    TForm1& form = window->form;
    TOracleSession* target = form.Debugger->TargetSession.get();
    form.btDisconnectClick();
    QCOMPARE(form.Debugger->State.load(), uint8_t(Disconnected));
    QVERIFY(!form.Debugger->DebugThread);  // ended and released by Disconnect
    QCOMPARE(form.TreeView1->topLevelItemCount(), 0);
    QVERIFY(form.StatusPanels[0]->text().isEmpty());
    QCOMPARE(form.StatusPanels[2]->text(), QStringLiteral("Disconnected"));
    QVERIFY(form.Debugger->TargetSession->User().empty());
    QVERIFY(form.Debugger->DebugSession->User().empty());

    window->logonShows = 0;
    form.btConnectClick();
    QCOMPARE(form.Debugger->State.load(), uint8_t(Idle));
    QCOMPARE(form.Debugger->TargetSession.get(), target);
    QVERIFY(form.Debugger->DebugThread->isRunning());
  }

  void failingScriptIsReportedAndPassesThroughFinished() {
    auto window = Connected();
    TForm1& form = window->form;
    form.Timer1->stop();
    const qsizetype before = Errors(form).size();
    form.Debugger->TargetQuery->SetSql("this is not a statement");
    form.Debugger->State = Starting;
    QTRY_COMPARE(form.Debugger->State.load(), uint8_t(Finished));
    const QStringList errors = Errors(form);
    QCOMPARE(errors.size(), before + 1);
    QVERIFY2(errors.last().startsWith("ORA-"), qPrintable(errors.last()));
    QCOMPARE(form.StatusPanels[2]->text(), errors.last());

    // The worker waits in Finished until Disconnect, then ends.
    QVERIFY(form.Debugger->DebugThread->isRunning());
    form.btDisconnectClick();
    QVERIFY(!form.Debugger->DebugThread);  // ended and released by Disconnect
  }

  void finishedRunIsDetachedByTheTimer() {
    auto window = Connected();
    TForm1& form = window->form;
    form.Debugger->TargetQuery->SetSql("select 1 from dual");  // plain SQL: not held for a debugger
    form.Debugger->State = Starting;
    QTRY_COMPARE(form.Debugger->State.load(), uint8_t(Idle));
    QVERIFY(!form.Debugger->DebugThread->InsideExecute());
    QVERIFY(form.Debugger->DebugThread->isRunning());
  }

  void disconnectDuringARunStopsTheScriptFirst() {
    auto window = Connected();
    TForm1& form = window->form;
    form.Debugger->TargetQuery->SetSql(kEndlessQuery);
    form.Debugger->State = Starting;
    QTRY_VERIFY(form.Debugger->DebugThread->InsideExecute());
    form.btDisconnectClick();
    QVERIFY(!form.Debugger->TargetExecuting());
    QCOMPARE(form.Debugger->State.load(), uint8_t(Disconnected));
    QVERIFY(!form.Debugger->DebugThread);  // ended and released by Disconnect
    QVERIFY(form.Debugger->TargetSession->User().empty());
  }

  void closeCheckByState() {
    // Idle: disconnects and closes.
    auto idle = Connected();
    idle->form.show();
    idle->form.close();
    QVERIFY(!idle->form.isVisible());
    QCOMPARE(idle->form.Debugger->State.load(), uint8_t(Disconnected));
    QVERIFY(idle->form.Debugger->TargetSession->User().empty());

    // Finished: neither aborts nor disconnects; destruction ends it all.
    auto finished = Connected();
    finished->form.Timer1->stop();
    finished->form.Debugger->TargetQuery->SetSql("select 1 from dual");  // plain SQL: not held for a debugger
    finished->form.Debugger->State = Starting;
    QTRY_COMPARE(finished->form.Debugger->State.load(), uint8_t(Finished));
    finished->form.show();
    finished->form.close();
    QCOMPARE(finished->form.Debugger->State.load(), uint8_t(Finished));
    QVERIFY(!finished->form.Debugger->TargetSession->User().empty());
    finished.reset();

    // A script still running when the window goes is stopped before the
    // sessions are released.
    auto running = Connected();
    running->form.Debugger->TargetQuery->SetSql(kEndlessQuery);
    running->form.Debugger->State = Starting;
    QTRY_VERIFY(running->form.Debugger->DebugThread->InsideExecute());
    running->form.close();
    running.reset();
  }

  void debugBlockIsPreparedOnlyWhenItsTextChanges() {
    auto window = Connected();
    TForm1& form = window->form;
    const qsizetype errorsBefore = Errors(form).size();
    const std::string statement = "select count(*) from dual where :result is null";
    form.Debugger->RunDebugSqlForResult(statement);
    // A variable declared after the preparation survives a second run of
    // the same text, which is therefore not prepared again...
    form.DebugQuery->DeclareVariable("marker", kIoaText);
    form.DebugQuery->SetVariable("marker", std::string("kept"));
    form.Debugger->RunDebugSqlForResult(statement);
    QCOMPARE(OraValueToText(form.DebugQuery->GetVariable("marker")), std::string("kept"));
    // ...while another text starts afresh.
    form.Debugger->RunDebugSqlForResult("select count(*) from dual where :result is not null");
    QCOMPARE(OraValueToText(form.DebugQuery->GetVariable("marker")), std::string());
    QCOMPARE(Errors(form).size(), errorsBefore);
  }

  void resultBlockReturnsItsResultVariable() {
    auto window = Connected();
    TForm1& form = window->form;
    const qsizetype errorsBefore = Errors(form).size();
    const std::string result = form.Debugger->RunDebugSqlForResult("begin :result := 'A' || 'B'; end;");
    if (form.meErrors->toPlainText().contains("PL/SQL is not available"))
      QSKIP("the engine is built without PL/SQL");
    QVERIFY2(result == "AB", qPrintable(form.meErrors->toPlainText()));
    QCOMPARE(Errors(form).size(), errorsBefore);
  }

  void cleanupTestCase() { database_.reset(); }
};

QTEST_MAIN(SessionsTest)
#include "sessions_test.moc"
