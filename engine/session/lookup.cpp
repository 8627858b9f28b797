// Name resolution for the translator, sequences, and SQLite error mapping.
#include <cstring>

#include "engine/session/session_impl.h"
#include "engine/storage/sqlite_connection.h"

namespace engine::session {

using storage::Statement;

Error mapSqliteError(sqlite3* db, int rc, const char* message) {
  std::string text = message ? message : "";
  size_t ora = text.find("ORA-");
  if (ora != std::string::npos) {
    int code = std::atoi(text.c_str() + ora + 4);
    return {code, text.substr(ora)};
  }
  int primary = rc & 0xff;
  if (primary == SQLITE_INTERRUPT) return {1013, "ORA-01013: user requested cancel of current operation"};
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    return {30006, "ORA-30006: resource busy; acquire with WAIT timeout expired"};
  if (text.rfind("no such column: ", 0) == 0) {
    std::string name = text.substr(16), shown;
    size_t start = 0;
    for (size_t dot; (dot = name.find('.', start)) != std::string::npos; start = dot + 1)
      shown += "\"" + name.substr(start, dot - start) + "\".";
    shown += "\"" + name.substr(start) + "\"";
    return {904, "ORA-00904: " + shown + ": invalid identifier"};
  }
  if (text.rfind("no such table", 0) == 0) return {942, "ORA-00942: table or view does not exist"};
  if (text.rfind("no such function: ", 0) == 0)
    return {904, "ORA-00904: \"" + text.substr(18) + "\": invalid identifier"};
  if (text.rfind("UNIQUE constraint failed: ", 0) == 0 || text.rfind("PRIMARY KEY", 0) == 0) {
    // "UNIQUE constraint failed: HR.T.A, HR.T.B": find the constraint on those columns.
    std::string list = text.substr(text.find(':') + 2);
    std::string owner, table, columns;
    size_t start = 0;
    while (start < list.size()) {
      size_t end = list.find(", ", start);
      std::string item = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      size_t last = item.rfind('.');
      size_t first = item.find('.');
      owner = item.substr(0, first);
      table = item.substr(first + 1, last - first - 1);
      columns += (columns.empty() ? "" : ",") + item.substr(last + 1);
      if (end == std::string::npos) break;
      start = end + 2;
    }
    Statement find(db, "SELECT constraint_name FROM cat_constraints WHERE owner=? AND table_name=? "
                       "AND constraint_type IN ('P','U') AND columns=? AND status='ENABLED' "
                       "UNION ALL SELECT index_name FROM cat_indexes WHERE owner=? AND table_name=? "
                       "AND uniqueness='UNIQUE' AND columns=?");
    find.bind(1, owner).bind(2, table).bind(3, columns).bind(4, owner).bind(5, table).bind(6, columns);
    std::string name = find.step() == SQLITE_ROW ? find.text(0) : "SYS_C000000";
    return {1, "ORA-00001: unique constraint (" + owner + "." + name + ") violated"};
  }
  if (primary == SQLITE_FULL) return {1653, "ORA-01653: unable to extend table"};
  if (primary == SQLITE_READONLY) return {16000, "ORA-16000: database or pluggable database open for read-only access"};
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    return {1578, "ORA-01578: ORACLE data block corrupted"};
  if (primary == SQLITE_TOOBIG) return {1489, "ORA-01489: result of string concatenation is too long"};
  // What SQLite refuses in a statement the translator produced, in Oracle's words.
  auto contains = [&](const char* part) { return text.find(part) != std::string::npos; };
  if (text.rfind("index ", 0) == 0 && contains(" already exists"))
    return {955, "ORA-00955: name is already used by an existing object"};
  if (contains("is circularly defined")) return {1731, "ORA-01731: circular view definition encountered"};
  if (contains("row value misused")) return {907, "ORA-00907: missing right parenthesis"};
  if (contains("parser stack overflow") || contains("Expression tree is too large") ||
      contains("too many terms in compound SELECT") || contains("too many arguments on function"))
    return {3001, "ORA-03001: unimplemented feature (statement too complex: " + text + ")"};
  return {600, "ORA-00600: internal error code, arguments: [" + text + "]"};
}

std::string SessionImpl::objectType(const std::string& owner, const std::string& name) {
  Statement find(connection_->get(),
                 "SELECT object_type FROM cat_objects WHERE owner=? AND object_name=? AND "
                 "object_type NOT IN ('PACKAGE BODY','TYPE BODY','INDEX','TRIGGER') LIMIT 1");
  find.bind(1, owner).bind(2, name);
  return find.step() == SQLITE_ROW ? find.text(0) : std::string();
}

std::shared_ptr<const sql::TableInfo> SessionImpl::findTable(const std::vector<std::string>& name) {
  auto cached = tables_.find(name);
  if (cached != tables_.end()) return cached->second;
  if (name.empty() || name.size() > 2) return nullptr;
  std::string owner = name.size() == 2 ? name[0] : user_;
  std::string object = name.back();
  auto info = std::make_shared<sql::TableInfo>();
  sqlite3* db = connection_->get();
  std::string type = objectType(owner, object);
  if (type.empty() && name.size() == 1) {
    Statement synonym(db, "SELECT table_owner, table_name FROM cat_synonyms WHERE owner IN (?, 'PUBLIC') "
                          "AND synonym_name=? ORDER BY owner='PUBLIC' LIMIT 1");
    synonym.bind(1, owner).bind(2, object);
    if (synonym.step() == SQLITE_ROW) {
      auto target = findTable({synonym.text(0), synonym.text(1)});
      if (target) tables_[name] = target;
      return target;
    }
  }
  if (type.empty() && (name.size() == 1 || owner == "SYS")) {
    // Dictionary views: ALL_x, USER_x (the current user's rows) and DUAL.
    std::string base = object;
    std::string filter;
    if (object.rfind("USER_", 0) == 0 || object.rfind("DBA_", 0) == 0) {
      base = "ALL_" + object.substr(object.find('_') + 1);
      if (object[0] == 'U') filter = base == "ALL_SEQUENCES" ? "SEQUENCE_OWNER" : base == "ALL_USERS" ? "USERNAME" : "OWNER";
    }
    Statement view(db, "SELECT type FROM sqlite_schema WHERE name=?");
    view.bind(1, "SYS." + base);
    if (view.step() != SQLITE_ROW) return nullptr;
    info->owner = "SYS";
    info->name = object;
    info->objectType = view.text(0) == "view" ? "DICTIONARY" : "TABLE";
    info->storageName = "SYS." + base;
    if (!filter.empty())
      info->storageName = "(SELECT * FROM \"SYS." + base + "\" WHERE " + filter + " = '" + user_ + "')";
    Statement columns(db, "SELECT name FROM pragma_table_info(?)");
    columns.bind(1, "SYS." + base);
    while (columns.step() == SQLITE_ROW) {
      sql::ColumnInfo column;
      column.name = columns.text(0);
      if (base == "DUAL") column.type = "VARCHAR2";
      info->columns.push_back(column);
    }
    tables_[name] = info;
    return info;
  }
  if (type != "TABLE" && type != "VIEW") return nullptr;
  info->owner = owner;
  info->name = object;
  info->objectType = type;
  info->storageName = owner + "." + object;
  Statement columns(db, "SELECT column_name, data_type, data_length, data_precision, data_scale, "
                        "nullable, data_default, char_used FROM cat_columns WHERE owner=? AND "
                        "table_name=? ORDER BY column_id");
  columns.bind(1, owner).bind(2, object);
  while (columns.step() == SQLITE_ROW) {
    sql::ColumnInfo column;
    column.name = columns.text(0);
    column.type = columns.text(1);
    column.length = static_cast<int>(columns.integer(2));
    if (!columns.isNull(3)) column.precision = static_cast<int>(columns.integer(3));
    if (!columns.isNull(4)) column.scale = static_cast<int>(columns.integer(4));
    column.defaultText = columns.text(6);
    column.charSemantics = columns.text(7) == "C";
    info->columns.push_back(column);
  }
  Statement constraints(db, "SELECT constraint_name, constraint_type, columns, status, search_condition "
                            "FROM cat_constraints WHERE owner=? AND table_name=?");
  constraints.bind(1, owner).bind(2, object);
  while (constraints.step() == SQLITE_ROW) {
    sql::ConstraintInfo c;
    c.name = constraints.text(0);
    c.type = constraints.text(1)[0];
    c.enabled = constraints.text(3) == "ENABLED";
    std::string list = constraints.text(2);
    size_t start = 0;
    while (start <= list.size() && !list.empty()) {
      size_t comma = list.find(',', start);
      c.columns.push_back(list.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    bool notNull = c.type == 'P' || (c.type == 'C' && c.columns.size() == 1 &&
                                     constraints.text(4) == "\"" + c.columns[0] + "\" IS NOT NULL");
    if (notNull && c.enabled)
      for (auto& column : info->columns)
        if (std::find(c.columns.begin(), c.columns.end(), column.name) != c.columns.end()) column.notNull = true;
    info->constraints.push_back(std::move(c));
  }
  tables_[name] = info;
  return info;
}

std::string SessionImpl::findSequence(const std::vector<std::string>& name) {
  if (name.empty() || name.size() > 2) return {};
  std::string owner = name.size() == 2 ? name[0] : user_;
  Statement find(connection_->get(), "SELECT 1 FROM cat_sequences WHERE owner=? AND sequence_name=?");
  find.bind(1, owner).bind(2, name.back());
  if (find.step() == SQLITE_ROW) return owner + "." + name.back();
  if (name.size() == 1) {
    Statement synonym(connection_->get(), "SELECT table_owner, table_name FROM cat_synonyms WHERE "
                                          "owner IN (?, 'PUBLIC') AND synonym_name=? LIMIT 1");
    synonym.bind(1, owner).bind(2, name[0]);
    if (synonym.step() == SQLITE_ROW) return findSequence({synonym.text(0), synonym.text(1)});
  }
  return {};
}

bool SessionImpl::isProceduralFunction(const std::vector<std::string>& name) {
  ProceduralLanguage* language = database_->language();
  return language && language->hasFunction(*this, name);
}

void SessionImpl::callProcedural(std::string_view name, sqlite3_context* context, int argc,
                                 sqlite3_value** argv) {
  ProceduralLanguage* language = database_->language();
  std::vector<std::string> path;
  size_t start = 0;
  for (size_t dot; (dot = name.find('.', start)) != std::string_view::npos; start = dot + 1)
    path.emplace_back(name.substr(start, dot - start));
  path.emplace_back(name.substr(start));
  if (!language) {
    std::string text = "ORA-00904: \"" + std::string(name) + "\": invalid identifier";
    sqlite3_result_error(context, text.c_str(), -1);
    return;
  }
  language->callFunction(*this, path, argc, argv, context);
}

// Sequences are not transactional in Oracle: NEXTVAL's effect survives a
// rollback. The catalog row is updated on the session's connection; the
// shared mutex keeps two sessions of this process from handing out one value.
bool SessionImpl::nextValue(const std::string& sequence, types::Number& value, std::string& error) {
  size_t dot = sequence.find('.');
  std::string owner = sequence.substr(0, dot), name = sequence.substr(dot + 1);
  std::lock_guard lock(database_->sequenceMutex());
  sqlite3* db = connection_->get();
  Statement read(db, "SELECT last_number, increment_by, max_value, min_value, cycle_flag FROM "
                     "cat_sequences WHERE owner=? AND sequence_name=?");
  read.bind(1, owner).bind(2, name);
  if (read.step() != SQLITE_ROW) {
    error = "ORA-02289: sequence does not exist";
    return false;
  }
  int64_t next = read.integer(0);
  int64_t increment = read.integer(1);
  types::Number max;
  if (types::Number::parse(read.text(2), max) == 0) {
    int64_t limit = 0;
    if (max.toInt64Exact(limit) && ((increment > 0 && next > limit))) {
      if (read.text(4) == "Y") {
        next = read.integer(3);
      } else {
        error = "ORA-08004: sequence " + name + ".NEXTVAL exceeds MAXVALUE and cannot be instantiated";
        return false;
      }
    }
  }
  read.reset();
  Statement write(db, "UPDATE cat_sequences SET last_number=? WHERE owner=? AND sequence_name=?");
  write.bind(1, next + increment).bind(2, owner).bind(3, name);
  if (!write.run()) {
    error = mapSqliteError(db, sqlite3_errcode(db), sqlite3_errmsg(db)).text;
    return false;
  }
  value = types::Number::fromInt(next);
  currentValues_[sequence] = value;
  return true;
}

bool SessionImpl::currentValue(const std::string& sequence, types::Number& value, std::string& error) {
  auto it = currentValues_.find(sequence);
  if (it == currentValues_.end()) {
    error = "ORA-08002: sequence " + sequence.substr(sequence.find('.') + 1) +
            ".CURRVAL is not yet defined in this session";
    return false;
  }
  value = it->second;
  return true;
}

}  // namespace engine::session
