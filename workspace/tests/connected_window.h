#pragma once
// Test support for the main window against a real database: a scratch
// database with the statements a test needs, and a window logged on to it
// through its logon dialog, with every prompt answered by the test.

#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <initializer_list>
#include <memory>
#include <string>

#include "db/tests/scratch_database.h"
#include "workspace/main_window.h"

namespace velloro_test {

// A scratch database prepared by SYSTEM with the given statements; Failure()
// says what went wrong, if anything. The configuration folder (where the
// logon keeps its history) is moved into a temporary folder of its own.
class PreparedDatabase {
 public:
  explicit PreparedDatabase(std::initializer_list<std::string> statements);
  const std::string& Failure() const { return failure_; }
  const std::string& Path() const { return database_.Path(); }
  // Runs more statements as SYSTEM; empty when all succeeded.
  std::string Run(std::initializer_list<std::string> statements);

 private:
  QTemporaryDir config_;
  ScratchDatabase database_;
  std::string failure_;
};

// A main window whose file prompts and message boxes are answered by the test.
struct TestWindow {
  TForm1 form;
  QStringList errorBoxes;
  QString nextFile;    // what the next file prompt answers; empty: cancelled
  QString lastPreset;  // what the last file prompt was preset to
  TestWindow();
  // Logs on through the logon dialog as a user would; true when connected.
  bool Connect(const std::string& database, const QString& user, const QString& password);
};

// The first-level node of a schema, or null.
QTreeWidgetItem* SchemaNode(const TForm1& form, const QString& schema);
// The child with the given text, or null.
QTreeWidgetItem* Child(const QTreeWidgetItem* node, const QString& text);
// The texts of a node's children, in order.
QStringList ChildTexts(const QTreeWidgetItem* node);

}  // namespace velloro_test
