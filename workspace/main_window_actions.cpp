// The action list, the main menu and the tool bar: every command reaches the
// window through one of these actions (only Exit and Show breakpoints are
// plain menu items).

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QToolBar>
#include <climits>

#include "workspace/main_window.h"

namespace {

struct ActionSpec {
  QAction* TForm1::*member;
  const char* name;
  const char* caption;
  const char* hint;
  QKeySequence shortcut;
  int image;  // index into ImageList1, or -1
};

}  // namespace

void TForm1::CreateActions() {
  const ActionSpec specs[] = {
      {&TForm1::actNewScript, "actNewScript", "New", "", QKeySequence(Qt::CTRL | Qt::Key_N), -1},
      {&TForm1::actOpen, "actOpen", "&Open", "", QKeySequence(Qt::CTRL | Qt::Key_O), -1},
      {&TForm1::actSave, "actSave", "&Save", "", QKeySequence(Qt::CTRL | Qt::Key_S), -1},
      {&TForm1::actConnect, "actConnect", "&Connect", "Connect and prepare debugger",
       QKeySequence(Qt::CTRL | Qt::Key_L), 0},
      {&TForm1::actDisconnect, "actDisconnect", "&Disconnect", "Stop debugger and Disconnect",
       QKeySequence(Qt::CTRL | Qt::Key_X), 1},
      {&TForm1::actRun, "actRun", "&Run", "Run", QKeySequence(Qt::Key_F9), 2},
      {&TForm1::actStepOver, "actStepOver", "Step &Over", "Set Over", QKeySequence(Qt::Key_F8), 3},
      {&TForm1::actStepIn, "actStepIn", "Step &In", "Step In", QKeySequence(Qt::Key_F7), 4},
      {&TForm1::actAbort, "actAbort", "&Abort", "", QKeySequence(Qt::CTRL | Qt::Key_F2), 5},
      {&TForm1::actToggleBreakpoint, "actToggleBreakpoint", "Toggle &Breakpoint",
       "Toggle Breakpoint", QKeySequence(Qt::Key_F5), 6},
      {&TForm1::actAddVar, "actAddVar", "Add Var", "Add Variable",
       QKeySequence(Qt::CTRL | Qt::Key_F5), 7},
      {&TForm1::actDelVar, "actDelVar", "Del Var", "Delete Variable", QKeySequence(), 8},
      {&TForm1::actCloseTab, "actCloseTab", "Close Editor", "",
       QKeySequence(Qt::CTRL | Qt::Key_F4), -1},
      {&TForm1::actOpenTab, "actOpenTab", "Open Editor", "", QKeySequence(Qt::CTRL | Qt::Key_E),
       -1},
      {&TForm1::actCompile, "actCompile", "Compile", "", QKeySequence(Qt::CTRL | Qt::Key_F9), -1},
  };
  for (const ActionSpec& spec : specs) {
    auto* action = new QAction(QString::fromLatin1(spec.caption), this);
    action->setObjectName(QString::fromLatin1(spec.name));
    const QString hint = QString::fromLatin1(spec.hint);
    if (!hint.isEmpty()) action->setToolTip(hint);
    action->setShortcut(spec.shortcut);
    // The shortcuts work anywhere in the window, also while an editor has focus.
    action->setShortcutContext(Qt::WindowShortcut);
    if (spec.image >= 0) action->setIcon(ImageList1.value(spec.image));
    addAction(action);
    this->*spec.member = action;
  }

  connect(actNewScript, &QAction::triggered, this, &TForm1::actNewScriptExecute);
  connect(actOpen, &QAction::triggered, this, &TForm1::actOpenExecute);
  connect(actSave, &QAction::triggered, this, &TForm1::actSaveExecute);
  connect(actConnect, &QAction::triggered, this, &TForm1::btConnectClick);
  connect(actDisconnect, &QAction::triggered, this, &TForm1::btDisconnectClick);
  connect(actCloseTab, &QAction::triggered, this, &TForm1::actCloseTabExecute);
  connect(actRun, &QAction::triggered, this, &TForm1::btRunClick);
  connect(actStepOver, &QAction::triggered, this, &TForm1::btStepOverClick);
  connect(actStepIn, &QAction::triggered, this, &TForm1::btStepInClick);
  connect(actAbort, &QAction::triggered, this, &TForm1::actAbortExecute);
  connect(actToggleBreakpoint, &QAction::triggered, this, &TForm1::actToggleBreakpointExecute);
  connect(actAddVar, &QAction::triggered, this, &TForm1::btAddVarClick);
  connect(actDelVar, &QAction::triggered, this, &TForm1::btDelVarClick);
  connect(actOpenTab, &QAction::triggered, this, &TForm1::actOpenTabExecute);
  connect(actCompile, &QAction::triggered, this, &TForm1::actCompileExecute);

  Exit1 = new QAction(QStringLiteral("Exit"), this);
  Exit1->setObjectName(QStringLiteral("Exit1"));
  connect(Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
  mnShowBreakpoints = new QAction(QStringLiteral("Show breakpoints"), this);
  mnShowBreakpoints->setObjectName(QStringLiteral("mnShowBreakpoints"));
  connect(mnShowBreakpoints, &QAction::triggered, this, &TForm1::mnShowBreakpointsClick);
}

void TForm1::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
  file->addActions({actNewScript, actOpen, actSave});
  file->addSeparator();
  file->addActions({actConnect, actDisconnect, Exit1});

  QMenu* debug = menuBar()->addMenu(QStringLiteral("Debug"));
  debug->addActions({actRun, actStepIn, actStepOver, actAbort});
  debug->addSeparator();
  debug->addActions({actToggleBreakpoint, actAddVar, actDelVar, mnShowBreakpoints});

  QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit"));
  edit->addActions({actOpenTab, actCloseTab, actCompile});
}

namespace {

QWidget* ToolBarGap(int width) {
  auto* gap = new QWidget;
  gap->setFixedWidth(width);
  return gap;
}

}  // namespace

void TForm1::CreateToolBar() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setFixedHeight(29);

  Label1 = new QLabel(QStringLiteral(" &Timeout "));
  Label1->setObjectName(QStringLiteral("Label1"));
  edTimeout = new QSpinBox;
  edTimeout->setObjectName(QStringLiteral("edTimeout"));
  edTimeout->setRange(0, INT_MAX);
  edTimeout->setValue(60);
  edTimeout->setFixedWidth(49);
  edTimeout->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  edTimeout->setToolTip(
      QStringLiteral("Debug timeout - how long target session is waiting for program to resume"));
  Label1->setBuddy(edTimeout);
  ToolBar1->addWidget(Label1);
  ToolBar1->addWidget(edTimeout);

  ToolBar1->addAction(actConnect);
  ToolBar1->addAction(actDisconnect);
  ToolBar1->addWidget(ToolBarGap(8));
  ToolBar1->addAction(actRun);
  ToolBar1->addAction(actStepOver);
  ToolBar1->addAction(actStepIn);
  ToolBar1->addAction(actAbort);
  ToolBar1->addWidget(ToolBarGap(8));
  ToolBar1->addAction(actToggleBreakpoint);

  // Hidden and disabled: the Variables list puts text on the clipboard through it.
  edCopy = new QLineEdit;
  edCopy->setObjectName(QStringLiteral("edCopy"));
  edCopy->setEnabled(false);
  ToolBar1->addWidget(edCopy)->setVisible(false);
}
