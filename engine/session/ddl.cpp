// DDL commits what came before and runs in a transaction of its own, as
// Oracle's does; on failure the catalog and the data are left as they were.
#include "engine/session/session_impl.h"
#include "engine/sql/parser.h"
#include "engine/storage/catalog_schema.h"
#include "engine/storage/password.h"

namespace engine::session {

using sql::StatementKind;
using storage::Statement;

bool SessionImpl::requireAdmin(Error& error) const {
  if (user_ == "SYSTEM" || user_ == "SYS") return true;
  error = {1031, "ORA-01031: insufficient privileges"};
  return false;
}

bool SessionImpl::insertObject(const std::string& owner, const std::string& name,
                               const std::string& type, const std::string& status, Error& error) {
  std::string now = storage::catalogNow();
  Statement insert(connection_->get(),
                   "INSERT INTO cat_objects(owner, object_name, object_type, status, created, "
                   "last_ddl_time) VALUES(?,?,?,?,?,?)");
  insert.bind(1, owner).bind(2, name).bind(3, type).bind(4, status).bind(5, now).bind(6, now);
  if (insert.run()) return true;
  error = sqliteError(sqlite3_errcode(connection_->get()));
  return false;
}

bool SessionImpl::runDdl(const sql::Statement& s, Outcome& outcome, Error& error) {
  if (!commit(error)) return false;
  if (!exec("BEGIN IMMEDIATE", error)) return false;
  inTransaction_ = true;
  bool ok = ddlBody(s, outcome, error);
  if (ok) tableChanged(s);
  if (ok) {
    ok = exec("COMMIT", error);
  }
  if (!ok) sqlite3_exec(connection_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  database_->schemaChanged();
  invalidateCaches();
  return ok;
}

bool SessionImpl::ddlBody(const sql::Statement& s, Outcome& outcome, Error& error) {
  sqlite3* db = connection_->get();
  switch (s.kind) {
    case StatementKind::CreateTable: return createTable(s, error);
    case StatementKind::AlterTable: return alterTable(s, error);
    case StatementKind::Drop: return dropObject(s, error);
    case StatementKind::CreateUnit: return createUnit(s, outcome, error);
    case StatementKind::CreateUser: return createUser(s, error);
    case StatementKind::AlterCompile: {
      std::string type = s.objectType;
      if (type == "TRIGGER" && !s.alterAction.empty()) return true;
      UnitKey unit{owner(s.table), s.table.back(), type};
      if (!status(unit)) {
        error = {4043, "ORA-04043: object " + unit.name + " does not exist"};
        return false;
      }
      bool ok = compileUnit(unit, s.debug, outcome, error);
      if (ok && type == "PACKAGE") {
        UnitKey body{unit.owner, unit.name, "PACKAGE BODY"};
        if (status(body)) ok = compileUnit(body, s.debug, outcome, error);
      }
      return ok;
    }
    case StatementKind::AlterUser: {
      if (user_ != s.table[0] && !requireAdmin(error)) return false;
      if (s.name2.empty()) return true;
      auto hash = storage::hashPassword(s.name2);
      Statement update(db, "UPDATE cat_users SET password=? WHERE username=?");
      update.bind(1, hash.value_or("")).bind(2, s.table[0]);
      if (!update.run() || sqlite3_changes(db) == 0) {
        error = {1918, "ORA-01918: user '" + s.table[0] + "' does not exist"};
        return false;
      }
      database_->forgetLogons(s.table[0]);
      return true;
    }
    case StatementKind::AlterSequence: return true;
    case StatementKind::CreateView: {
      std::string own = owner(s.table), name = s.table.back();
      std::string existing = objectType(own, name);
      if (!existing.empty()) {
        if (!s.orReplace || existing != "VIEW") {
          error = {955, "ORA-00955: name is already used by an existing object"};
          return false;
        }
        Statement del(db, "DELETE FROM cat_objects WHERE owner=? AND object_name=? AND object_type='VIEW'");
        del.bind(1, own).bind(2, name).run();
        Statement cols(db, "DELETE FROM cat_columns WHERE owner=? AND table_name=?");
        cols.bind(1, own).bind(2, name).run();
        Statement views(db, "DELETE FROM cat_views WHERE owner=? AND view_name=?");
        views.bind(1, own).bind(2, name).run();
        if (!exec("DROP VIEW IF EXISTS " + sql::quoteIdentifier(own + "." + name), error)) return false;
      }
      sql::Translator translator(*this);
      translator.numberRowsByWindow();
      sql::Translation translation;
      sql::Statement select;
      select.kind = StatementKind::Select;
      select.query = s.query;
      if (!translator.translate(select, translation, error)) return false;
      if (!translation.bindNames.empty()) {
        error = {1027, "ORA-01027: bind variables not allowed for data definition operations"};
        return false;
      }
      std::vector<std::string> names = s.columns.empty() ? translation.columnNames : s.columns;
      if (names.size() != translation.columnNames.size()) {
        error = {1730, "ORA-01730: invalid number of column names specified"};
        return false;
      }
      std::string columnList;
      for (const auto& n : names) columnList += (columnList.empty() ? "" : ",") + sql::quoteIdentifier(n);
      if (!exec("CREATE VIEW " + sql::quoteIdentifier(own + "." + name) + "(" + columnList + ") AS " +
                    translation.sql, error))
        return false;
      for (size_t i = 0; i < names.size(); ++i) {
        char kind = translation.columnKinds[i];
        Statement col(db, "INSERT INTO cat_columns VALUES(?,?,?,?,?,NULL,NULL,NULL,'Y',NULL,NULL)");
        col.bind(1, own).bind(2, name).bind(3, static_cast<int64_t>(i + 1)).bind(4, names[i])
            .bind(5, kind == 'N' ? "NUMBER" : kind == 'D' ? "DATE" : kind == 'T' ? "TIMESTAMP" : kind == 'S' ? "VARCHAR2" : "");
        col.run();
      }
      Statement text(db, "INSERT INTO cat_views VALUES(?,?,?)");
      text.bind(1, own).bind(2, name).bind(3, s.text).run();
      return insertObject(own, name, "VIEW", "VALID", error);
    }
    case StatementKind::CreateSequence: {
      std::string own = owner(s.table), name = s.table.back();
      if (!objectType(own, name).empty()) {
        error = {955, "ORA-00955: name is already used by an existing object"};
        return false;
      }
      int64_t start = 1, increment = 1, minValue = 1, cache = 20;
      std::string maxValue = "9999999999999999999999999999", cycle = "N";
      bool startGiven = false;
      for (const auto& [option, value] : s.options) {
        auto number = [&text = value] { return std::stoll(text); };
        try {
          if (option == "START") { start = number(); startGiven = true; }
          else if (option == "INCREMENT") increment = number();
          else if (option == "MINVALUE") minValue = number();
          else if (option == "MAXVALUE") maxValue = value;
          else if (option == "CACHE") cache = number();
          else if (option == "NOCACHE") cache = 0;
          else if (option == "CYCLE") cycle = "Y";
        } catch (...) {
          error = {4001, "ORA-04001: sequence parameter INCREMENT must be a non-zero integer"};
          return false;
        }
      }
      if (!startGiven) start = minValue;
      Statement insert(db, "INSERT INTO cat_sequences VALUES(?,?,?,?,?,?,?,?)");
      insert.bind(1, own).bind(2, name).bind(3, minValue).bind(4, maxValue).bind(5, increment)
          .bind(6, cycle).bind(7, cache).bind(8, start);
      if (!insert.run()) {
        error = sqliteError(sqlite3_errcode(db));
        return false;
      }
      return insertObject(own, name, "SEQUENCE", "VALID", error);
    }
    case StatementKind::CreateIndex: {
      std::string own = owner(s.table);
      auto table = findTable(s.table);
      if (!table || table->objectType != "TABLE") {
        error = {942, "ORA-00942: table or view does not exist"};
        return false;
      }
      if (!objectType(own, s.name2).empty()) {
        error = {955, "ORA-00955: name is already used by an existing object"};
        return false;
      }
      std::string columns, list;
      for (const auto& c : s.columns) {
        if (!table->column(c)) {
          error = {904, "ORA-00904: \"" + c + "\": invalid identifier"};
          return false;
        }
        columns += (columns.empty() ? "" : ",") + sql::quoteIdentifier(c);
        list += (list.empty() ? "" : ",") + c;
      }
      std::string sqlName = sql::quoteIdentifier(table->owner + "." + s.name2);
      if (!exec(std::string("CREATE ") + (s.unique ? "UNIQUE " : "") + "INDEX " + sqlName + " ON " +
                    sql::quoteIdentifier(table->storageName) + "(" + columns + ")", error)) {
        if (error.code == 1) error = {1452, "ORA-01452: cannot CREATE UNIQUE INDEX; duplicate keys found"};
        return false;
      }
      Statement insert(db, "INSERT INTO cat_indexes VALUES(?,?,?,?,?)");
      insert.bind(1, table->owner).bind(2, s.name2).bind(3, table->name)
          .bind(4, s.unique ? "UNIQUE" : "NONUNIQUE").bind(5, list).run();
      return insertObject(table->owner, s.name2, "INDEX", "VALID", error);
    }
    case StatementKind::CreateSynonym: {
      bool isPublic = false;
      std::string own = s.table.size() > 1 ? s.table[0] : (isPublic ? "PUBLIC" : user_);
      Statement insert(db, "INSERT OR REPLACE INTO cat_synonyms VALUES(?,?,?,?)");
      insert.bind(1, own).bind(2, s.table.back()).bind(3, s.columns.size() > 1 ? s.columns[0] : user_)
          .bind(4, s.columns.back());
      if (!insert.run()) {
        error = sqliteError(sqlite3_errcode(db));
        return false;
      }
      Statement del(db, "DELETE FROM cat_objects WHERE owner=? AND object_name=? AND object_type='SYNONYM'");
      del.bind(1, own).bind(2, s.table.back()).run();
      return insertObject(own, s.table.back(), "SYNONYM", "VALID", error);
    }
    case StatementKind::Comment: {
      std::string own = owner(s.objectType == "COLUMN" && s.table.size() == 3 ? s.table
                              : s.objectType == "TABLE" ? s.table : std::vector<std::string>{user_});
      std::string table = s.objectType == "COLUMN" ? s.table[s.table.size() - 2] : s.table.back();
      std::string column = s.objectType == "COLUMN" ? s.table.back() : "";
      if (s.objectType == "COLUMN" && s.table.size() == 3) own = s.table[0];
      Statement insert(db, "INSERT OR REPLACE INTO cat_comments VALUES(?,?,?,?)");
      insert.bind(1, own).bind(2, table).bind(3, column).bind(4, s.text);
      return insert.run();
    }
    case StatementKind::Truncate: {
      auto table = findTable(s.table);
      if (!table || table->objectType != "TABLE") {
        error = {942, "ORA-00942: table or view does not exist"};
        return false;
      }
      return exec("DELETE FROM " + sql::quoteIdentifier(table->storageName), error);
    }
    default:
      error = {3001, "ORA-03001: unimplemented feature"};
      return false;
  }
}

bool SessionImpl::createUser(const sql::Statement& s, Error& error) {
  if (!requireAdmin(error)) return false;
  sqlite3* db = connection_->get();
  auto hash = storage::hashPassword(s.name2);
  if (!hash) {
    error = {600, "ORA-00600: internal error code, arguments: [password hash]"};
    return false;
  }
  Statement next(db, "SELECT max(max(user_id) + 1, 100) FROM cat_users");
  next.step();
  int64_t id = next.integer(0);
  Statement insert(db, "INSERT INTO cat_users VALUES(?,?,?,?)");
  insert.bind(1, id).bind(2, s.table[0]).bind(3, *hash).bind(4, storage::catalogNow());
  if (!insert.run()) {
    error = {1920, "ORA-01920: user name '" + s.table[0] + "' conflicts with another user or role name"};
    return false;
  }
  return true;
}

}  // namespace engine::session
