#pragma once
// TDebugSource: what the debugger knows of one open source, a stored unit or
// a script: its identity as DBMS_DEBUG names programs, its line breakpoints
// and its watched variables. The editor that shows the source derives from
// it and repaints lines when told to; the debugger itself holds no widgets.
//
// Breakpoints map a 1-based line to a number: 0 none, 1 pending (recorded,
// not sent), otherwise the number the server gave. Only a stored unit's
// source, or the script being run, can place breakpoints on the server; any
// other script keeps them pending. Every walk goes in ascending line order.

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "debugger/watch_list.h"

class TDebugger;

class TDebugSource {
 public:
  TDebugSource(QString unitOwner, QString unitName, int32_t nameSpace);
  virtual ~TDebugSource() = default;
  TDebugSource(const TDebugSource&) = delete;
  TDebugSource& operator=(const TDebugSource&) = delete;

  // Identity, fixed at construction: a script has namespace 0 and no name.
  const QString UnitOwner;
  const QString UnitName;
  const int32_t Namespace;
  // True while this source's text is the script executing in the target.
  bool RunningScript = false;
  std::map<int32_t, int32_t> Breakpoints;
  TWatchList Watches;
  // The debugger whose debug session carries the breakpoint and watch
  // statements; none means they stay local.
  TDebugger* Debugger = nullptr;

  // The whole text, as Run hands it to the target session.
  virtual std::string SourceText() const = 0;
  // Called after a line's breakpoint value changed by a toggle.
  virtual void PaintBreakpointLine(int32_t /*line*/) {}
  // Marks the line where execution stopped, and removes that mark.
  virtual void ShowExecutionLine(int32_t /*line*/) {}
  virtual void HideExecutionLine() {}

  bool IsScript() const { return Namespace == 0 && UnitName.isEmpty(); }
  // A stored unit, or the script being run.
  bool CanPlaceBreakpoints() const { return !UnitName.isEmpty() || RunningScript; }

  // ---- Breakpoints ----
  void ToggleBreakpoint(int32_t line);
  void SetBreakpoint(int32_t line);
  void ClearBreakpoint(int32_t line);
  // Sends the line to the server and returns the number it gave (whatever
  // :RESULT holds, also after a failure); 0 when nothing could be sent.
  int32_t SendBreakpoint(int32_t line);
  // Deletes the line's breakpoint on the server; unless always, only while a
  // run is in progress.
  void DeleteServerBreakpoint(int32_t line, bool always);
  // At run start: sends every recorded breakpoint.
  void ApplyBreakpoints();
  // At run end: deletes them on the server and marks them pending again.
  void WithdrawBreakpoints();
  int32_t BreakpointAt(int32_t line) const;

  // ---- Watches ----
  int AddWatch(const std::string& name);
  void DeleteWatch(int index);
  // Fetches the value of every watch in the frame where execution stands
  // and records the rows to show, each as it was when fetched.
  void RefreshWatches();
  struct WatchRow {
    std::string name;
    std::string value;
  };
  std::vector<WatchRow> WatchRows;
};
