// Figures for the editor pages and the schema tree against a real database,
// through the main window as a user drives it: opening a big unit into a
// page, painting one line, scrolling through it, and expanding a schema of
// many objects and its biggest category. Every figure includes the window's
// repaint that follows, since that is when the user sees the result; each is
// also the longest the window stays unresponsive for that action. Prints
// medians; asserts nothing.
//
//   editor_bench [source_lines=20000] [objects=10000]

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

namespace {

double MedianMilliseconds(int runs, const std::function<void()>& prepare,
                          const std::function<void()>& body) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    prepare();
    QElapsedTimer timer;
    timer.start();
    body();
    times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Report(const char* what, double milliseconds, const char* target) {
  std::printf("%-52s %9.3f ms   (target %s)\n", what, milliseconds, target);
  std::fflush(stdout);
}

// Lets the window lay out and paint what the last action changed.
void Repaint(QWidget& widget) {
  QCoreApplication::processEvents();
  widget.repaint();
}

std::string BigPackageBody(int lines) {
  std::string text = "create or replace package body bench.big_unit as\n  procedure run is\n"
                     "    n number := 0;\n  begin\n";
  for (int i = 5; i < lines - 1; ++i) text += "    n := n + " + std::to_string(i) + ";\n";
  return text + "  end;\nend;";
}

// `objects` units in schema BENCH: half procedures, three in ten functions,
// the rest packages with their bodies.
std::vector<std::string> ManyUnits(int objects) {
  std::vector<std::string> statements;
  const int procedures = objects / 2;
  const int functions = objects * 3 / 10;
  const int packages = (objects - procedures - functions) / 2;
  for (int i = 0; i < procedures; ++i)
    statements.push_back("create procedure bench.p" + std::to_string(i) + " as begin null; end;");
  for (int i = 0; i < functions; ++i)
    statements.push_back("create function bench.f" + std::to_string(i) +
                         " return number as begin return 1; end;");
  for (int i = 0; i < packages; ++i) {
    const std::string name = "bench.k" + std::to_string(i);
    statements.push_back("create package " + name + " as procedure run; end;");
    statements.push_back("create package body " + name + " as procedure run is begin null; end; end;");
  }
  return statements;
}

bool RunAll(const std::string& logon, const std::vector<std::string>& statements) {
  TOracleSession session;
  if (!session.Connect(logon)) {
    std::fprintf(stderr, "%s\n", session.LastError().c_str());
    return false;
  }
  TOracleQuery query;
  query.SetSession(&session);
  std::string error;
  for (const std::string& sql : statements) {
    if (!velloro_test::RunSql(query, sql, error)) {
      std::fprintf(stderr, "%.80s: %s\n", sql.c_str(), error.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int sourceLines = argc > 1 ? std::atoi(argv[1]) : 20000;
  const int objects = argc > 2 ? std::atoi(argv[2]) : 10000;

  velloro_test::PreparedDatabase database({
      "create user bench identified by bench",
      "grant connect, resource to bench",
      "create package bench.big_unit as procedure run; end;",
  });
  if (!database.Failure().empty()) {
    std::fprintf(stderr, "%s\n", database.Failure().c_str());
    return 1;
  }
  const std::string system =
      "system/" + std::string(velloro_test::ScratchDatabase::kSystemPassword) + "@" + database.Path();
  if (!RunAll(system, {BigPackageBody(sourceLines)})) return 1;
  QElapsedTimer creating;
  creating.start();
  if (!RunAll(system, ManyUnits(objects))) return 1;
  std::printf("(created %d units in %.1f s)\n", objects, creating.elapsed() / 1000.0);

  velloro_test::TestWindow window;
  TForm1& form = window.form;
  form.resize(1000, 750);
  form.show();
  if (!window.Connect(database.Path(), "system", velloro_test::ScratchDatabase::kSystemPassword)) {
    std::fprintf(stderr, "cannot connect: %s\n", qPrintable(window.errorBoxes.join('\n')));
    return 1;
  }
  Repaint(form);

  // Opening the unit: the source query, the rows, the text, the first paint.
  int lines = 0;
  const double open = MedianMilliseconds(
      7, [&] { form.actCloseTab->trigger(); },
      [&] {
        TSqlEdit* editor = form.OpenEditor("BENCH", "BIG_UNIT", TSqlEdit::kNamespacePkgBody, {});
        Repaint(form);
        lines = editor->document()->blockCount();
      });
  std::printf("(%d lines in the page)\n", lines);
  Report("open a unit from the engine into a page", open, "100 ms");

  TSqlEdit* editor = form.ActiveEditor();
  // Where the time goes: the rows alone, and the text alone with its paint.
  const std::string sourceQuery = form.DebugQuery->Sql();
  const double rows = MedianMilliseconds(
      7, [] {},
      [&] {
        std::string text;
        form.RunDebugSql(sourceQuery);
        while (!form.DebugQuery->Eof()) {
          text += form.DebugQuery->GetString(1);
          form.DebugQuery->Next();
        }
        form.DebugQuery->Close();
      });
  Report("  of which: the source query and its rows", rows, "-");
  const QString source = editor->toPlainText();
  const double text = MedianMilliseconds(
      7, [&] { editor->clear(); },
      [&] {
        editor->setPlainText(source);
        Repaint(form);
      });
  Report("  of which: the text into the editor, painted", text, "-");

  int32_t line = sourceLines / 2;
  const double paint = MedianMilliseconds(
      2001, [&] { editor->Breakpoints[line] = editor->HasBreakpoint(line) ? 0 : 1; },
      [&] { editor->PaintLine(line, false); });
  Report("paint one line (breakpoint on, off)", paint, "1 ms");

  // Moving the execution line far through the unit: two lines painted, the
  // view scrolled and repainted.
  const double stop = MedianMilliseconds(
      51, [&] { line = (line * 7919 + 13) % sourceLines + 1; },
      [&] {
        editor->SetCurrentLine(line);
        editor->viewport()->repaint();
      });
  Report("move the execution line and repaint the view", stop, "-");

  // Scrolling page by page, as a held Page Down key does.
  editor->verticalScrollBar()->setValue(0);
  const double scroll = MedianMilliseconds(
      201, [] {},
      [&] {
        editor->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        editor->viewport()->repaint();
      });
  Report("scroll one page and repaint the view", scroll, "16 ms");

  // Expanding the schema: its objects and classes queries, the tree nodes
  // and the repaint; then opening its biggest category.
  QTreeWidgetItem* schema = nullptr;
  int units = 0;
  const double expand = MedianMilliseconds(
      7,
      [&] {
        form.FillUserList();
        schema = velloro_test::SchemaNode(form, "BENCH");
      },
      [&] {
        form.TreeView1->expandItem(schema);
        Repaint(form);
      });
  for (int i = 0; i < 4; ++i)
    if (const QTreeWidgetItem* category = schema->child(i)) units += category->childCount();
  std::printf("(%d units in the tree)\n", units);
  Report("expand a schema of many objects", expand, "100 ms");

  QTreeWidgetItem* procedures = schema->child(0);
  if (!procedures || procedures->childCount() == 0) return 1;
  const int procedureCount = procedures->childCount();
  QTreeWidgetItem* lastProcedure = procedures->child(procedureCount - 1);
  const double category = MedianMilliseconds(
      7,
      [&] {
        form.TreeView1->collapseItem(procedures);
        Repaint(form);
      },
      [&] {
        form.TreeView1->expandItem(procedures);
        form.TreeView1->scrollToItem(lastProcedure);
        Repaint(form);
      });
  std::printf("(%d procedures)\n", procedureCount);
  Report("open its biggest category and show its last unit", category, "100 ms");
  return 0;
}
