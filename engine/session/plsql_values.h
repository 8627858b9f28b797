#pragma once
// Moving values between SQL (SQLite values in the engine's storage form),
// client binds and PL/SQL run-time values.

#include <sqlite3.h>

#include <string>

#include "engine/engine.h"
#include "engine/plsql/interp.h"
#include "engine/plsql/value.h"

namespace engine::session {

types::Value sharedFromSql(sqlite3_value* value);
plsql::Value fromSqlValue(sqlite3_value* value);
// Binds a typed value to a statement parameter in the storage form.
bool bindValue(sqlite3_stmt* statement, int index, const types::Value& value, Error& error);
// Sets a SQL function's result; records and collections cannot be returned
// to SQL and give ORA-00902.
void toSqlResult(sqlite3_context* context, const plsql::Value& value);

plsql::Value fromBind(const Bind& bind);
// Writes a bind variable's value back in the bind's own type; false (with
// the interpreter's error raised) when it does not convert.
bool toBind(plsql::Interp& in, const plsql::Value& value, Bind& bind);

}  // namespace engine::session
