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
// tree), compile.cpp (Compile and the Errors list), and in debugger/: sessions.cpp (run operations, waits, attach),
// connect.cpp (Connect, Disconnect, the schema list), worker_control.cpp
// (starting and ending the worker).

#include <QList>
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/ioa.h"
#include "debugger/debug_state.h"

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
class TDebugThread;
class TOraLogonForm;
class TSqlEdit;

using TSqlEditList = std::vector<TSqlEdit*>;

class TForm1 : public QMainWindow {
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

  // ---- Debug sessions (owned for the window's whole life) ----
  std::unique_ptr<TOracleSession> TargetSession;
  std::unique_ptr<TOracleQuery> TargetQuery;
  std::unique_ptr<TOracleSession> DebugSession;
  std::unique_ptr<TOracleQuery> DebugQuery;
  std::string DebugSessionId;
  // Whether the debug session is attached to the target session's run.
  bool DebugSessionAttached = false;
  TDebugThread* DebugThread = nullptr;  // owned; ended before the sessions go
  TDebugStateByte State{Disconnected};
  // Why the client library could not be loaded; empty when it was.
  QString IoaLoadError;

  // ---- Editors ----
  TSqlEditList Editors;
  int ScriptPageIndex = -1;

  // ---- Stop location, filled by every continue ----
  std::string StopOwner;
  std::string StopProgram;
  int32_t StopNamespace = 0;
  int32_t StopLine = 0;

  // ---- Status bar and Errors list ----
  void SetStatusText(const QString& text);
  void SetStatusText(const std::string& text) { SetStatusText(QString::fromStdString(text)); }
  void AddErrorLine(const std::string& text);

  // ---- Run operations: every statement of the system goes through these ----
  void RunTargetSql(const std::string& sql);
  // True when the statement succeeded; a failure has added its line.
  bool RunDebugSql(const std::string& sql);
  std::string RunDebugSqlForResult(const std::string& sql);
  // Readies DebugQuery for a fixed block with bind variables: only when it
  // does not already hold exactly that text are its variables deleted, the
  // text set and the variables declared in the given order.
  struct BindDeclaration {
    const char* name;
    int type;
  };
  void PrepareDebugBlock(const std::string& block, std::initializer_list<BindDeclaration> variables);
  void WaitWhileState(uint8_t value, const QString& text);
  void AttachTarget(const std::string& script);
  void ContinueTarget(int32_t breakFlags);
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

  // Ends the worker of the last connect, if any: a script it is still
  // executing is aborted first; hand-overs it makes meanwhile are served.
  void EndDebugThread();

 protected:
  void closeEvent(QCloseEvent* event) override;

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
  QTreeWidgetItem* NewTreeNode(const QString& text, int image) const;
  void StartDebugThread();
  // Waits, serving the event loop, until the worker has left the script's
  // execution; aborts a script that the debug session is attached to first.
  void StopTargetExecution(uint8_t stateBefore);
  // Runs the event loop for about the given time.
  static void PumpEvents(int milliseconds);

  bool sessionCommandRunning_ = false;  // Connect or Disconnect is in progress
  bool shuttingDown_ = false;
};
