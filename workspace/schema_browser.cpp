// The schema tree: a schema node is loaded the first time it is expanded,
// with four categories of stored units and a fifth of the classes recorded in
// the schema's class table; a unit node opens the unit's source in a page.
//
// A node's kind is its image index (kept as item data beside the icon):
// 8 a schema still to load, 7 a loaded one, 10 to 13 the categories and
// their units (a unit has its category's image), 14 classes.

#include <QTimer>
#include <QTreeWidget>
#include <array>

#include "editor/sql_edit.h"
#include "workspace/main_window.h"
#include "workspace/sql_names.h"

namespace {

constexpr int kImageSchemaLoaded = 7;
constexpr int kImageSchemaNotLoaded = 8;
constexpr int kImageProcedure = 10;
constexpr int kImagePackageBody = 13;
constexpr int kImageClass = 14;

struct Category {
  const char* caption;
  const char* objectType;
  int image;
};

constexpr std::array<Category, 4> kCategories{{
    {"Procedures", "PROCEDURE", 10},
    {"Functions", "FUNCTION", 11},
    {"Packages", "PACKAGE", 12},
    {"Package Bodies", "PACKAGE BODY", 13},
}};

int ImageIndex(const QTreeWidgetItem* node) { return node->data(0, Qt::UserRole).toInt(); }

}  // namespace

QTreeWidgetItem* TForm1::NewTreeNode(const QString& text, int image) const {
  auto* node = new QTreeWidgetItem(QStringList{text});
  node->setData(0, Qt::UserRole, image);
  node->setIcon(0, ImageList1.value(image));
  return node;
}

void TForm1::TreeView1Expanding(QTreeWidgetItem* node) {
  if (!node || ImageIndex(node) != kImageSchemaNotLoaded || !DebugQuery) return;
  if (DebugSessionBusy()) {
    // Loaded at the next expansion, once the program has stopped.
    QTimer::singleShot(0, TreeView1, [node] { node->setExpanded(false); });
    return;
  }
  const QString schema = node->text(0);
  qDeleteAll(node->takeChildren());  // the placeholder
  node->setData(0, Qt::UserRole, kImageSchemaLoaded);
  node->setIcon(0, ImageList1.value(kImageSchemaLoaded));

  std::array<QTreeWidgetItem*, kCategories.size()> categories{};
  for (size_t i = 0; i < kCategories.size(); ++i)
    categories[i] = NewTreeNode(QString::fromLatin1(kCategories[i].caption), kCategories[i].image);

  // The units are gathered first and handed to the tree one category at a
  // time: a schema may hold many thousands of them.
  std::array<QList<QTreeWidgetItem*>, kCategories.size()> units;
  RunDebugSql(
      "select a.object_name,object_type,decode(a.status,'VALID',0,'INVALID',1,2) status from "
      "all_objects a where owner='" +
      SqlLiteralText(schema) + "' order by object_type, object_name");
  while (!DebugQuery->Eof() && !DebugQuery->FetchFailed()) {
    const std::string objectName = DebugQuery->GetString(0);
    const std::string objectType = DebugQuery->GetString(1);
    DebugQuery->Next();
    for (size_t i = 0; i < kCategories.size(); ++i) {
      if (objectType != kCategories[i].objectType) continue;
      units[i].append(NewTreeNode(QString::fromStdString(objectName), kCategories[i].image));
      break;
    }
  }
  if (DebugQuery->FetchFailed()) AddErrorLine(DebugSession->LastError());
  DebugQuery->Close();
  for (size_t i = 0; i < kCategories.size(); ++i) categories[i]->addChildren(units[i]);

  QTreeWidgetItem* classes = NewTreeNode(QStringLiteral("Zentra Classes"), kImageClass);
  // A schema without the class table fails here like any statement: an
  // error line, and the category stays empty.
  RunDebugSql("select class_name, pkg_name FROM " + SqlIdentifier(schema) + ".zentra$class");
  QList<QTreeWidgetItem*> classNodes;
  while (!DebugQuery->Eof() && !DebugQuery->FetchFailed()) {
    const QString className = QString::fromStdString(DebugQuery->GetString(0));
    const QString packageName = QString::fromStdString(DebugQuery->GetString(1));
    DebugQuery->Next();
    classNodes.append(NewTreeNode(className + QStringLiteral("->") + packageName, kImageClass));
  }
  if (DebugQuery->FetchFailed()) AddErrorLine(DebugSession->LastError());
  DebugQuery->Close();
  classes->addChildren(classNodes);

  QList<QTreeWidgetItem*> children(categories.begin(), categories.end());
  children.append(classes);
  node->addChildren(children);
}

void TForm1::actOpenTabExecute() {
  if (DebugSessionBusy()) return;
  const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
  if (selected.isEmpty()) return;
  const QTreeWidgetItem* node = selected.first();
  const QTreeWidgetItem* category = node->parent();
  if (!category || !category->parent()) return;
  // Only a unit has its parent's image, and only units of the four
  // categories can be opened.
  const int image = ImageIndex(node);
  if (image != ImageIndex(category) || image < kImageProcedure || image > kImagePackageBody) return;
  const QString owner = category->parent()->text(0);
  const QString name = node->text(0);
  const int32_t nameSpace = image == kImagePackageBody ? TSqlEdit::kNamespacePkgBody
                                                       : TSqlEdit::kNamespacePkgSpecOrToplevel;
  if (!FindEditor(owner, name, nameSpace)) OpenEditor(owner, name, nameSpace, QString());
}

void TForm1::TreeView1DblClick() { actOpenTabExecute(); }
