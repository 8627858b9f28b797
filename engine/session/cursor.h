#pragma once
// Rows of a query, read from SQLite one step ahead so that eof() is known.

#include <memory>

#include "engine/engine.h"
#include "engine/session/session_impl.h"

namespace engine::session {

class SqliteCursor final : public Cursor {
 public:
  SqliteCursor(std::shared_ptr<PreparedStatement> prepared, std::string dateFormat);
  ~SqliteCursor() override;
  // Steps to the first row; false with error when that fails.
  bool start(Error& error);

  bool eof() const override { return eof_; }
  bool next(Error& error) override;
  int columnCount() const override;
  std::string columnName(int column) const override;
  ColumnKind columnKind(int column) const override;
  std::optional<std::string> text(int column) const override;
  // The current row's value in the storage form; null past the end.
  sqlite3_value* value(int column) const;

 private:
  void release();

  std::shared_ptr<PreparedStatement> prepared_;
  std::string dateFormat_;
  bool eof_ = true;
};

}  // namespace engine::session
