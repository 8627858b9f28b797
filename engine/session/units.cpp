// Stored PL/SQL units: their source, status and errors in the catalog, and
// the hand-over to the registered PL/SQL language.
#include "engine/session/session_impl.h"
#include "engine/storage/catalog_schema.h"

namespace engine::session {

using storage::Statement;

bool SessionImpl::createUnit(const sql::Statement& s, Outcome& outcome, Error& error) {
  sqlite3* db = connection_->get();
  UnitKey unit{owner(s.table), s.table.back(), s.objectType};
  std::string existing = objectType(unit.owner, unit.name);
  bool isBody = unit.type == "PACKAGE BODY" || unit.type == "TYPE BODY";
  if (!isBody && !existing.empty() && (existing != unit.type || !s.orReplace)) {
    error = {955, "ORA-00955: name is already used by an existing object"};
    return false;
  }
  if (isBody && !status(UnitKey{unit.owner, unit.name, unit.type.substr(0, unit.type.size() - 5)})) {
    // Oracle stores a body without its specification, and marks it invalid.
  }
  std::string now = storage::catalogNow();
  if (status(unit)) {
    if (!s.orReplace) {
      error = {955, "ORA-00955: name is already used by an existing object"};
      return false;
    }
    Statement touch(db, "UPDATE cat_objects SET status='INVALID', last_ddl_time=? WHERE owner=? AND "
                        "object_name=? AND object_type=?");
    touch.bind(1, now).bind(2, unit.owner).bind(3, unit.name).bind(4, unit.type).run();
  } else if (!insertObject(unit.owner, unit.name, unit.type, "INVALID", error)) {
    return false;
  }
  for (const char* table : {"cat_source", "cat_errors"}) {
    Statement del(db, std::string("DELETE FROM ") + table + " WHERE owner=? AND name=? AND type=?");
    del.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type).run();
  }
  // One row per line, each keeping its line break; the last line has none.
  Statement line(db, "INSERT INTO cat_source VALUES(?,?,?,?,?)");
  int64_t number = 0;
  size_t start = 0;
  const std::string& text = s.text;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t stop = end == std::string::npos ? text.size() : end + 1;
    line.reset();
    line.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type).bind(4, ++number)
        .bind(5, std::string_view(text).substr(start, stop - start));
    if (!line.run()) {
      error = sqliteError(sqlite3_errcode(db));
      return false;
    }
    start = stop;
  }
  return compileUnit(unit, plsqlDebug_, outcome, error);
}

void SessionImpl::tableChanged(const sql::Statement& s) {
  const bool changesTable = s.kind == sql::StatementKind::AlterTable || s.kind == sql::StatementKind::CreateView ||
                            (s.kind == sql::StatementKind::Drop && (s.objectType == "TABLE" || s.objectType == "VIEW"));
  ProceduralLanguage* language = database_->language();
  if (!changesTable || !language || s.table.empty()) return;
  // The units whose SQL uses it become INVALID and compile again on next use.
  language->dropped(*this, UnitKey{owner(s.table), s.table.back(), "TABLE"});
}

bool SessionImpl::compileUnit(const UnitKey& unit, bool debug, Outcome& outcome, Error& error) {
  ProceduralLanguage* language = database_->language();
  if (!language) {
    // Without PL/SQL the unit is kept, invalid, for a later compile.
    return true;
  }
  bool hasErrors = false;
  if (!language->compile(*this, unit, debug, hasErrors, error)) return false;
  if (hasErrors) {
    std::string kind = unit.type;
    for (size_t i = 1; i < kind.size(); ++i)
      kind[i] = static_cast<char>(kind[i - 1] == ' ' ? kind[i] : std::tolower(static_cast<unsigned char>(kind[i])));
    outcome.warning = Error{24344, "ORA-24344: success with compilation error"};
  }
  return true;
}

std::optional<std::string> SessionImpl::source(const UnitKey& unit) {
  Statement read(connection_->get(), "SELECT text FROM cat_source WHERE owner=? AND name=? AND type=? ORDER BY line");
  read.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type);
  std::string text;
  bool any = false;
  while (read.step() == SQLITE_ROW) {
    text += read.text(0);
    any = true;
  }
  if (!any) return std::nullopt;
  return text;
}

std::optional<std::string> SessionImpl::status(const UnitKey& unit) {
  Statement read(connection_->get(), "SELECT status FROM cat_objects WHERE owner=? AND object_name=? AND object_type=?");
  read.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type);
  if (read.step() != SQLITE_ROW) return std::nullopt;
  return read.text(0);
}

bool SessionImpl::setStatus(const UnitKey& unit, std::string_view value, bool debug) {
  Statement write(connection_->get(), "UPDATE cat_objects SET status=?, debug=?, last_ddl_time=? WHERE owner=? AND "
                                      "object_name=? AND object_type=?");
  write.bind(1, value).bind(2, int64_t{debug}).bind(3, storage::catalogNow()).bind(4, unit.owner)
      .bind(5, unit.name).bind(6, unit.type);
  return write.run();
}

bool SessionImpl::debugFlag(const UnitKey& unit) {
  Statement read(connection_->get(), "SELECT debug FROM cat_objects WHERE owner=? AND object_name=? AND object_type=?");
  read.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type);
  return read.step() == SQLITE_ROW && read.integer(0) != 0;
}

bool SessionImpl::replaceErrors(const UnitKey& unit, const std::vector<CompileError>& errors) {
  sqlite3* db = connection_->get();
  Statement del(db, "DELETE FROM cat_errors WHERE owner=? AND name=? AND type=?");
  del.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type);
  if (!del.run()) return false;
  Statement insert(db, "INSERT INTO cat_errors VALUES(?,?,?,?,?,?,?,?,?)");
  int64_t sequence = 0;
  for (const CompileError& e : errors) {
    insert.reset();
    int number = 0;
    size_t dash = e.text.find('-');
    if (dash != std::string::npos) number = std::atoi(e.text.c_str() + dash + 1);
    insert.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type).bind(4, ++sequence)
        .bind(5, static_cast<int64_t>(e.line)).bind(6, static_cast<int64_t>(e.position)).bind(7, e.text)
        .bind(8, e.warning ? "WARNING" : "ERROR").bind(9, static_cast<int64_t>(number));
    if (!insert.run()) return false;
  }
  return true;
}

bool SessionImpl::replaceDependencies(const UnitKey& unit, const std::vector<UnitKey>& references) {
  sqlite3* db = connection_->get();
  Statement del(db, "DELETE FROM cat_dependencies WHERE owner=? AND name=? AND type=?");
  del.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type);
  if (!del.run()) return false;
  Statement insert(db, "INSERT OR IGNORE INTO cat_dependencies VALUES(?,?,?,?,?,?)");
  for (const UnitKey& r : references) {
    insert.reset();
    insert.bind(1, unit.owner).bind(2, unit.name).bind(3, unit.type).bind(4, r.owner).bind(5, r.name).bind(6, r.type);
    if (!insert.run()) return false;
  }
  return true;
}

std::vector<UnitKey> SessionImpl::dependents(std::string_view owner, std::string_view name) {
  Statement read(connection_->get(), "SELECT owner, name, type FROM cat_dependencies WHERE referenced_owner=? AND referenced_name=?");
  read.bind(1, owner).bind(2, name);
  std::vector<UnitKey> out;
  while (read.step() == SQLITE_ROW) out.push_back({read.text(0), read.text(1), read.text(2)});
  return out;
}

std::vector<UnitKey> SessionImpl::unitsOf(std::string_view owner) {
  Statement read(connection_->get(), "SELECT object_name, object_type FROM cat_objects WHERE owner=? AND object_type IN "
                                     "('PROCEDURE','FUNCTION','PACKAGE','PACKAGE BODY','TRIGGER','TYPE','TYPE BODY')");
  read.bind(1, owner);
  std::vector<UnitKey> out;
  while (read.step() == SQLITE_ROW) out.push_back({std::string(owner), read.text(0), read.text(1)});
  return out;
}

}  // namespace engine::session
