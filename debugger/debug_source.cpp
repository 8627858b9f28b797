// Breakpoints and watches of one source, sent through the debugger's debug
// session with the fixed blocks. The statuses that set_breakpoint and
// delete_breakpoint return stay inside the blocks; only :RESULT comes back.

#include "debugger/debug_source.h"

#include "debugger/debug_blocks.h"
#include "debugger/debugger.h"

TDebugSource::TDebugSource(QString unitOwner, QString unitName, int32_t nameSpace)
    : UnitOwner(std::move(unitOwner)), UnitName(std::move(unitName)), Namespace(nameSpace) {}

int32_t TDebugSource::BreakpointAt(int32_t line) const {
  const auto found = Breakpoints.find(line);
  return found == Breakpoints.end() ? 0 : found->second;
}

void TDebugSource::ToggleBreakpoint(int32_t line) {
  if (line < 1) return;
  if (BreakpointAt(line) != 0)
    ClearBreakpoint(line);
  else
    SetBreakpoint(line);
}

void TDebugSource::SetBreakpoint(int32_t line) {
  if (line < 1) return;
  const bool runInProgress = Debugger && Debugger->State == Running;
  Breakpoints[line] = runInProgress ? SendBreakpoint(line) : 1;
  PaintBreakpointLine(line);
}

void TDebugSource::ClearBreakpoint(int32_t line) {
  if (line < 1) return;
  DeleteServerBreakpoint(line, false);
  Breakpoints[line] = 0;
  PaintBreakpointLine(line);
}

int32_t TDebugSource::SendBreakpoint(int32_t line) {
  if (!CanPlaceBreakpoints() || !Debugger || Debugger->RefuseWhileBusy()) return 0;
  Debugger->PrepareDebugBlock(debug_blocks::kSetBreakpoint, {{"namespace", kIoaInteger},
                                                             {"program", kIoaText},
                                                             {"owner", kIoaText},
                                                             {"line", kIoaInteger},
                                                             {"result", kIoaInteger}});
  TOracleQuery& query = *Debugger->DebugQuery;
  // The running script is the anonymous block: namespace 0, no name, no owner.
  query.SetVariable("namespace", Namespace);
  query.SetVariable("program", UnitName.toStdString());
  query.SetVariable("owner", UnitOwner.toStdString());
  query.SetVariable("line", line);
  Debugger->ExecuteDebugQuery();
  return OraValueToInteger(query.GetVariable("result"));
}

void TDebugSource::DeleteServerBreakpoint(int32_t line, bool always) {
  if (line < 1 || !Debugger) return;
  if (!always && Debugger->State != Running) return;
  if (!CanPlaceBreakpoints() || Debugger->RefuseWhileBusy()) return;
  Debugger->PrepareDebugBlock(debug_blocks::kDeleteBreakpoint, {{"bp", kIoaInteger}});
  Debugger->DebugQuery->SetVariable("bp", BreakpointAt(line));
  Debugger->ExecuteDebugQuery();
}

void TDebugSource::ApplyBreakpoints() {
  if (!CanPlaceBreakpoints()) return;
  for (auto& [line, number] : Breakpoints)
    if (number != 0) number = SendBreakpoint(line);
}

void TDebugSource::WithdrawBreakpoints() {
  if (!CanPlaceBreakpoints()) return;
  for (auto& [line, number] : Breakpoints)
    if (number != 0) {
      DeleteServerBreakpoint(line, true);
      number = 1;
    }
}

int TDebugSource::AddWatch(const std::string& name) { return Watches.Add(name); }

void TDebugSource::DeleteWatch(int index) { Watches.Delete(index); }

void TDebugSource::RefreshWatches() {
  WatchRows.clear();
  if (!Debugger) return;
  // The count is taken anew at every step. A row shows the name as the
  // watch had it and the value now stored under it; storing rewrites the
  // first entry of that name, so a later watch of another case renames it.
  for (int i = 0; i < Watches.Count(); ++i) {
    const std::string name = Watches.Name(i);
    Watches.SetValue(name, Debugger->GetWatchValue(name));
    WatchRows.push_back({name, Watches.Value(name)});
  }
}
