#include "workspace/tests/connected_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "logon/logon_form.h"

namespace velloro_test {

PreparedDatabase::PreparedDatabase(std::initializer_list<std::string> statements) {
  qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  std::string error;
  if (!LoadIoaLibrary(error)) {
    failure_ = error;
    return;
  }
  failure_ = database_.Failure();
  if (failure_.empty()) failure_ = Run(statements);
}

std::string PreparedDatabase::Run(std::initializer_list<std::string> statements) {
  return database_.RunAsSystem(statements);
}

TestWindow::TestWindow() {
  form.ErrorBox = [this](const QString& message) { errorBoxes.append(message); };
  form.OpenDialog1 = [this](const QString& preset) {
    lastPreset = preset;
    return nextFile;
  };
  form.SaveDialog1 = form.OpenDialog1;
  form.OraLogonForm->ErrorBox = form.ErrorBox;
}

bool TestWindow::Connect(const std::string& database, const QString& user,
                         const QString& password) {
  TOraLogonForm* logon = form.OraLogonForm;
  const std::function<int()> original = logon->ShowModal;
  int shows = 0;
  logon->ShowModal = [&] {
    if (++shows > 1) return 2;  // the first attempt failed: give up
    logon->cbDatabase->setEditText(QString::fromStdString(database));
    logon->cbUser->setEditText(user);
    logon->edPassword->setText(password);
    return 1;
  };
  form.btConnectClick();
  logon->ShowModal = original;
  return form.Debugger->State != Disconnected;
}

QTreeWidgetItem* SchemaNode(const TForm1& form, const QString& schema) {
  for (int i = 0; i < form.TreeView1->topLevelItemCount(); ++i)
    if (form.TreeView1->topLevelItem(i)->text(0) == schema) return form.TreeView1->topLevelItem(i);
  return nullptr;
}

QTreeWidgetItem* Child(const QTreeWidgetItem* node, const QString& text) {
  for (int i = 0; node && i < node->childCount(); ++i)
    if (node->child(i)->text(0) == text) return node->child(i);
  return nullptr;
}

QStringList ChildTexts(const QTreeWidgetItem* node) {
  QStringList texts;
  for (int i = 0; node && i < node->childCount(); ++i) texts.append(node->child(i)->text(0));
  return texts;
}

}  // namespace velloro_test
