// A picture of the window stopped inside a package body with its watches
// filled in, for a person to look at. Run it under a display or a virtual
// one (xvfb-run); it writes FOLDER/stop_in_package_body.png.
//
//   debugger_screenshot FOLDER

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <cstdio>

#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

namespace {

const char* const kBody =
    "create or replace package body hr.payroll as\n"
    "  bonus_rate constant number := 0.05;\n"
    "\n"
    "  function yearly(monthly number) return number is\n"
    "  begin\n"
    "    return monthly * 12;\n"
    "  end;\n"
    "\n"
    "  procedure pay(employee varchar2, monthly number) is\n"
    "    total number := yearly(monthly);\n"
    "    bonus number;\n"
    "    note varchar2(100);\n"
    "    paid boolean := false;\n"
    "  begin\n"
    "    bonus := round(total * bonus_rate, 2);\n"
    "    note := employee || ' earns ' || to_char(total + bonus);\n"
    "    paid := true;\n"
    "    dbms_output.put_line(note);\n"
    "  end;\n"
    "end;";

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: debugger_screenshot FOLDER\n");
    return 2;
  }
  velloro_test::PreparedDatabase database(
      {"create user hr identified by hr", "grant connect, resource to hr",
       "grant debug connect session to hr",
       "create or replace package hr.payroll as procedure pay(employee varchar2, monthly number); end;",
       "alter session set plsql_debug=true", kBody});
  if (!database.Failure().empty()) {
    std::fprintf(stderr, "%s\n", database.Failure().c_str());
    return 1;
  }
  velloro_test::TestWindow window;
  TForm1& form = window.form;
  form.resize(1000, 680);
  form.show();
  if (!window.Connect(database.Path(), "hr", "hr")) return 1;
  form.actNewScriptExecute();
  form.ActiveEditor()->setPlainText("begin\n  hr.payroll.pay('Ada', 4200);\nend;");

  TSqlEdit* body = form.OpenEditor("HR", "PAYROLL", TSqlEdit::kNamespacePkgBody, {});
  body->ToggleBreakpoint(16);
  body->ToggleBreakpoint(18);
  for (const char* name : {"employee", "monthly", "total", "bonus", "note", "paid", "nope"}) body->AddWatch(name);
  form.PageControl->setCurrentIndex(0);
  form.actRun->trigger();
  form.actStepOver->trigger();
  form.actStepOver->trigger();  // onto the second breakpoint: purple
  form.activateWindow();
  QTest::qWait(300);
  const QString file = QDir(QString::fromLocal8Bit(argv[1])).filePath("stop_in_package_body.png");
  QDir().mkpath(QString::fromLocal8Bit(argv[1]));
  const bool saved = form.grab().save(file);
  std::printf("%s %s (stopped at line %d, state %d)\n", saved ? "wrote" : "could not write", qPrintable(file),
              body->CurrentLine, int(form.Debugger->State.load()));
  form.actAbort->trigger();
  return saved ? 0 : 1;
}
