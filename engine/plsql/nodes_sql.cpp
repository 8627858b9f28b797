#include "engine/plsql/nodes_sql.h"

#include "engine/plsql/bridge.h"
#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/loop_flow.h"
#include "engine/syntax/lexer.h"

namespace engine::plsql {
namespace {

bool raiseSqlError(Interp& in, const SqlError& e) { return in.raiseText(e.code, e.text); }

// The one row of a SELECT ... INTO: NO_DATA_FOUND without one,
// TOO_MANY_ROWS with more.
bool singleRow(Interp& in, const std::unique_ptr<SqlRows>& rows, std::vector<types::Value>& row) {
  std::vector<types::Value> extra;
  SqlError error;
  if (!rows || !rows->next(row, error)) {
    in.session.sqlRowCount = 0;
    if (error.code != 0) return raiseSqlError(in, error);
    return in.raise(ora::kNoDataFound);
  }
  if (rows->next(extra, error)) {
    in.session.sqlRowCount = 2;
    return in.raise(ora::kTooManyRows);
  }
  if (error.code != 0) return raiseSqlError(in, error);
  in.session.sqlRowCount = 1;
  return true;
}

}  // namespace

bool rowToRecord(Interp& in, const Type& type, std::vector<types::Value>& row, Value& out) {
  if (type.fields.size() != row.size())
    return in.raiseText(6504, "ORA-06504: PL/SQL: Return types of Result Set variables or query do not match");
  auto* rec = new RecObject;
  rec->fields.resize(row.size());
  Value value = Value::adopt(rec);
  for (size_t i = 0; i < row.size(); ++i) {
    Value field = fromShared(row[i]);
    if (!coerce(in, *type.fields[i].type, field)) return false;
    rec->fields[i] = std::move(field);
  }
  out = std::move(value);
  return true;
}

bool assignRow(Interp& in, const std::vector<PlacePtr>& into, std::vector<types::Value>& row) {
  if (into.size() == 1 && into[0]->type->base == BaseType::Record) {
    Value record;
    if (!rowToRecord(in, *into[0]->type, row, record)) return false;
    Value* target = into[0]->locate(in, true);
    if (target == nullptr) return false;
    *target = std::move(record);
    return true;
  }
  if (into.size() != row.size())
    return in.raiseText(into.size() < row.size() ? 913 : 947,
                        into.size() < row.size() ? "ORA-00913: too many values" : "ORA-00947: not enough values");
  for (size_t i = 0; i < row.size(); ++i) {
    Value v = fromShared(row[i]);
    if (!coerce(in, *into[i]->type, v)) return false;
    Value* target = into[i]->locate(in, true);
    if (target == nullptr) return false;
    *target = std::move(v);
  }
  return true;
}

bool SqlText::evaluate(Interp& in, std::vector<SqlBind>& out) const {
  out.resize(binds.size());
  for (size_t i = 0; i < binds.size(); ++i) {
    Value v;
    if (!binds[i]->eval(in, v)) return false;
    out[i].name = "B" + std::to_string(i + 1);
    out[i].value = toShared(v);
  }
  return true;
}

bool SqlText::run(Interp& in, std::unique_ptr<SqlRows>& rows, int64_t& rowsAffected) const {
  SqlGateway* gateway = in.session.sql;
  if (gateway == nullptr)
    return in.raiseText(6501, "ORA-06501: PL/SQL: program error: SQL is not available in this context");
  std::vector<SqlBind> values;
  if (!evaluate(in, values)) return false;
  SqlError error;
  if (!gateway->execute(text, values, rows, rowsAffected, error)) return raiseSqlError(in, error);
  return true;
}

Flow SqlStatement::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  std::unique_ptr<SqlRows> rows;
  int64_t affected = 0;
  if (!sql.run(in, rows, affected)) return Flow::Raise;
  if (!query) {
    in.session.sqlRowCount = affected;
    return Flow::Normal;
  }
  std::vector<types::Value> row;
  return singleRow(in, rows, row) && assignRow(in, into, row) ? Flow::Normal : Flow::Raise;
}

Flow SqlCursorLoop::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  std::unique_ptr<SqlRows> rows;
  int64_t affected = 0;
  if (!sql.run(in, rows, affected)) return Flow::Raise;
  if (!rows) return Flow::Normal;
  std::vector<types::Value> row;
  SqlError error;
  while (rows->next(row, error)) {
    if (!rowToRecord(in, *recordType, row, in.frame->slots[slot])) return Flow::Raise;
    Flow f = body.run(in), result;
    if (leavesLoop(in, f, label, result)) return result;
    if (in.cancelled()) return in.raiseCancel(), Flow::Raise;
  }
  if (error.code != 0) return raiseSqlError(in, error), Flow::Raise;
  return Flow::Normal;
}

Flow DynamicSql::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value textValue;
  if (!text->eval(in, textValue)) return Flow::Raise;
  std::string statement;
  if (!valueToText(in, textValue, statement)) return Flow::Raise;
  std::vector<SqlBind> binds;
  for (const syntax::Token& t : syntax::Lexer::tokenize(statement)) {
    if (t.kind != syntax::TokenKind::Bind) continue;
    bool seen = false;
    for (const SqlBind& b : binds) seen = seen || b.name == t.text;
    if (seen) continue;
    if (binds.size() == values.size())
      return in.raiseText(1008, "ORA-01008: not all variables bound"), Flow::Raise;
    Value v;
    if (!values[binds.size()]->eval(in, v)) return Flow::Raise;
    binds.push_back({t.text, toShared(v)});
  }
  if (binds.size() < values.size())
    return in.raiseText(1006, "ORA-01006: bind variable does not exist"), Flow::Raise;
  SqlGateway* gateway = in.session.sql;
  if (gateway == nullptr)
    return in.raiseText(6501, "ORA-06501: PL/SQL: program error: SQL is not available in this context"), Flow::Raise;
  std::unique_ptr<SqlRows> rows;
  int64_t affected = 0;
  SqlError error;
  if (!gateway->execute(statement, binds, rows, affected, error)) return raiseSqlError(in, error), Flow::Raise;
  if (into.empty()) {
    in.session.sqlRowCount = affected;
    return Flow::Normal;
  }
  std::vector<types::Value> row;
  return singleRow(in, rows, row) && assignRow(in, into, row) ? Flow::Normal : Flow::Raise;
}

bool SqlAttribute::eval(Interp& in, Value& out) const {
  const int64_t count = in.session.sqlRowCount;
  switch (which) {
    case Which::IsOpen: out = Value::boolean(false); return true;
    case Which::RowCount: out = count < 0 ? Value() : Value::integer(count); return true;
    case Which::Found: out = count < 0 ? Value() : Value::boolean(count > 0); return true;
    case Which::NotFound: out = count < 0 ? Value() : Value::boolean(count == 0); return true;
  }
  return true;
}

}  // namespace engine::plsql
