#pragma once
// Static SQL inside PL/SQL: statements, SELECT ... INTO, cursor FOR loops
// over a query and the SQL% attributes. The compiler leaves the statement's
// text as written, with every PL/SQL name it uses replaced by a bind (:B1,
// :B2, ...) whose value is evaluated each time the statement runs.

#include <string>
#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/nodes_stmt.h"
#include "engine/plsql/sql_gateway.h"

namespace engine::plsql {

struct SqlText {
  std::string text;
  std::vector<ExprPtr> binds;  // the values of :B1, :B2, ...
  bool evaluate(Interp& in, std::vector<SqlBind>& out) const;
  // Runs the text through the session's gateway; false with the error raised.
  bool run(Interp& in, std::unique_ptr<SqlRows>& rows, int64_t& rowsAffected) const;
};

struct SqlStatement final : Stmt {
  SqlText sql;
  bool query = false;             // SELECT ... INTO
  std::vector<PlacePtr> into;     // its targets: scalars, or one record
  Flow exec(Interp& in) const override;
};

struct SqlCursorLoop final : Stmt {
  const void* label = nullptr;
  SqlText sql;
  int slot = 0;                   // the loop's record, a local of the frame
  TypeRef recordType;             // one field per select-list column
  StmtList body;
  Flow exec(Interp& in) const override;
};

// SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND, SQL%ISOPEN of the last SQL statement.
struct SqlAttribute final : Expr {
  enum class Which : uint8_t { RowCount, Found, NotFound, IsOpen } which = Which::RowCount;
  bool eval(Interp& in, Value& out) const override;
};

}  // namespace engine::plsql
