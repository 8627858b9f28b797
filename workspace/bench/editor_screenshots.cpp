// Pictures of the window for a person to look at: the expanded schema tree,
// a package body with a breakpoint line, the execution line and a line that
// is both, and a compile with errors. Run it on a real display or under a
// virtual one (xvfb-run); it writes PNG files into the given folder.
//
//   editor_screenshots FOLDER

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>
#include <cstdio>

#include "editor/sql_edit.h"
#include "workspace/tests/connected_window.h"

namespace {

const char* const kPackage =
    "create package hr.pay_calc as\n"
    "  function monthly(salary number) return number;\n"
    "  procedure raise_all(percent number);\n"
    "end;";

const char* const kBody =
    "create package body hr.pay_calc as\n"
    "  -- Monthly pay from a yearly salary, rounded to cents.\n"
    "  function monthly(salary number) return number is\n"
    "    result number;\n"
    "  begin\n"
    "    result := round(salary / 12, 2);\n"
    "    return result;\n"
    "  end;\n"
    "\n"
    "  procedure raise_all(percent number) is\n"
    "    factor number := 1 + percent / 100;\n"
    "    counted pls_integer := 0;\n"
    "  begin\n"
    "    for e in (select employee_id, salary from hr.employees) loop\n"
    "      update hr.employees set salary = e.salary * factor\n"
    "       where employee_id = e.employee_id;\n"
    "      counted := counted + 1;\n"
    "    end loop;\n"
    "    dbms_output.put_line(counted || ' raised, monthly now ' || monthly(1000));\n"
    "  end;\n"
    "end;";

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  QCoreApplication::processEvents();
  QTest::qWait(150);
  const QString path = QDir(folder).filePath(name);
  if (!widget.grab().save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s\n", qPrintable(path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: editor_screenshots FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);

  velloro_test::PreparedDatabase database({
      "create user hr identified by hr",
      "grant connect, resource to hr",
      "create table hr.employees (employee_id number, salary number)",
      "create table hr.zentra$class (class_name varchar2(30), pkg_name varchar2(30))",
      "insert into hr.zentra$class values ('Payroll', 'PAY_CALC')",
      "commit",
      kPackage,
      kBody,
      "create procedure hr.add_employee(id number, salary number) as\nbegin\n"
      "  insert into hr.employees values (id, salary);\nend;",
      "create function hr.yearly(monthly number) return number as\nbegin\n"
      "  return monthly * 12;\nend;",
      "create procedure hr.broken as\nbegin\n  missing := 1;\nend;",
  });
  if (!database.Failure().empty()) {
    std::fprintf(stderr, "%s\n", database.Failure().c_str());
    return 1;
  }

  velloro_test::TestWindow window;
  TForm1& form = window.form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form) || !window.Connect(database.Path(), "hr", "hr")) {
    std::fprintf(stderr, "cannot connect: %s\n", qPrintable(window.errorBoxes.join('\n')));
    return 1;
  }

  // The schema tree with HR and all its categories open.
  QTreeWidgetItem* hr = velloro_test::SchemaNode(form, "HR");
  if (!hr) return 1;
  form.TreeView1->expandItem(hr);
  for (int i = 0; i < hr->childCount(); ++i) form.TreeView1->expandItem(hr->child(i));
  QTreeWidgetItem* body = velloro_test::Child(hr->child(3), "PAY_CALC");
  form.TreeView1->setCurrentItem(body);
  form.actOpenTab->trigger();
  if (!Save(form, folder, "1-expanded-tree.png")) return 1;

  // Breakpoints on lines 6 and 17, execution on line 14: red, red, grey.
  TSqlEdit* editor = form.ActiveEditor();
  for (int32_t line : {6, 17}) {
    editor->Breakpoints[line] = 1;
    editor->PaintLine(line, false);
  }
  editor->SetCurrentLine(14);
  editor->setFocus();
  if (!Save(form, folder, "2-breakpoints-and-execution-line.png")) return 1;

  // Execution moves on to line 17, a breakpoint line: purple; 14 is plain
  // again. A selection across the marks shows how the two mix.
  editor->SetCurrentLine(17);
  if (!Save(form, folder, "3-execution-on-a-breakpoint.png")) return 1;
  QTextCursor selection = editor->textCursor();
  selection.setPosition(editor->document()->findBlockByNumber(4).position() + 4);
  selection.setPosition(editor->document()->findBlockByNumber(6).position() + 10,
                        QTextCursor::KeepAnchor);
  editor->setTextCursor(selection);
  if (!Save(form, folder, "4-selection-over-a-breakpoint.png")) return 1;

  // A compile with errors: the body made wrong in two places.
  editor->setPlainText(editor->toPlainText()
                           .replace("round(salary / 12, 2)", "round(salry / 12, 2)")
                           .replace("counted := counted + 1;", "counted := countd + 1;"));
  form.actCompile->trigger();
  if (!Save(form, folder, "5-compile-with-errors.png")) return 1;
  return 0;
}
