// MERGE becomes up to three SQLite statements run in order: an UPDATE ...
// FROM for the matched rows, an INSERT ... SELECT of the source rows with no
// match, and a DELETE of the updated rows that meet DELETE WHERE. The ON
// columns cannot be updated (ORA-38104), so the update leaves the match
// unchanged for the insert. A guard query first finds any target row that
// two source rows would update (ORA-30926).
#include "engine/sql/translator.h"

namespace engine::sql {

namespace {

void columnsOf(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == ExprKind::Column) out.push_back(&e);
  for (const auto& arg : e.args)
    if (arg) columnsOf(*arg, out);
}

}  // namespace

void Translator::merge(const Statement& s, Translation& out) {
  const MergeClauses& m = *s.merge;
  auto table = requireTable(s.table);
  if (table->objectType != "TABLE") fail(1732, "ORA-01732: data manipulation operation not legal on this view");
  std::string targetSql;
  Source target = tableSource(s.table, s.alias, targetSql);
  Scope sourceScope;
  std::string sourceSql = fromItem(m.source, sourceScope);
  Scope both;
  both.sources = {target, sourceScope.sources.at(0)};
  std::string on = expr(*m.on, both).text;
  std::string targetRow = quoteIdentifier(target.alias) + ".rowid";
  std::string storage = quoteIdentifier(table->storageName);

  std::string deleteSql;
  if (m.matched) {
    std::vector<const Expr*> onColumns;
    columnsOf(*m.on, onColumns);
    std::string sets;
    for (const Assignment& a : m.set) {
      if (a.query || a.columns.size() != 1) fail(3001, "ORA-03001: unimplemented feature");
      const ColumnInfo* c = table->column(a.columns[0]);
      if (!c) fail(904, "ORA-00904: \"" + a.columns[0] + "\": invalid identifier");
      for (const Expr* used : onColumns)
        if (used->path.back() == c->name && localSource(*used, both) == 0)
          fail(38104, "ORA-38104: Columns referenced in the ON Clause cannot be updated: \"" + target.alias +
                          "\".\"" + c->name + "\"");
      sets += (sets.empty() ? "" : ", ") + quoteIdentifier(c->name) + " = ora_store(" +
              valueOrDefault(*a.value, *c, both) + "," + quoteString(storeSpec(*table, *c, true)) + ")";
    }
    std::string where = on;
    if (m.updateWhere) where += " AND " + expr(*m.updateWhere, both).text;
    out.guard = "SELECT 1 FROM " + targetSql + " JOIN " + sourceSql + " ON " + where + " GROUP BY " + targetRow +
                " HAVING count(*) > 1 LIMIT 1";
    out.sql = "UPDATE " + targetSql + " SET " + sets + " FROM " + sourceSql + " WHERE " + where;
    if (m.deleteWhere)
      deleteSql = "DELETE FROM " + storage + " WHERE rowid IN (SELECT " + targetRow + " FROM " + targetSql +
                  " JOIN " + sourceSql + " ON " + on + " WHERE " + expr(*m.deleteWhere, both).text + ")";
  }

  if (m.notMatched) {
    std::vector<const ColumnInfo*> targets = insertTargets(*table, m.insertColumns);
    if (m.values.size() < targets.size()) fail(947, "ORA-00947: not enough values");
    if (m.values.size() > targets.size()) fail(913, "ORA-00913: too many values");
    std::string columns, values;
    auto add = [&](const ColumnInfo& c, const std::string& value) {
      columns += (columns.empty() ? "" : ",") + quoteIdentifier(c.name);
      values += (values.empty() ? "" : ",") + std::string("ora_store(") + value + "," +
                quoteString(storeSpec(*table, c, false)) + ")";
    };
    // The inserted values see the source row only.
    for (size_t i = 0; i < targets.size(); ++i) add(*targets[i], valueOrDefault(*m.values[i], *targets[i], sourceScope));
    for (const auto& [c, value] : implicitColumns(*table, targets)) add(*c, value);
    Scope inner;
    inner.sources = {target};
    inner.outer = &sourceScope;
    std::string sql = "INSERT INTO " + storage + "(" + columns + ") SELECT " + values + " FROM " + sourceSql +
                      " WHERE NOT EXISTS (SELECT 1 FROM " + targetSql + " WHERE " + expr(*m.on, inner).text + ")";
    if (m.insertWhere) sql += " AND " + expr(*m.insertWhere, sourceScope).text;
    if (out.sql.empty()) out.sql = std::move(sql);
    else out.more.push_back(std::move(sql));
    // DELETE WHERE applies to the updated rows only, not to those just
    // inserted: the rowids the INSERT gave, the last ones, are left out.
    if (!deleteSql.empty() && m.matched)
      deleteSql += " AND NOT (rowid > last_insert_rowid() - changes() AND rowid <= last_insert_rowid())";
  }
  if (!deleteSql.empty()) out.more.push_back(std::move(deleteSql));
}

}  // namespace engine::sql
