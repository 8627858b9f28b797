#include "engine/session/cursor.h"

#include "engine/sql/values.h"

namespace engine::session {

SqliteCursor::SqliteCursor(std::shared_ptr<PreparedStatement> prepared, std::string dateFormat)
    : prepared_(std::move(prepared)), dateFormat_(std::move(dateFormat)) {}

SqliteCursor::~SqliteCursor() { release(); }

void SqliteCursor::release() {
  if (!prepared_) return;
  sqlite3_reset(prepared_->stmt);
  sqlite3_clear_bindings(prepared_->stmt);
  prepared_->busy = false;
}

bool SqliteCursor::start(Error& error) { return next(error); }

bool SqliteCursor::next(Error& error) {
  if (!prepared_ || !prepared_->busy) {
    eof_ = true;
    return true;
  }
  int rc = sqlite3_step(prepared_->stmt);
  if (rc == SQLITE_ROW) {
    eof_ = false;
    return true;
  }
  eof_ = true;
  if (rc == SQLITE_DONE) {
    release();
    return true;
  }
  error = mapSqliteError(prepared_->connection->get(), rc, sqlite3_errmsg(prepared_->connection->get()));
  release();
  return false;
}

int SqliteCursor::columnCount() const {
  return static_cast<int>(prepared_->translation.columnNames.size());
}

std::string SqliteCursor::columnName(int column) const {
  if (column < 0 || column >= columnCount()) return {};
  return prepared_->translation.columnNames[static_cast<size_t>(column)];
}

ColumnKind SqliteCursor::columnKind(int column) const {
  if (column < 0 || column >= columnCount()) return ColumnKind::Other;
  switch (prepared_->translation.columnKinds[static_cast<size_t>(column)]) {
    case 'N': return ColumnKind::Number;
    case 'S': return ColumnKind::Text;
    case 'D':
    case 'T': return ColumnKind::Date;
    default: break;
  }
  if (eof_) return ColumnKind::Other;
  switch (sql::kindOf(sqlite3_column_value(prepared_->stmt, column))) {
    case sql::ValueKind::Number: return ColumnKind::Number;
    case sql::ValueKind::Text: return ColumnKind::Text;
    case sql::ValueKind::Date:
    case sql::ValueKind::Timestamp: return ColumnKind::Date;
    default: return ColumnKind::Other;
  }
}

sqlite3_value* SqliteCursor::value(int column) const {
  if (eof_ || column < 0 || column >= columnCount()) return nullptr;
  return sqlite3_column_value(prepared_->stmt, column);
}

std::optional<std::string> SqliteCursor::text(int column) const {
  if (eof_ || column < 0 || column >= columnCount()) return std::nullopt;
  return sql::displayText(prepared_->stmt, column, dateFormat_);
}

}  // namespace engine::session
