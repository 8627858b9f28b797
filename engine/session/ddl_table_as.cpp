// CREATE TABLE ... AS SELECT: the columns and their types come from the
// query (a column keeps its declaration and its NOT NULL, an expression gets
// the type of its value), then the query's rows go in through ora_store() as
// an INSERT's would, so NUMBER values stay exact.
#include "engine/session/session_impl.h"

namespace engine::session {

using sql::quoteIdentifier;
using sql::quoteString;

namespace {

sql::ColumnDefinition definitionOf(const sql::ColumnInfo& type) {
  sql::ColumnDefinition c;
  c.name = type.name;
  c.type = type.type.empty() ? "VARCHAR2" : type.type;
  if (c.type == "VARCHAR2" || c.type == "CHAR") {
    c.length = type.length > 0 ? type.length : 4000;
    c.charSemantics = type.charSemantics;
  } else if (c.type == "NUMBER") {
    if (type.precision) c.length = *type.precision;
    c.scale = type.scale;
  }
  return c;
}

}  // namespace

bool SessionImpl::createTableAs(const sql::Statement& s, Error& error) {
  sql::Statement select;
  select.kind = sql::StatementKind::Select;
  select.query = s.query;
  sql::Translation query;
  sql::Translator translator(*this);
  translator.numberRowsByWindow();
  if (!translator.translate(select, query, error)) return false;
  if (!query.bindNames.empty()) {
    error = {1027, "ORA-01027: bind variables not allowed for data definition operations"};
    return false;
  }
  const sql::Select* block = s.query.get();
  while (!block->setOperator.empty()) block = block->left.get();
  for (const sql::SelectItem& item : block->items) {
    if (!item.star && item.alias.empty() && item.expr->kind != sql::ExprKind::Column) {
      error = {998, "ORA-00998: must name this expression with a column alias"};
      return false;
    }
  }
  sql::Statement definition;
  definition.kind = sql::StatementKind::CreateTable;
  definition.table = s.table;
  for (const sql::ColumnInfo& type : query.columnTypes) {
    definition.columnDefs.push_back(definitionOf(type));
    if (!type.notNull) continue;
    sql::ConstraintDefinition notNull;
    notNull.type = 'C';
    notNull.notNull = true;
    notNull.columns = {type.name};
    notNull.checkText = "\"" + type.name + "\" IS NOT NULL";
    definition.constraints.push_back(std::move(notNull));
  }
  if (!createTable(definition, error)) return false;
  auto table = findTable(s.table);
  if (!table) {
    error = {942, "ORA-00942: table or view does not exist"};
    return false;
  }
  std::string columns, values;
  for (const sql::ColumnInfo& c : table->columns) {
    columns += (columns.empty() ? "" : ",") + quoteIdentifier(c.name);
    values += (values.empty() ? "" : ",") + std::string("ora_store(\"$i\".") + quoteIdentifier(c.name) + "," +
              quoteString(sql::storeSpec(*table, c, false)) + ")";
  }
  return exec("INSERT INTO " + quoteIdentifier(table->storageName) + "(" + columns + ") SELECT " + values +
                  " FROM (" + query.sql + ") AS \"$i\"",
              error);
}

}  // namespace engine::session
