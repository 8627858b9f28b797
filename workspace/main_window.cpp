#include "workspace/main_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "editor/sql_edit.h"
#include "logon/logon_form.h"
#include "workspace/enter_value_form.h"
#include "velloro_version.h"
#include "workspace/file_dialogs.h"
#include "workspace/image_list.h"

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  ImageList1 = CreateImageList1();
  CreateLayout();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  OraLogonForm = new TOraLogonForm(this);
  EnterValueForm = new TEnterValueForm(this);
  AskValue = [this](const QString& caption, const QString& label, QString& value) {
    return EnterValueForm->AskValue(caption, label, value);
  };
  OpenDialog1 = [this](const QString& preset) { return RunOpenDialog(this, preset); };
  SaveDialog1 = [this](const QString& preset) { return RunSaveDialog(this, preset); };
  ErrorBox = [this](const QString& message) { ShowErrorMessageBox(this, message); };
  Timer1 = new QTimer(this);
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  FormCreate();
  Timer1->start();
}

TForm1::~TForm1() {
  FormDestroy();
  // The editors remove themselves from Editors as their pages go, so the
  // pages must go while the list is still alive.
  while (PageControl->count() > 0) delete PageControl->widget(0);
}

void TForm1::FormCreate() {
  Editors.clear();
  setWindowTitle(QStringLiteral("Velloro " VELLORO_VERSION));
  CreateSessions();
}

void TForm1::FormDestroy() {
  shuttingDown_ = true;
  Timer1->stop();
  // The worker ends, and the sessions go, before the editors do.
  for (TSqlEdit* editor : Editors) editor->Debugger = nullptr;
  delete Debugger;
  Debugger = nullptr;
  DebugQuery = nullptr;
  DebugSession = nullptr;
}

void TForm1::CreateSessions() {
  Debugger = new TDebugger(this);
  Debugger->Workspace = this;
  connect(Debugger, &TDebugger::ErrorLine, this,
          [this](const QString& text) { AddErrorLine(text.toStdString()); });
  connect(Debugger, &TDebugger::StatusText, this, [this](const QString& text) { SetStatusText(text); });
  connect(Debugger, &TDebugger::Stopped, this, &TForm1::ShowStop);
  std::string error;
  if (!Debugger->CreateSessions(error)) {
    // The window stays usable for scripts; Connect explains why it can't.
    IoaLoadError = QString::fromStdString(error);
    QTimer::singleShot(0, this, [this] {
      ErrorBox(QStringLiteral("The database client library could not be loaded:\n%1").arg(IoaLoadError));
    });
    return;
  }
  DebugQuery = Debugger->DebugQuery.get();
  DebugSession = Debugger->DebugSession.get();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == vars && event->type() == QEvent::KeyPress && varsKeyDown(static_cast<QKeyEvent*>(event)))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
}

void TForm1::CreateLayout() {
  setGeometry(313, 304, 812, 606);

  TreeView1 = new QTreeWidget;
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(19);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  TreeView1->setAllColumnsShowFocus(true);
  TreeView1->setIconSize(QSize(16, 16));
  // Every row is one line of text: the view need not measure each of the
  // thousands of units a schema may hold.
  TreeView1->setUniformRowHeights(true);
  connect(TreeView1, &QTreeWidget::itemExpanded, this, &TForm1::TreeView1Expanding);
  connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });

  PageControl = new QTabWidget;
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setUsesScrollButtons(true);
  PageControl->setDocumentMode(true);
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int) {
    ShowCaretPosition(ActiveEditor());
    PageControlChange();
  });

  Splitter2 = new QSplitter(Qt::Horizontal);
  Splitter2->setHandleWidth(3);
  Splitter2->setChildrenCollapsible(false);
  Splitter2->addWidget(TreeView1);
  Splitter2->addWidget(PageControl);
  Splitter2->setStretchFactor(1, 1);
  Splitter2->setSizes({273, 812 - 273 - 3});

  CreateBottomPages();

  Splitter1 = new QSplitter(Qt::Vertical);
  Splitter1->setHandleWidth(3);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->addWidget(Splitter2);
  Splitter1->addWidget(PageControl1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setSizes({606 - 127, 127});
  setCentralWidget(Splitter1);
}

void TForm1::CreateBottomPages() {
  PageControl1 = new QTabWidget;
  PageControl1->setObjectName(QStringLiteral("PageControl1"));

  TabSheet2 = new QWidget;
  vars = new QTreeWidget(TabSheet2);
  vars->setObjectName(QStringLiteral("vars"));
  vars->setColumnCount(2);
  vars->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  vars->setRootIsDecorated(false);
  vars->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vars->setSelectionBehavior(QAbstractItemView::SelectRows);
  vars->header()->setStretchLastSection(true);
  vars->installEventFilter(this);
  auto* varsLayout = new QVBoxLayout(TabSheet2);
  varsLayout->setContentsMargins(0, 0, 0, 0);
  varsLayout->addWidget(vars);

  TabSheet3 = new QWidget;
  meBreakpoints = new QPlainTextEdit(TabSheet3);
  meBreakpoints->setObjectName(QStringLiteral("meBreakpoints"));
  meBreakpoints->setReadOnly(true);
  auto* breakpointsLayout = new QVBoxLayout(TabSheet3);
  breakpointsLayout->setContentsMargins(0, 0, 0, 0);
  breakpointsLayout->addWidget(meBreakpoints);

  tsErrors = new QWidget;
  meErrors = new QPlainTextEdit(tsErrors);
  meErrors->setObjectName(QStringLiteral("meErrors"));
  meErrors->setReadOnly(true);
  auto* errorsLayout = new QVBoxLayout(tsErrors);
  errorsLayout->setContentsMargins(0, 0, 0, 0);
  errorsLayout->addWidget(meErrors);

  PageControl1->addTab(TabSheet2, QStringLiteral("Variables"));
  PageControl1->addTab(TabSheet3, QStringLiteral("Breakpoints"));
  PageControl1->addTab(tsErrors, QStringLiteral("Errors"));
  PageControl1->setCurrentWidget(tsErrors);
}
