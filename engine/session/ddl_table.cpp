// Tables and their constraints. Primary keys and unique constraints are
// SQLite unique indexes; CHECK and FOREIGN KEY constraints are triggers that
// raise the Oracle error; NOT NULL is checked by ora_store() on the way in.
// Disabling a constraint drops its index or triggers, enabling validates the
// rows and creates them again.
#include <algorithm>

#include "engine/session/session_impl.h"
#include "engine/sql/parser.h"

namespace engine::session {

using sql::quoteIdentifier;
using sql::quoteString;
using storage::Statement;

namespace {

std::string joinColumns(const std::vector<std::string>& columns, const std::string& prefix = "") {
  std::string out;
  for (const auto& c : columns) out += (out.empty() ? "" : ",") + prefix + quoteIdentifier(c);
  return out;
}

std::string plainList(const std::vector<std::string>& columns) {
  std::string out;
  for (const auto& c : columns) out += (out.empty() ? "" : ",") + c;
  return out;
}

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> out;
  size_t start = 0;
  while (!list.empty()) {
    size_t comma = list.find(',', start);
    out.push_back(list.substr(start, comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

bool SessionImpl::createTable(const sql::Statement& s, Error& error) {
  sqlite3* db = connection_->get();
  std::string own = owner(s.table), name = s.table.back();
  if (s.table.size() > 1 && own != user_ && !requireAdmin(error)) return false;
  if (!objectType(own, name).empty()) {
    error = {955, "ORA-00955: name is already used by an existing object"};
    return false;
  }
  Statement userExists(db, "SELECT 1 FROM cat_users WHERE username=?");
  userExists.bind(1, own);
  if (userExists.step() != SQLITE_ROW) {
    error = {1918, "ORA-01918: user '" + own + "' does not exist"};
    return false;
  }
  if (s.query) return createTableAs(s, error);
  std::string columns;
  int id = 0;
  for (const auto& c : s.columnDefs) {
    for (const auto& other : s.columnDefs)
      if (&other != &c && other.name == c.name) {
        error = {957, "ORA-00957: duplicate column name"};
        return false;
      }
    columns += (columns.empty() ? "" : ", ") + quoteIdentifier(c.name);
    int length = c.type == "VARCHAR2" || c.type == "CHAR" ? c.length.value_or(1)
                 : c.type == "NUMBER" ? 22 : c.type == "DATE" ? 7 : c.type == "TIMESTAMP" ? 11 : 4000;
    Statement insert(db, "INSERT INTO cat_columns VALUES(?,?,?,?,?,?,?,?,'Y',?,?)");
    insert.bind(1, own).bind(2, name).bind(3, static_cast<int64_t>(++id)).bind(4, c.name).bind(5, c.type)
        .bind(6, static_cast<int64_t>(length));
    if (c.type == "NUMBER" && c.length) insert.bind(7, static_cast<int64_t>(*c.length)); else insert.bindNull(7);
    // NUMBER(p) has scale 0, as Oracle's dictionary shows it.
    if (c.type == "NUMBER" && (c.scale || c.length)) insert.bind(8, static_cast<int64_t>(c.scale.value_or(0))); else insert.bindNull(8);
    if (c.defaultText.empty()) insert.bindNull(9); else insert.bind(9, c.defaultText);
    insert.bind(10, c.type == "VARCHAR2" || c.type == "CHAR" ? (c.charSemantics ? "C" : "B") : "");
    if (!insert.run()) {
      error = sqliteError(sqlite3_errcode(db));
      return false;
    }
  }
  if (!exec("CREATE TABLE " + quoteIdentifier(own + "." + name) + "(" + columns + ")", error)) return false;
  if (!insertObject(own, name, "TABLE", "VALID", error)) return false;
  tables_.clear();
  for (const auto& c : s.constraints)
    if (!addConstraint(own, name, c, error)) return false;
  return true;
}

bool SessionImpl::addConstraint(const std::string& own, const std::string& table,
                                const sql::ConstraintDefinition& c, Error& error) {
  sqlite3* db = connection_->get();
  std::string name = c.name;
  if (name.empty()) {
    Statement next(db, "SELECT count(*) + 1 FROM cat_constraints");
    next.step();
    std::string number = std::to_string(7000 + next.integer(0));
    name = "SYS_C" + std::string(number.size() < 6 ? 6 - number.size() : 0, '0') + number;
  }
  Statement exists(db, "SELECT 1 FROM cat_constraints WHERE owner=? AND constraint_name=?");
  exists.bind(1, own).bind(2, name);
  if (exists.step() == SQLITE_ROW) {
    error = {2264, "ORA-02264: name already used by an existing constraint"};
    return false;
  }
  tables_.clear();
  auto info = findTable({own, table});
  if (!info) {
    error = {942, "ORA-00942: table or view does not exist"};
    return false;
  }
  for (const auto& column : c.columns)
    if (!info->column(column)) {
      error = {904, "ORA-00904: \"" + column + "\": invalid identifier"};
      return false;
    }
  std::string refOwner, refName;
  std::vector<std::string> refColumns = c.refColumns;
  if (c.type == 'R') {
    auto parent = findTable(c.refTable.size() > 1 ? c.refTable : std::vector<std::string>{own, c.refTable[0]});
    if (!parent || parent->objectType != "TABLE") {
      error = {942, "ORA-00942: table or view does not exist"};
      return false;
    }
    refOwner = parent->owner;
    refName = parent->name;
    Statement key(db, "SELECT constraint_name, columns FROM cat_constraints WHERE owner=? AND table_name=? "
                      "AND constraint_type IN ('P','U') ORDER BY constraint_type");
    key.bind(1, refOwner).bind(2, refName);
    std::string keyName;
    while (key.step() == SQLITE_ROW) {
      if (refColumns.empty() || splitList(key.text(1)) == refColumns) {
        keyName = key.text(0);
        if (refColumns.empty()) refColumns = splitList(key.text(1));
        break;
      }
    }
    if (keyName.empty() || refColumns.size() != c.columns.size()) {
      error = {2270, "ORA-02270: no matching unique or primary key for this column-list"};
      return false;
    }
    Statement insert(db, "INSERT INTO cat_constraints VALUES(?,?,'R',?,?,NULL,?,?,?,?,?)");
    insert.bind(1, own).bind(2, name).bind(3, table).bind(4, plainList(c.columns)).bind(5, refOwner)
        .bind(6, keyName).bind(7, c.deleteRule.empty() ? "NO ACTION" : c.deleteRule)
        .bind(8, "DISABLED").bind(9, c.name.empty() ? "GENERATED NAME" : "USER NAME");
    if (!insert.run()) {
      error = sqliteError(sqlite3_errcode(db));
      return false;
    }
  } else {
    if (c.type == 'P') {
      Statement pk(db, "SELECT 1 FROM cat_constraints WHERE owner=? AND table_name=? AND constraint_type='P'");
      pk.bind(1, own).bind(2, table);
      if (pk.step() == SQLITE_ROW) {
        error = {2260, "ORA-02260: table can have only one primary key"};
        return false;
      }
    }
    Statement insert(db, "INSERT INTO cat_constraints VALUES(?,?,?,?,?,?,NULL,NULL,NULL,'DISABLED',?)");
    insert.bind(1, own).bind(2, name).bind(3, std::string(1, c.type)).bind(4, table)
        .bind(5, plainList(c.columns)).bind(9 - 3, c.checkText).bind(7, c.name.empty() ? "GENERATED NAME" : "USER NAME");
    if (c.type != 'C') insert.bindNull(6);
    if (!insert.run()) {
      error = sqliteError(sqlite3_errcode(db));
      return false;
    }
  }
  return c.enabled ? enableConstraint(own, name, true, error) : true;
}

bool SessionImpl::dropConstraintObjects(const std::string& own, const std::string& name) {
  std::string base = own + "." + name;
  std::string sql = "DROP INDEX IF EXISTS " + quoteIdentifier("pk$" + base) + ";";
  for (const char* suffix : {"$i", "$u", "$d", "$k"})
    sql += "DROP TRIGGER IF EXISTS " + quoteIdentifier("ck$" + base + suffix) + ";";
  return sqlite3_exec(connection_->get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SessionImpl::enableConstraint(const std::string& own, const std::string& name, bool enable,
                                   Error& error) {
  sqlite3* db = connection_->get();
  Statement find(db, "SELECT constraint_type, table_name, columns, search_condition, r_owner, "
                     "r_constraint_name, delete_rule FROM cat_constraints WHERE owner=? AND constraint_name=?");
  find.bind(1, own).bind(2, name);
  if (find.step() != SQLITE_ROW) {
    error = {2431, "ORA-02431: cannot disable constraint (" + name + ") - no such constraint"};
    return false;
  }
  char type = find.text(0)[0];
  std::string table = find.text(1), condition = find.text(3), refOwner = find.text(4),
              refKey = find.text(5), deleteRule = find.text(6);
  std::vector<std::string> columns = splitList(find.text(2));
  find.reset();
  dropConstraintObjects(own, name);
  Statement status(db, "UPDATE cat_constraints SET status=? WHERE owner=? AND constraint_name=?");
  status.bind(1, enable ? "ENABLED" : "DISABLED").bind(2, own).bind(3, name).run();
  tables_.clear();
  // ALL_TAB_COLUMNS.NULLABLE follows the column's NOT NULL and primary key constraints.
  if (type == 'P' || (type == 'C' && columns.size() == 1 && condition == "\"" + columns[0] + "\" IS NOT NULL")) {
    for (const auto& column : columns) {
      Statement nullable(db, "UPDATE cat_columns SET nullable=? WHERE owner=? AND table_name=? AND column_name=?");
      nullable.bind(1, enable ? "N" : "Y").bind(2, own).bind(3, table).bind(4, column).run();
    }
  }
  if (!enable) return true;
  std::string base = own + "." + name;
  std::string storage = quoteIdentifier(own + "." + table);
  std::string quotedName = own + "." + name;
  if (type == 'P' || type == 'U') {
    std::string sql = "CREATE UNIQUE INDEX " + quoteIdentifier("pk$" + base) + " ON " + storage + "(" +
                      joinColumns(columns) + ")";
    if (type == 'P') {
      Statement nulls(db, "SELECT 1 FROM " + storage + " WHERE " + joinColumns(columns) + " IS NULL LIMIT 1");
      if (columns.size() == 1 && nulls.step() == SQLITE_ROW) {
        error = {2437, "ORA-02437: cannot validate (" + quotedName + ") - primary key violated"};
        return false;
      }
    }
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = type == 'P' ? Error{2437, "ORA-02437: cannot validate (" + quotedName + ") - primary key violated"}
                          : Error{2299, "ORA-02299: cannot validate (" + quotedName + ") - duplicate keys found"};
      return false;
    }
    return true;
  }
  if (type == 'C') {
    sql::Statement parsed;
    if (!sql::parseStatement("SELECT 1 FROM DUAL WHERE " + condition, parsed, error)) return false;
    auto info = findTable({own, table});
    std::string check;
    sql::Translator translator(*this);
    if (!translator.translateCheck(*parsed.query->where, *info, check, error)) return false;
    bool notNull = columns.size() == 1 && condition == "\"" + columns[0] + "\" IS NOT NULL";
    if (notNull) {
      Statement nulls(db, "SELECT 1 FROM " + storage + " WHERE " + quoteIdentifier(columns[0]) + " IS NULL LIMIT 1");
      if (nulls.step() == SQLITE_ROW) {
        error = {2296, "ORA-02296: cannot enable (" + quotedName + ") - null values found"};
        return false;
      }
      return true;  // ora_store() checks NOT NULL on every write
    }
    std::string existing = check;
    size_t at;
    while ((at = existing.find("NEW.")) != std::string::npos) existing.erase(at, 4);
    Statement violated(db, "SELECT 1 FROM " + storage + " WHERE NOT coalesce(" + existing + ", 1) LIMIT 1");
    if (violated.step() == SQLITE_ROW) {
      error = {2293, "ORA-02293: cannot validate (" + quotedName + ") - check constraint violated"};
      return false;
    }
    std::string raise = "SELECT RAISE(ABORT, " + quoteString("ORA-02290: check constraint (" + quotedName + ") violated") + ")";
    std::string sql;
    for (const char* event : {"INSERT", "UPDATE"})
      sql += "CREATE TRIGGER " + quoteIdentifier("ck$" + base + (event[0] == 'I' ? "$i" : "$u")) + " BEFORE " +
             event + " ON " + storage + " WHEN NOT coalesce(" + check + ", 1) BEGIN " + raise + "; END;";
    return exec(sql, error);
  }
  // Foreign key: the child's rows need a parent; the parent's rows keep their children.
  Statement key(db, "SELECT table_name, columns FROM cat_constraints WHERE owner=? AND constraint_name=?");
  key.bind(1, refOwner).bind(2, refKey);
  if (key.step() != SQLITE_ROW) {
    error = {2270, "ORA-02270: no matching unique or primary key for this column-list"};
    return false;
  }
  std::string parent = quoteIdentifier(refOwner + "." + key.text(0));
  std::vector<std::string> parentColumns = splitList(key.text(1));
  auto match = [&](const std::string& childPrefix, const std::string& parentPrefix) {
    std::string out;
    for (size_t i = 0; i < columns.size(); ++i)
      out += (i ? " AND " : "") + parentPrefix + quoteIdentifier(parentColumns[i]) + " = " + childPrefix +
             quoteIdentifier(columns[i]);
    return out;
  };
  std::string childNotNull;
  for (const auto& c : columns) childNotNull += (childNotNull.empty() ? "" : " AND ") + std::string("NEW.") + quoteIdentifier(c) + " IS NOT NULL";
  std::string existingNotNull = childNotNull;
  size_t at;
  while ((at = existingNotNull.find("NEW.")) != std::string::npos) existingNotNull.replace(at, 4, "c.");
  Statement orphans(db, "SELECT 1 FROM " + storage + " AS c WHERE " + existingNotNull + " AND NOT EXISTS (SELECT 1 FROM " +
                            parent + " AS p WHERE " + match("c.", "p.") + ") LIMIT 1");
  if (orphans.step() == SQLITE_ROW) {
    error = {2298, "ORA-02298: cannot validate (" + quotedName + ") - parent keys not found"};
    return false;
  }
  std::string noParent = quoteString("ORA-02291: integrity constraint (" + quotedName + ") violated - parent key not found");
  std::string hasChild = quoteString("ORA-02292: integrity constraint (" + quotedName + ") violated - child record found");
  std::string sql;
  for (const char* event : {"INSERT", "UPDATE"})
    sql += "CREATE TRIGGER " + quoteIdentifier("ck$" + base + (event[0] == 'I' ? "$i" : "$u")) + " BEFORE " + event +
           " ON " + storage + " WHEN " + childNotNull + " AND NOT EXISTS (SELECT 1 FROM " + parent + " AS p WHERE " +
           match("NEW.", "p.") + ") BEGIN SELECT RAISE(ABORT, " + noParent + "); END;";
  std::string childRows = "SELECT 1 FROM " + storage + " AS c WHERE " + match("c.", "OLD.");
  if (deleteRule == "CASCADE") {
    std::string where;
    for (size_t i = 0; i < columns.size(); ++i)
      where += (i ? " AND " : "") + quoteIdentifier(columns[i]) + " = OLD." + quoteIdentifier(parentColumns[i]);
    sql += "CREATE TRIGGER " + quoteIdentifier("ck$" + base + "$d") + " AFTER DELETE ON " + parent +
           " BEGIN DELETE FROM " + storage + " WHERE " + where + "; END;";
  } else {
    sql += "CREATE TRIGGER " + quoteIdentifier("ck$" + base + "$d") + " BEFORE DELETE ON " + parent +
           " WHEN EXISTS (" + childRows + ") BEGIN SELECT RAISE(ABORT, " + hasChild + "); END;";
  }
  std::string changed;
  for (const auto& c : parentColumns) changed += (changed.empty() ? "" : " OR ") + ("OLD." + quoteIdentifier(c) + " IS NOT NEW." + quoteIdentifier(c));
  sql += "CREATE TRIGGER " + quoteIdentifier("ck$" + base + "$k") + " BEFORE UPDATE ON " + parent + " WHEN (" + changed +
         ") AND EXISTS (" + childRows + ") BEGIN SELECT RAISE(ABORT, " + hasChild + "); END;";
  return exec(sql, error);
}

bool SessionImpl::alterTable(const sql::Statement& s, Error& error) {
  auto table = findTable(s.table);
  if (!table || table->objectType != "TABLE") {
    error = {942, "ORA-00942: table or view does not exist"};
    return false;
  }
  sqlite3* db = connection_->get();
  const std::string& action = s.alterAction;
  if (action == "ADD") {
    for (const auto& c : s.constraints)
      if (!addConstraint(table->owner, table->name, c, error)) return false;
    return true;
  }
  if (action == "ENABLE" || action == "DISABLE")
    return enableConstraint(table->owner, s.name2, action == "ENABLE", error);
  if (action == "DROP") {
    if (!dropConstraintObjects(table->owner, s.name2)) return false;
    Statement del(db, "DELETE FROM cat_constraints WHERE owner=? AND constraint_name=? AND table_name=?");
    del.bind(1, table->owner).bind(2, s.name2).bind(3, table->name);
    if (!del.run() || sqlite3_changes(db) == 0) {
      error = {2443, "ORA-02443: Cannot drop constraint  - nonexistent constraint"};
      return false;
    }
    return true;
  }
  if (action == "ADD COLUMN") {
    Statement next(db, "SELECT max(column_id) FROM cat_columns WHERE owner=? AND table_name=?");
    next.bind(1, table->owner).bind(2, table->name);
    next.step();
    int64_t id = next.integer(0);
    for (const auto& c : s.columnDefs) {
      if (table->column(c.name)) {
        error = {1430, "ORA-01430: column being added already exists in table"};
        return false;
      }
      if (!exec("ALTER TABLE " + quoteIdentifier(table->storageName) + " ADD COLUMN " + quoteIdentifier(c.name), error))
        return false;
      Statement insert(db, "INSERT INTO cat_columns VALUES(?,?,?,?,?,?,?,?,'Y',?,?)");
      insert.bind(1, table->owner).bind(2, table->name).bind(3, ++id).bind(4, c.name).bind(5, c.type)
          .bind(6, static_cast<int64_t>(c.length.value_or(c.type == "NUMBER" ? 22 : 7)));
      if (c.type == "NUMBER" && c.length) insert.bind(7, static_cast<int64_t>(*c.length)); else insert.bindNull(7);
      if (c.type == "NUMBER" && c.scale) insert.bind(8, static_cast<int64_t>(*c.scale)); else insert.bindNull(8);
      if (c.defaultText.empty()) insert.bindNull(9); else insert.bind(9, c.defaultText);
      insert.bind(10, c.charSemantics ? "C" : "B");
      if (!insert.run()) return false;
    }
    for (const auto& c : s.constraints)
      if (!addConstraint(table->owner, table->name, c, error)) return false;
    return true;
  }
  if (action == "MODIFY") return modifyColumns(*table, s, error);
  error = {3001, "ORA-03001: unimplemented feature"};
  return false;
}

bool SessionImpl::dropObject(const sql::Statement& s, Error& error) {
  sqlite3* db = connection_->get();
  const std::string& type = s.objectType;
  if (type == "USER") {
    if (!requireAdmin(error)) return false;
    const std::string& name = s.table[0];
    Statement owned(db, "SELECT count(*) FROM cat_objects WHERE owner=?");
    owned.bind(1, name);
    owned.step();
    int64_t ownedCount = owned.integer(0);
    owned.reset();  // a pending read would keep DROP TABLE from running
    if (ownedCount > 0 && !s.cascade) {
      error = {1922, "ORA-01922: CASCADE must be specified to drop '" + name + "'"};
      return false;
    }
    Statement objects(db, "SELECT object_name, object_type FROM cat_objects WHERE owner=? AND object_type IN "
                          "('TABLE','VIEW','SEQUENCE','PROCEDURE','FUNCTION','PACKAGE','TRIGGER','TYPE','SYNONYM')");
    objects.bind(1, name);
    std::vector<std::pair<std::string, std::string>> list;
    while (objects.step() == SQLITE_ROW) list.emplace_back(objects.text(0), objects.text(1));
    objects.reset();
    for (const auto& [object, objectType] : list) {
      sql::Statement drop;
      drop.kind = sql::StatementKind::Drop;
      drop.objectType = objectType;
      drop.table = {name, object};
      drop.cascade = true;
      if (!dropObject(drop, error)) return false;
    }
    Statement del(db, "DELETE FROM cat_users WHERE username=?");
    del.bind(1, name);
    if (!del.run() || sqlite3_changes(db) == 0) {
      error = {1918, "ORA-01918: user '" + name + "' does not exist"};
      return false;
    }
    database_->forgetLogons(name);
    return true;
  }
  std::string own = owner(s.table), name = s.table.back();
  if (type == "SYNONYM") {
    Statement del(db, "DELETE FROM cat_synonyms WHERE owner=? AND synonym_name=?");
    del.bind(1, own).bind(2, name).run();
    if (sqlite3_changes(db) == 0) {
      error = {1434, "ORA-01434: private synonym to be dropped does not exist"};
      return false;
    }
    Statement obj(db, "DELETE FROM cat_objects WHERE owner=? AND object_name=? AND object_type='SYNONYM'");
    obj.bind(1, own).bind(2, name).run();
    return true;
  }
  Statement del(db, "DELETE FROM cat_objects WHERE owner=? AND object_name=? AND object_type=?");
  del.bind(1, own).bind(2, name).bind(3, type);
  if (!del.run() || sqlite3_changes(db) == 0) {
    if (type == "TABLE" || type == "VIEW") error = {942, "ORA-00942: table or view does not exist"};
    else if (type == "SEQUENCE") error = {2289, "ORA-02289: sequence does not exist"};
    else if (type == "INDEX") error = {1418, "ORA-01418: specified index does not exist"};
    else error = {4043, "ORA-04043: object " + name + " does not exist"};
    return false;
  }
  auto simple = [&](const std::string& sql) {
    Statement st(db, sql);
    st.bind(1, own).bind(2, name);
    return st.run();
  };
  if (type == "TABLE") {
    Statement referenced(db, "SELECT c.owner, c.constraint_name FROM cat_constraints c JOIN cat_constraints k "
                             "ON c.r_owner=k.owner AND c.r_constraint_name=k.constraint_name WHERE k.owner=? AND "
                             "k.table_name=? AND c.constraint_type='R' AND NOT (c.owner=k.owner AND c.table_name=k.table_name)");
    referenced.bind(1, own).bind(2, name);
    std::vector<std::pair<std::string, std::string>> children;
    while (referenced.step() == SQLITE_ROW) children.emplace_back(referenced.text(0), referenced.text(1));
    referenced.reset();
    if (!children.empty() && !s.cascade) {
      error = {2449, "ORA-02449: unique/primary keys in table referenced by foreign keys"};
      return false;
    }
    for (const auto& [childOwner, constraint] : children) {
      dropConstraintObjects(childOwner, constraint);
      Statement drop(db, "DELETE FROM cat_constraints WHERE owner=? AND constraint_name=?");
      drop.bind(1, childOwner).bind(2, constraint).run();
    }
    Statement constraints(db, "SELECT constraint_name FROM cat_constraints WHERE owner=? AND table_name=?");
    constraints.bind(1, own).bind(2, name);
    std::vector<std::string> names;
    while (constraints.step() == SQLITE_ROW) names.push_back(constraints.text(0));
    constraints.reset();
    for (const auto& c : names) dropConstraintObjects(own, c);
    simple("DELETE FROM cat_constraints WHERE owner=? AND table_name=?");
    simple("DELETE FROM cat_columns WHERE owner=? AND table_name=?");
    simple("DELETE FROM cat_comments WHERE owner=? AND table_name=?");
    Statement indexes(db, "DELETE FROM cat_objects WHERE owner=? AND object_type='INDEX' AND object_name IN "
                          "(SELECT index_name FROM cat_indexes WHERE owner=?1 AND table_name=?2)");
    indexes.bind(1, own).bind(2, name).run();
    simple("DELETE FROM cat_indexes WHERE owner=? AND table_name=?");
    return exec("DROP TABLE " + quoteIdentifier(own + "." + name), error);
  }
  if (type == "VIEW") {
    simple("DELETE FROM cat_columns WHERE owner=? AND table_name=?");
    simple("DELETE FROM cat_views WHERE owner=? AND view_name=?");
    return exec("DROP VIEW " + quoteIdentifier(own + "." + name), error);
  }
  if (type == "SEQUENCE") return simple("DELETE FROM cat_sequences WHERE owner=? AND sequence_name=?");
  if (type == "INDEX") {
    simple("DELETE FROM cat_indexes WHERE owner=? AND index_name=?");
    return exec("DROP INDEX " + quoteIdentifier(own + "." + name), error);
  }
  // A PL/SQL unit; dropping a package drops its body too.
  std::vector<std::string> types{type};
  if (type == "PACKAGE" || type == "TYPE") {
    types.push_back(type + " BODY");
    Statement body(db, "DELETE FROM cat_objects WHERE owner=? AND object_name=? AND object_type=?");
    body.bind(1, own).bind(2, name).bind(3, type + " BODY").run();
  }
  for (const auto& t : types) {
    for (const char* table : {"cat_source", "cat_errors", "cat_dependencies"}) {
      Statement st(db, std::string("DELETE FROM ") + table + " WHERE owner=? AND name=? AND type=?");
      st.bind(1, own).bind(2, name).bind(3, t).run();
    }
    if (database_->language()) database_->language()->dropped(*this, UnitKey{own, name, t});
  }
  return true;
}

}  // namespace engine::session
