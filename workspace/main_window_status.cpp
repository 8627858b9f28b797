// The status bar, the Errors list and the 100 ms timer that follows the
// shared state and enables the debugger's actions.

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "editor/sql_edit.h"
#include "workspace/main_window.h"

void TForm1::CreateStatusBar() {
  StatusBar1 = statusBar();
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);
  const int widths[] = {100, 100, 50};
  for (int i = 0; i < 3; ++i) {
    auto* panel = new QLabel;
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setMinimumWidth(widths[i]);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    // The last panel takes what is left, so long status texts stay readable.
    StatusBar1->addPermanentWidget(panel, i == 2 ? 1 : 0);
    StatusPanels.append(panel);
  }
}

void TForm1::SetStatusText(const QString& text) {
  StatusPanels[2]->setText(text);
  // Shows the text at once, also inside a long operation; this is also where
  // the worker's error hand-overs and timer ticks get served.
  if (!shuttingDown_) QCoreApplication::processEvents();
}

void TForm1::AddErrorLine(const std::string& text) {
  meErrors->appendPlainText(QString::fromStdString(text));
}

void TForm1::Timer1Timer() {
  if (!Debugger) return;
  switch (Debugger->State.load()) {
    case Disconnected:
      actConnect->setEnabled(true);
      actDisconnect->setEnabled(false);
      actRun->setEnabled(false);
      actStepOver->setEnabled(false);
      actStepIn->setEnabled(false);
      break;
    case Idle:
      actConnect->setEnabled(false);
      actDisconnect->setEnabled(true);
      actRun->setEnabled(true);
      actStepOver->setEnabled(false);
      actStepIn->setEnabled(false);
      break;
    case Starting:
      actRun->setEnabled(true);
      break;
    case Running:
      actRun->setEnabled(true);
      actStepOver->setEnabled(true);
      actStepIn->setEnabled(true);
      break;
    case Finished:
      // The worker's execution has returned: detach, withdraw the
      // breakpoints and get ready for the next run.
      Debugger->Tick();
      break;
    case Stopping:
      actRun->setEnabled(false);
      actStepOver->setEnabled(false);
      actStepIn->setEnabled(false);
      break;
    default:
      break;
  }
}
