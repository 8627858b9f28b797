// The whole debugging conversation through TDebugger, with no window: a
// script calling a package procedure runs under the real engine, stops at a
// breakpoint in the package body, steps, shows watches, runs on to the next
// breakpoint and is aborted; the run's end detaches and leaves the
// breakpoints pending.

#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <tuple>

#include "db/tests/scratch_database.h"
#include "debugger/debug_source.h"
#include "debugger/debug_thread.h"
#include "debugger/debugger.h"

namespace {

using velloro_test::ScratchDatabase;

// A source as the debugger sees it, with what the editor would have shown.
class Source : public TDebugSource {
 public:
  Source(const QString& owner, const QString& name, int32_t nameSpace, std::string text = {})
      : TDebugSource(owner, name, nameSpace), text_(std::move(text)) {}
  std::string SourceText() const override { return text_; }
  void ShowExecutionLine(int32_t line) override { executionLine = line; }
  void HideExecutionLine() override { executionLine = 0; }
  int32_t executionLine = 0;

 private:
  std::string text_;
};

// The open sources in page order; a stop in a unit not open opens it.
class Workspace : public TDebugWorkspace {
 public:
  std::vector<std::unique_ptr<Source>> sources;
  Source* script = nullptr;  // the script Run started
  int opened = 0;

  std::vector<TDebugSource*> Sources() const override {
    std::vector<TDebugSource*> all;
    for (const auto& source : sources) all.push_back(source.get());
    return all;
  }
  TDebugSource* FindSource(const std::string& owner, const std::string& name, int32_t nameSpace) override {
    if (owner.empty() && nameSpace == 0) return script;
    for (const auto& source : sources)
      if (source->UnitOwner.toStdString() == owner && source->UnitName.toStdString() == name &&
          source->Namespace == nameSpace)
        return source.get();
    return nullptr;
  }
  TDebugSource* OpenSource(const std::string& owner, const std::string& name, int32_t nameSpace) override {
    ++opened;
    return Add(QString::fromStdString(owner), QString::fromStdString(name), nameSpace);
  }
  Source* Add(const QString& owner, const QString& name, int32_t nameSpace, std::string text = {},
              TDebugger* debugger = nullptr) {
    sources.push_back(std::make_unique<Source>(owner, name, nameSpace, std::move(text)));
    sources.back()->Debugger = debugger ? debugger : sources.front()->Debugger;
    return sources.back().get();
  }
};

// Lines of the package body below.
constexpr int kStepLine = 6;       // g_total := g_total + step;
constexpr int kPlusOneLine = 7;    // g_total := g_total + 1;

constexpr const char* kSpec =
    "create or replace package bob.counter is\n"
    "  procedure bump(n in number);\n"
    "end;";
constexpr const char* kBody =
    "create or replace package body bob.counter is\n"
    "  g_total number := 0;\n"
    "  procedure bump(n in number) is\n"
    "    step number := n * 2;\n"
    "  begin\n"
    "    g_total := g_total + step;\n"
    "    g_total := g_total + 1;\n"
    "  end;\n"
    "end;";
// Two calls, each on its own line of the script.
constexpr const char* kScript =
    "begin\n"
    "  bob.counter.bump(5);\n"
    "  bob.counter.bump(7);\n"
    "end;";

using Stop = std::tuple<std::string, std::string, int, int>;

}  // namespace

class DebuggerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScratchDatabase> database_;

  struct Session {
    TDebugger debugger;
    Workspace workspace;
    QStringList errors;
    QStringList statuses;
    explicit Session(const std::string& logon) {
      debugger.Workspace = &workspace;
      connect(&debugger, &TDebugger::ErrorLine, &debugger, [this](const QString& e) { errors << e; });
      connect(&debugger, &TDebugger::StatusText, &debugger, [this](const QString& s) {
        if (!s.isEmpty()) statuses << s;
      });
      std::string error;
      if (!debugger.CreateSessions(error)) errors << QString::fromStdString(error);
      if (!debugger.TargetSession->Connect(logon)) errors << QString::fromStdString(debugger.TargetSession->LastError());
      debugger.DebugSession->Connect(logon);
      debugger.PrepareSessions("60");
      debugger.StartWorker();
    }
    Stop At() const { return {debugger.StopOwner, debugger.StopProgram, debugger.StopNamespace, debugger.StopLine}; }
    Source* Script(const char* text) {
      auto* script = workspace.Add({}, {}, 0, text, &debugger);
      workspace.script = script;
      return script;
    }
  };

 private slots:
  void initTestCase() {
    std::string error;
    QVERIFY2(LoadIoaLibrary(error), error.c_str());
    database_ = std::make_unique<ScratchDatabase>();
    QVERIFY2(database_->Failure().empty(), database_->Failure().c_str());
    const std::string failed = database_->RunAsSystem(
        {"create user bob identified by builder", "grant connect, resource to bob",
         "grant debug connect session to bob", "alter session set plsql_debug=true", kSpec, kBody});
    QVERIFY2(failed.empty(), failed.c_str());
  }

  void breakpointInAPackageBodyStepsWatchesAndAborts() {
    Session s(database_->Logon("bob", "builder"));
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join('\n')));
    QCOMPARE(s.debugger.State.load(), uint8_t(Idle));

    Source* script = s.Script(kScript);
    // The body is open with a breakpoint set before the run.
    Source* body = s.workspace.Add("BOB", "COUNTER", 2);
    body->ToggleBreakpoint(kStepLine);
    QCOMPARE(body->BreakpointAt(kStepLine), 1);  // pending: nothing is sent while idle
    body->AddWatch("step");
    body->AddWatch("N");
    body->AddWatch("g_total");
    body->AddWatch("missing");

    QSignalSpy stops(&s.debugger, &TDebugger::Stopped);
    s.debugger.Run(script);
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join('\n')));
    QCOMPARE(s.debugger.State.load(), uint8_t(Running));
    QCOMPARE(s.At(), Stop("BOB", "COUNTER", 2, kStepLine));
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops[0][0].value<TDebugSource*>(), static_cast<TDebugSource*>(body));
    QCOMPARE(body->executionLine, kStepLine);
    QVERIFY(script->RunningScript);
    QVERIFY(body->BreakpointAt(kStepLine) > 0);
    QCOMPARE(body->Watches.Value("step"), std::string("10"));
    QCOMPARE(body->Watches.Value("n"), std::string("5"));
    QCOMPARE(body->Watches.Value("g_total"), std::string("0"));
    QCOMPARE(body->Watches.Value("missing"),
             std::string("print_var: variable missing does not exist in in frame 0"));

    s.debugger.StepOver();
    QCOMPARE(s.At(), Stop("BOB", "COUNTER", 2, kPlusOneLine));
    QCOMPARE(body->Watches.Value("g_total"), std::string("10"));

    // Run goes on to the breakpoint in the second call.
    s.debugger.Run(nullptr);
    QCOMPARE(s.At(), Stop("BOB", "COUNTER", 2, kStepLine));
    QCOMPARE(body->Watches.Value("step"), std::string("14"));
    QCOMPARE(s.workspace.opened, 0);

    s.debugger.Abort();
    QCOMPARE(s.statuses.last(), QStringLiteral("Not running"));
    QCOMPARE(body->executionLine, 0);
    // The worker's execution returns with the abort's error, the tick then
    // detaches: breakpoints pending again, no running script.
    QTRY_VERIFY(!s.debugger.TargetExecuting());
    QTRY_COMPARE(s.debugger.State.load(), uint8_t(Finished));
    s.debugger.Tick();
    QCOMPARE(s.debugger.State.load(), uint8_t(Idle));
    QCOMPARE(body->BreakpointAt(kStepLine), 1);
    QVERIFY(!script->RunningScript);
    QVERIFY2(s.errors.size() == 1 && s.errors[0].startsWith("ORA-06543"), qPrintable(s.errors.join('\n')));
  }

  void stepInFromTheScriptOpensTheUnitAndAStopInTheScriptReturnsToIt() {
    Session s(database_->Logon("bob", "builder"));
    Source* script = s.Script(kScript);
    script->ToggleBreakpoint(2);
    s.debugger.Run(script);
    QCOMPARE(s.At(), Stop("", "", 0, 2));
    QCOMPARE(script->executionLine, 2);
    s.debugger.StepIn();
    QCOMPARE(std::get<1>(s.At()), std::string("COUNTER"));
    QCOMPARE(s.workspace.opened, 1);
    // Running on ends the script: nothing runs any more.
    s.debugger.Run(nullptr);
    QCOMPARE(s.statuses.last(), QStringLiteral("Not running"));
    QVERIFY(s.debugger.State != Running);
    // Idle until the worker's execution returns, or Finished already.
    QTRY_COMPARE(s.debugger.State.load(), uint8_t(Finished));
    s.debugger.Tick();
    QCOMPARE(s.debugger.State.load(), uint8_t(Idle));
    QCOMPARE(script->BreakpointAt(2), 1);
  }

  void actionsOutsideARunSendNothing() {
    Session s(database_->Logon("bob", "builder"));
    const std::string before = s.debugger.DebugQuery->Sql();
    s.debugger.StepOver();
    s.debugger.StepIn();
    s.debugger.Abort();
    s.debugger.Run(nullptr);  // idle without a script: nothing starts
    QCOMPARE(s.debugger.DebugQuery->Sql(), before);
    QCOMPARE(s.debugger.State.load(), uint8_t(Idle));
    // A stored unit's source is no script to run.
    Source* body = s.workspace.Add("BOB", "COUNTER", 2, "", &s.debugger);
    s.debugger.Run(body);
    QCOMPARE(s.debugger.State.load(), uint8_t(Idle));
  }

  void aScriptThatEndsBeforeTheAttachIsNotRunning() {
    Session s(database_->Logon("bob", "builder"));
    // Plain SQL is not trapped by the debugger: it is over at once.
    Source* script = s.Script("select 1 from dual");
    s.debugger.Run(script);
    QVERIFY(!s.debugger.DebugSessionAttached);
    QCOMPARE(s.statuses.last(), QStringLiteral("Not running"));
    QTRY_COMPARE(s.debugger.State.load(), uint8_t(Finished));
    s.debugger.Tick();
    QCOMPARE(s.debugger.State.load(), uint8_t(Idle));
    QVERIFY(!script->RunningScript);
    QVERIFY2(s.errors.isEmpty(), qPrintable(s.errors.join('\n')));
  }

  void anEndlessLoopCanBeAbortedWhileItRuns() {
    Session s(database_->Logon("bob", "builder"));
    Source* script = s.Script("declare\n  i pls_integer := 0;\nbegin\n  loop\n    i := i + 1;\n  end loop;\nend;");
    QTimer::singleShot(1500, &s.debugger, [&] {
      QVERIFY(s.debugger.ContinueInFlight());
      s.debugger.Abort();
    });
    s.debugger.Run(script);
    QCOMPARE(s.statuses.last(), QStringLiteral("Not running"));
    QTRY_VERIFY(!s.debugger.TargetExecuting());
  }

  void cleanupTestCase() { database_.reset(); }
};

QTEST_GUILESS_MAIN(DebuggerTest)
#include "debugger_test.moc"
