#pragma once
// TForm1: the main window. It lays out the schema tree, the editor pages, the
// Variables, Breakpoints and Errors pages, the tool bar and the status bar; it
// owns the two database sessions with their queries and the worker thread
// that runs the target script, and follows the shared DebugState with a
// 100 ms timer that enables the actions.
//
// Its implementation is split by concern: main_window.cpp (creation, layout,
// destruction), main_window_actions.cpp (actions, menus, tool bar),
// main_window_status.cpp (status bar, Errors list, timer), file_commands.cpp
// (New, Open, Save, Close Editor, Exit, close check), editor_pages.cpp (the
// editor list and loading stored source), schema_browser.cpp (the schema
// tree), compile.cpp (Compile and the Errors list), session_commands.cpp
// (Connect, Disconnect, the schema list) and debug_commands.cpp (Run, the
// steps, Abort, breakpoints, watches). The debugging itself is TDebugger's
// (debugger/), which has no widgets.

#include <QList>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/ioa.h"
#include "debugger/debugger.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TOraLogonForm;
class TEnterValueForm;
class QKeyEvent;
class TSqlEdit;

using TSqlEditList = std::vector<TSqlEdit*>;

class TForm1 : public QMainWindow, public TDebugWorkspace {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- Components ----
  QToolBar* ToolBar1 = nullptr;
  QLabel* Label1 = nullptr;
  QSpinBox* edTimeout = nullptr;
  QLineEdit* edCopy = nullptr;
  QSplitter* Splitter1 = nullptr;  // middle band above the bottom pages
  QSplitter* Splitter2 = nullptr;  // schema tree beside the editor pages
  QTreeWidget* TreeView1 = nullptr;
  QTabWidget* PageControl = nullptr;   // one page per editor
  QTabWidget* PageControl1 = nullptr;  // Variables, Breakpoints, Errors
  QWidget* TabSheet2 = nullptr;
  QTreeWidget* vars = nullptr;
  QWidget* TabSheet3 = nullptr;
  QPlainTextEdit* meBreakpoints = nullptr;
  QWidget* tsErrors = nullptr;
  QPlainTextEdit* meErrors = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> StatusPanels;  // connection, caret position, status messages
  QTimer* Timer1 = nullptr;
  QList<QIcon> ImageList1;
  TOraLogonForm* OraLogonForm = nullptr;

  // ---- Actions (ActionList1) and plain menu items ----
  QAction* actNewScript = nullptr;
  QAction* actOpen = nullptr;
  QAction* actSave = nullptr;
  QAction* actConnect = nullptr;
  QAction* actDisconnect = nullptr;
  QAction* actRun = nullptr;
  QAction* actStepOver = nullptr;
  QAction* actStepIn = nullptr;
  QAction* actAbort = nullptr;
  QAction* actToggleBreakpoint = nullptr;
  QAction* actAddVar = nullptr;
  QAction* actDelVar = nullptr;
  QAction* actCloseTab = nullptr;
  QAction* actOpenTab = nullptr;
  QAction* actCompile = nullptr;
  QAction* Exit1 = nullptr;
  QAction* mnShowBreakpoints = nullptr;

  // The file prompts behind OpenDialog1 and SaveDialog1: given the preset
  // file name, they return the chosen file, or an empty text when the user
  // cancelled. Tests replace them.
  std::function<QString(const QString& preset)> OpenDialog1;
  std::function<QString(const QString& preset)> SaveDialog1;
  // Shows an error message box; tests replace it to read the message.
  std::function<void(const QString& message)> ErrorBox;

  // ---- The debugger: sessions, state, worker, execution control ----
  // A component of its own, without widgets; the window drives it and shows
  // what it reports. Owned, as a child object.
  TDebugger* Debugger = nullptr;
  // Why the client library could not be loaded; empty when it was.
  QString IoaLoadError;

  // ---- Editors ----
  TSqlEditList Editors;
  int ScriptPageIndex = -1;

  // ---- Status bar and Errors list ----
  void SetStatusText(const QString& text);
  void SetStatusText(const std::string& text) { SetStatusText(QString::fromStdString(text)); }
  void AddErrorLine(const std::string& text);

  // ---- Statements of the window's own, on the debug session ----
  bool RunDebugSql(const std::string& sql) { return Debugger->RunDebugSql(sql); }
  // The debugger's debug query, which carries them (none until the client
  // library is loaded).
  TOracleQuery* DebugQuery = nullptr;
  TOracleSession* DebugSession = nullptr;
  // True while the program under test runs and the debug session waits for
  // its next stop; it then carries no other statement, and the status bar
  // says so.
  bool DebugSessionBusy();
  void FillUserList();

  // ---- Editors ----
  TSqlEdit* ActiveEditor() const;
  TSqlEdit* EditorAt(int index) const;
  // The editor of a stored unit (exact, case-sensitive owner and name, and
  // the namespace), its page made active; none when it is not open. An empty
  // owner with namespace 0 asks for the page of the last script run.
  TSqlEdit* FindEditor(const QString& owner, const QString& name, int32_t nameSpace);
  // A new last page, made active, captioned `caption` or else owner.name;
  // given a unit name, the editor holds the unit's stored source.
  TSqlEdit* OpenEditor(const QString& owner, const QString& name, int32_t nameSpace,
                       const QString& caption);
  void RemoveEditor(TSqlEdit* editor);

  // ---- Handlers ----
  void btConnectClick();
  void btDisconnectClick();
  void btRunClick();
  void btStepOverClick();
  void btStepInClick();
  void actAbortExecute();
  void actToggleBreakpointExecute();
  void mnShowBreakpointsClick();
  void btAddVarClick();
  void btDelVarClick();
  // Ctrl+C in the Variables list; true when the key was taken.
  bool varsKeyDown(QKeyEvent* event);
  void PageControlChange();
  // Fetches the editor's watch values (not while the program runs) and
  // shows them in the Variables list.
  void RefreshWatches(TSqlEdit* editor);

  // The value prompt behind Add Var; tests replace it to play the user's
  // part. By default it is EnterValueForm's AskValue.
  std::function<bool(const QString& caption, const QString& label, QString& value)> AskValue;
  TEnterValueForm* EnterValueForm = nullptr;
  void actNewScriptExecute();
  void actOpenExecute();
  void actSaveExecute();
  void actCloseTabExecute();
  void Exit1Click();
  void Timer1Timer();
  void FormCloseQuery();
  void ShowCaretPosition(TSqlEdit* editor);
  void TreeView1Expanding(QTreeWidgetItem* node);
  void TreeView1DblClick();
  void actOpenTabExecute();
  void actCompileExecute();

  // What the debugger asks of the open editors.
  std::vector<TDebugSource*> Sources() const override;
  TDebugSource* FindSource(const std::string& owner, const std::string& name, int32_t nameSpace) override;
  TDebugSource* OpenSource(const std::string& owner, const std::string& name, int32_t nameSpace) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormDestroy();
  void CreateLayout();
  void CreateBottomPages();
  void CreateStatusBar();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateSessions();
  void ShowFileError(const QString& fileName, const QString& reason);
  // After a stop: the stopped editor's watches in the Variables list, the
  // keyboard focus on the editor.
  void ShowStop(TDebugSource* source);
  void FillVars(TSqlEdit* editor);
  QTreeWidgetItem* NewTreeNode(const QString& text, int image) const;

  bool sessionCommandRunning_ = false;  // Connect or Disconnect is in progress
  bool shuttingDown_ = false;
};
