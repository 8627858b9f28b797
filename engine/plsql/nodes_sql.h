#pragma once
// Static SQL inside PL/SQL: statements, SELECT ... INTO, cursor FOR loops
// over a query and the SQL% attributes. The compiler leaves the statement's
// text as written, with every PL/SQL name it uses replaced by a bind (:B1,
// :B2, ...) whose value is evaluated each time the statement runs.

#include <string>
#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/nodes_data.h"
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

// EXECUTE IMMEDIATE text [INTO targets] [USING values]: the USING values go
// to the text's placeholders by position, one per distinct name.
struct DynamicSql final : Stmt {
  ExprPtr text;
  std::vector<PlacePtr> into;
  std::vector<ExprPtr> values;
  Flow exec(Interp& in) const override;
};

// A record of `type` from a row, field by field in select-list order.
bool rowToRecord(Interp& in, const Type& type, std::vector<types::Value>& row, Value& out);

// Puts a row into INTO targets: one record, or one scalar per column.
bool assignRow(Interp& in, const std::vector<PlacePtr>& into, std::vector<types::Value>& row);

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

// An explicit cursor: its query, its parameters (variables the query's
// binds read, set by OPEN) and its row type.
struct CursorParam {
  VarRef ref;
  TypeRef type;
  ExprPtr defaultValue;
};

struct CursorDef {
  std::string name;
  SqlText query;
  std::vector<CursorParam> params;
  TypeRef rowType;
};

struct OpenCursor final : Stmt {
  VarRef cursor;
  std::shared_ptr<const CursorDef> def;
  std::vector<ExprPtr> args;  // null where the parameter's default applies
  Flow exec(Interp& in) const override;
};

struct FetchCursor final : Stmt {
  VarRef cursor;
  std::vector<PlacePtr> into;  // scalars, or one record
  Flow exec(Interp& in) const override;
};

struct CloseCursor final : Stmt {
  VarRef cursor;
  Flow exec(Interp& in) const override;
};

// FOR r IN cursor[(args)] LOOP: opens, fetches every row, closes.
struct NamedCursorLoop final : Stmt {
  const void* label = nullptr;
  OpenCursor open;
  int slot = 0;  // the loop's record
  StmtList body;
  Flow exec(Interp& in) const override;
};

struct CursorAttribute final : Expr {
  VarRef cursor;
  enum class Which : uint8_t { RowCount, Found, NotFound, IsOpen } which = Which::Found;
  bool eval(Interp& in, Value& out) const override;
};

// SQL%ROWCOUNT, SQL%FOUND, SQL%NOTFOUND, SQL%ISOPEN of the last SQL statement.
struct SqlAttribute final : Expr {
  enum class Which : uint8_t { RowCount, Found, NotFound, IsOpen } which = Which::RowCount;
  bool eval(Interp& in, Value& out) const override;
};

}  // namespace engine::plsql
