// SQL that the procedural language runs inside a session: typed binds and
// rows, checking a statement without running it, table columns.
#include "engine/session/cursor.h"
#include "engine/session/plsql_values.h"
#include "engine/session/session_impl.h"
#include "engine/sql/parser.h"

namespace engine::session {

using sql::StatementKind;

namespace {

class CursorValueRows final : public ValueRows {
 public:
  explicit CursorValueRows(std::unique_ptr<Cursor> cursor) : cursor_(std::move(cursor)) {}

  bool next(std::vector<types::Value>& row, Error& error) override {
    // The cursor arrives on its first row: read it before stepping.
    if (started_ && !cursor_->next(error)) return false;
    started_ = true;
    if (cursor_->eof()) return false;
    auto* sqlite = dynamic_cast<SqliteCursor*>(cursor_.get());
    row.resize(static_cast<size_t>(cursor_->columnCount()));
    for (size_t i = 0; i < row.size(); ++i)
      row[i] = sqlite != nullptr ? sharedFromSql(sqlite->value(static_cast<int>(i))) : types::Value();
    return true;
  }

 private:
  std::unique_ptr<Cursor> cursor_;
  bool started_ = false;
};

// Restores the client's binds however runSql leaves.
class ValueBindsScope {
 public:
  ValueBindsScope(const std::vector<ValueBind>*& slot, const std::vector<ValueBind>* binds)
      : slot_(slot), previous_(slot) {
    slot_ = binds;
  }
  ~ValueBindsScope() { slot_ = previous_; }
  ValueBindsScope(const ValueBindsScope&) = delete;
  ValueBindsScope& operator=(const ValueBindsScope&) = delete;

 private:
  const std::vector<ValueBind>*& slot_;
  const std::vector<ValueBind>* previous_;
};

}  // namespace

bool SessionImpl::runSql(std::string_view text, const std::vector<ValueBind>& binds, std::unique_ptr<ValueRows>& rows,
                         int64_t& rowsAffected, Error& error) {
  ValueBindsScope scope(valueBinds_, &binds);
  std::vector<Bind> none;
  Outcome outcome;
  if (!execute(text, none, outcome, error)) return false;
  rowsAffected = outcome.rowsAffected;
  if (outcome.rows) rows = std::make_unique<CursorValueRows>(std::move(outcome.rows));
  return true;
}

bool SessionImpl::describeSql(std::string_view text, std::vector<std::string>& columns, Error& error) {
  std::string statement(text);
  sql::Statement parsed;
  if (!sql::parseStatement(statement, parsed, error)) return false;
  switch (parsed.kind) {
    case StatementKind::Select:
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete: break;
    default: return true;  // nothing to check before it runs
  }
  auto prepared = prepare(statement, &parsed, error);
  if (!prepared) return false;
  columns = prepared->translation.columnNames;
  return true;
}

std::vector<ColumnDescription> SessionImpl::tableColumns(const std::vector<std::string>& name) {
  std::vector<ColumnDescription> out;
  auto table = findTable(name);
  if (!table) return out;
  for (const sql::ColumnInfo& c : table->columns)
    out.push_back({c.name, c.type, c.length, c.precision.value_or(-1), c.scale.value_or(-1)});
  return out;
}

}  // namespace engine::session
