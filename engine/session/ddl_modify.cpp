// ALTER TABLE ... MODIFY: a column's type or size, NULL / NOT NULL and
// DEFAULT. SQLite columns carry no type, so a change of type is a change of
// the catalog, checked against the rows first with Oracle's errors; values
// that stay are stored again through ora_store() under the new type (a wider
// CHAR is padded, as Oracle pads it).
#include "engine/session/session_impl.h"

namespace engine::session {

using sql::quoteIdentifier;
using sql::quoteString;
using storage::Statement;

namespace {

bool anyRow(sqlite3* db, const std::string& sql) {
  Statement query(db, sql);
  return query.step() == SQLITE_ROW;
}

bool isText(const std::string& type) { return type == "VARCHAR2" || type == "CHAR"; }

}  // namespace

bool SessionImpl::modifyColumns(const sql::TableInfo& table, const sql::Statement& s, Error& error) {
  sqlite3* db = connection_->get();
  std::string storage = quoteIdentifier(table.storageName);
  for (const sql::ColumnDefinition& change : s.columnDefs) {
    const sql::ColumnInfo* current = table.column(change.name);
    if (!current) {
      error = {904, "ORA-00904: \"" + change.name + "\": invalid identifier"};
      return false;
    }
    std::string column = quoteIdentifier(current->name);
    std::string hasValues = "SELECT 1 FROM " + storage + " WHERE " + column + " IS NOT NULL LIMIT 1";
    if (!change.type.empty()) {
      sql::ColumnInfo next = *current;
      next.type = change.type;
      bool sameFamily = next.type == current->type || (isText(next.type) && isText(current->type));
      if (!sameFamily && anyRow(db, hasValues)) {
        error = {1439, "ORA-01439: column to be modified must be empty to change datatype"};
        return false;
      }
      if (isText(next.type)) {
        next.length = change.length.value_or(1);
        next.charSemantics = change.charSemantics;
        next.precision.reset();
        next.scale.reset();
        std::string size = next.charSemantics ? "ora_length(" + column + ")" : "length(CAST(" + column + " AS BLOB))";
        // A CHAR's trailing blanks are padding, not data.
        if (current->type == "CHAR") size = next.charSemantics ? "ora_length(rtrim(" + column + "))"
                                                               : "length(CAST(rtrim(" + column + ") AS BLOB))";
        if (anyRow(db, "SELECT 1 FROM " + storage + " WHERE " + size + " > " + std::to_string(next.length) + " LIMIT 1")) {
          error = {1441, "ORA-01441: cannot decrease column length because some value is too big"};
          return false;
        }
      } else if (next.type == "NUMBER") {
        next.length = 22;
        next.precision = change.length;
        next.scale = change.length || change.scale ? std::optional<int>(change.scale.value_or(0)) : std::nullopt;
        if (!change.length && change.scale) next.precision = 38;
        // Fewer integer or decimal digits could change stored values.
        int oldPrecision = current->precision.value_or(38), newPrecision = next.precision.value_or(38);
        int oldScale = current->scale.value_or(current->precision ? 0 : 127);
        int newScale = next.scale.value_or(next.precision ? 0 : 127);
        bool narrower = next.precision && (!current->precision || newScale < oldScale ||
                                           newPrecision - newScale < oldPrecision - oldScale);
        if (narrower && anyRow(db, hasValues)) {
          error = {1440, "ORA-01440: column to be modified must be empty to decrease precision or scale"};
          return false;
        }
      } else {
        next.length = next.type == "DATE" ? 7 : next.type == "TIMESTAMP" ? 11 : 4000;
        next.precision.reset();
        next.scale.reset();
      }
      Statement update(db, "UPDATE cat_columns SET data_type=?, data_length=?, data_precision=?, data_scale=?, "
                           "char_used=? WHERE owner=? AND table_name=? AND column_name=?");
      update.bind(1, next.type).bind(2, static_cast<int64_t>(next.length));
      if (next.precision) update.bind(3, static_cast<int64_t>(*next.precision)); else update.bindNull(3);
      if (next.scale) update.bind(4, static_cast<int64_t>(*next.scale)); else update.bindNull(4);
      update.bind(5, isText(next.type) ? (next.charSemantics ? "C" : "B") : "")
          .bind(6, table.owner).bind(7, table.name).bind(8, current->name);
      if (!update.run()) {
        error = sqliteError(sqlite3_errcode(db));
        return false;
      }
      next.notNull = false;  // checked by its constraint below, not by the re-store
      if (!exec("UPDATE " + storage + " SET " + column + " = ora_store(" + column + "," +
                    quoteString(sql::storeSpec(table, next, true)) + ") WHERE " + column + " IS NOT NULL",
                error))
        return false;
    }
    if (change.defaultGiven) {
      Statement update(db, "UPDATE cat_columns SET data_default=? WHERE owner=? AND table_name=? AND column_name=?");
      if (change.defaultText == "NULL" || change.defaultText == "null") update.bindNull(1);
      else update.bind(1, change.defaultText);
      update.bind(2, table.owner).bind(3, table.name).bind(4, current->name).run();
    }
    if (change.nullChange == 1) {
      if (current->notNull) {
        error = {1442, "ORA-01442: column to be modified to NOT NULL is already NOT NULL"};
        return false;
      }
      // Oracle names the constraint only once it exists: an unnamed one shows as "OWNER.".
      if (anyRow(db, "SELECT 1 FROM " + storage + " WHERE " + column + " IS NULL LIMIT 1")) {
        error = {2296, "ORA-02296: cannot enable (" + table.owner + "." + change.notNullConstraint +
                           ") - null values found"};
        return false;
      }
      sql::ConstraintDefinition notNull;
      notNull.name = change.notNullConstraint;
      notNull.type = 'C';
      notNull.notNull = true;
      notNull.columns = {current->name};
      notNull.checkText = "\"" + current->name + "\" IS NOT NULL";
      if (!addConstraint(table.owner, table.name, notNull, error)) return false;
    } else if (change.nullChange == -1) {
      Statement constraints(db, "SELECT constraint_name, constraint_type FROM cat_constraints WHERE owner=? AND "
                                "table_name=? AND status='ENABLED' AND columns=? AND (constraint_type='P' OR "
                                "(constraint_type='C' AND search_condition=?))");
      constraints.bind(1, table.owner).bind(2, table.name).bind(3, current->name)
          .bind(4, "\"" + current->name + "\" IS NOT NULL");
      std::vector<std::string> names;
      bool primaryKey = false;
      while (constraints.step() == SQLITE_ROW) {
        names.push_back(constraints.text(0));
        primaryKey = primaryKey || constraints.text(1) == "P";
      }
      constraints.reset();
      if (names.empty() || primaryKey) {
        error = {1451, "ORA-01451: column to be modified to NULL cannot be modified to NULL"};
        return false;
      }
      for (const std::string& name : names) {
        dropConstraintObjects(table.owner, name);
        Statement drop(db, "DELETE FROM cat_constraints WHERE owner=? AND constraint_name=?");
        drop.bind(1, table.owner).bind(2, name).run();
      }
      Statement nullable(db, "UPDATE cat_columns SET nullable='Y' WHERE owner=? AND table_name=? AND column_name=?");
      nullable.bind(1, table.owner).bind(2, table.name).bind(3, current->name).run();
    }
  }
  tables_.clear();
  return true;
}

}  // namespace engine::session
