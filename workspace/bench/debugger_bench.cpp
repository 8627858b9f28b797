// Figures for debugging in the window against a real database, as a user
// drives it: from Step Over to the stop line painted in its editor with ten
// watches refreshed, and the same with no watches, so the share of the
// watches shows. Prints medians; asserts nothing.
//
//   debugger_bench [steps=200]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

namespace {

// A loop long enough to step through for as long as the benchmark runs,
// with ten variables to watch.
const char* const kBody =
    "create or replace package body bench.stepper as\n"
    "  procedure run(count_to number) is\n"
    "    a number := 1; b number := 2; c number := 3; d number := 4; e number := 5;\n"
    "    f varchar2(20) := 'six'; g date := date '2026-01-01'; h boolean := true;\n"
    "    i pls_integer := 0; total number := 0;\n"
    "  begin\n"
    "    while i < count_to loop\n"
    "      i := i + 1;\n"
    "      total := total + a + b + c + d + e;\n"
    "    end loop;\n"
    "  end;\n"
    "end;";

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Steps over `steps` times; each time counts until the stop line has been
// painted in the window.
double StepOverMilliseconds(TForm1& form, int steps) {
  std::vector<double> times;
  for (int i = 0; i < steps; ++i) {
    QElapsedTimer timer;
    timer.start();
    form.actStepOver->trigger();
    QCoreApplication::processEvents();
    form.repaint();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return Median(times);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int steps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  velloro_test::PreparedDatabase database(
      {"create user bench identified by bench", "grant connect, resource to bench",
       "grant debug connect session to bench",
       "create or replace package bench.stepper as procedure run(count_to number); end;",
       "alter session set plsql_debug=true", kBody});
  if (!database.Failure().empty()) {
    std::fprintf(stderr, "%s\n", database.Failure().c_str());
    return 1;
  }
  velloro_test::TestWindow window;
  TForm1& form = window.form;
  form.resize(1000, 700);
  form.show();
  if (!window.Connect(database.Path(), "bench", "bench")) return 1;
  form.actNewScriptExecute();
  form.ActiveEditor()->setPlainText(QString("begin\n  bench.stepper.run(%1);\nend;").arg(steps * 4));

  TSqlEdit* body = form.OpenEditor("BENCH", "STEPPER", TSqlEdit::kNamespacePkgBody, {});
  body->ToggleBreakpoint(8);
  form.PageControl->setCurrentIndex(0);
  form.actRun->trigger();
  if (form.Debugger->State != Running || body->CurrentLine != 8) {
    std::fprintf(stderr, "no stop at the breakpoint: %s\n", qPrintable(form.meErrors->toPlainText()));
    return 1;
  }
  body->ToggleBreakpoint(8);  // stepping only from here

  const double bare = StepOverMilliseconds(form, steps);
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "total"}) body->AddWatch(name);
  const double watched = StepOverMilliseconds(form, steps);
  std::printf("%-56s %8.3f ms\n", "Step Over to the painted stop line, no watches", bare);
  std::printf("%-56s %8.3f ms   (target 10 ms)\n", "Step Over to the painted stop line, 10 watches", watched);
  form.actAbort->trigger();
  return 0;
}
