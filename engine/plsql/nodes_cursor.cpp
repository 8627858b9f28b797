// Explicit cursors: OPEN, FETCH, CLOSE, their attributes and the FOR loop
// over a declared cursor. An open cursor lives in the session's table of
// cursors; the cursor's variable holds its id while it is open.
#include "engine/plsql/bridge.h"
#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/loop_flow.h"
#include "engine/plsql/nodes_sql.h"

namespace engine::plsql {
namespace {

OpenCursorState* openState(Interp& in, const Value& slot) {
  if (slot.tag() != Tag::Int) return nullptr;
  auto it = in.session.cursors.find(slot.asInt());
  return it == in.session.cursors.end() ? nullptr : &it->second;
}

bool raiseInvalidCursor(Interp& in) { return in.raise(ora::kInvalidCursor); }

// Reads the next row into `row`; `got` tells whether there was one.
bool fetchRow(Interp& in, OpenCursorState& state, std::vector<types::Value>& row, bool& got) {
  SqlError error;
  got = state.rows && state.rows->next(row, error);
  if (!got && error.code != 0) return in.raiseText(error.code, error.text);
  state.found = got ? 1 : 0;
  if (got) ++state.rowCount;
  return true;
}

void closeState(Interp& in, Value& slot) {
  if (slot.tag() == Tag::Int) in.session.cursors.erase(slot.asInt());
  slot.setNull();
}

// Opens the cursor whose variable is `slot`: parameters first, then the query.
bool openCursor(Interp& in, Value& slot, const CursorDef& def, const std::vector<ExprPtr>& args) {
  if (openState(in, slot) != nullptr) return in.raise(ora::kCursorAlreadyOpen);
  for (size_t i = 0; i < def.params.size(); ++i) {
    const CursorParam& p = def.params[i];
    Value v;
    const Expr* source = i < args.size() && args[i] ? args[i].get() : p.defaultValue.get();
    if (source != nullptr && !source->eval(in, v)) return false;
    if (!coerce(in, *p.type, v)) return false;
    Value* target = variableSlot(in, p.ref);
    if (target == nullptr) return false;
    *target = std::move(v);
  }
  std::unique_ptr<SqlRows> rows;
  int64_t affected = 0;
  if (!def.query.run(in, rows, affected)) return false;
  const int64_t id = in.session.nextCursorId++;
  in.session.cursors[id].rows = std::move(rows);
  slot.setInt(id);
  return true;
}

}  // namespace

Flow OpenCursor::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value* slot = variableSlot(in, cursor);
  if (slot == nullptr || !openCursor(in, *slot, *def, args)) return Flow::Raise;
  return Flow::Normal;
}

Flow FetchCursor::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value* slot = variableSlot(in, cursor);
  if (slot == nullptr) return Flow::Raise;
  OpenCursorState* state = openState(in, *slot);
  if (state == nullptr) return raiseInvalidCursor(in), Flow::Raise;
  std::vector<types::Value> row;
  bool got = false;
  if (!fetchRow(in, *state, row, got)) return Flow::Raise;
  // After the last row the targets keep their values, as in Oracle.
  if (got && !assignRow(in, into, row)) return Flow::Raise;
  return Flow::Normal;
}

Flow CloseCursor::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value* slot = variableSlot(in, cursor);
  if (slot == nullptr) return Flow::Raise;
  if (openState(in, *slot) == nullptr) return raiseInvalidCursor(in), Flow::Raise;
  closeState(in, *slot);
  return Flow::Normal;
}

Flow NamedCursorLoop::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value* cursorValue = variableSlot(in, open.cursor);
  if (cursorValue == nullptr || !openCursor(in, *cursorValue, *open.def, open.args)) return Flow::Raise;
  const int64_t id = cursorValue->asInt();
  std::vector<types::Value> row;
  Flow result = Flow::Normal;
  for (;;) {
    auto it = in.session.cursors.find(id);
    if (it == in.session.cursors.end()) {  // closed inside the loop
      raiseInvalidCursor(in);
      return Flow::Raise;
    }
    bool got = false;
    if (!fetchRow(in, it->second, row, got)) {
      result = Flow::Raise;
      break;
    }
    if (!got) break;
    if (!rowToRecord(in, *open.def->rowType, row, in.frame->slots[slot])) {
      result = Flow::Raise;
      break;
    }
    Flow f = body.run(in);
    if (leavesLoop(in, f, label, result)) break;
    result = Flow::Normal;
    if (in.cancelled()) {
      in.raiseCancel();
      result = Flow::Raise;
      break;
    }
  }
  // The loop closes its cursor however it ends.
  Value* cursorSlot = variableSlot(in, open.cursor);
  if (cursorSlot != nullptr) closeState(in, *cursorSlot);
  return result;
}

bool CursorAttribute::eval(Interp& in, Value& out) const {
  Value* slot = variableSlot(in, cursor);
  if (slot == nullptr) return false;
  OpenCursorState* state = openState(in, *slot);
  if (which == Which::IsOpen) {
    out = Value::boolean(state != nullptr);
    return true;
  }
  if (state == nullptr) return raiseInvalidCursor(in);
  switch (which) {
    case Which::RowCount: out = Value::integer(state->rowCount); break;
    case Which::Found: out = state->found < 0 ? Value() : Value::boolean(state->found == 1); break;
    case Which::NotFound: out = state->found < 0 ? Value() : Value::boolean(state->found == 0); break;
    case Which::IsOpen: break;
  }
  return true;
}

}  // namespace engine::plsql
