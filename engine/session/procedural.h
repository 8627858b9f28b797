#pragma once
// The seam between the SQL engine and the PL/SQL implementation.
//
// The engine recognises PL/SQL statements itself: anonymous blocks, CREATE
// [OR REPLACE] PROCEDURE/FUNCTION/PACKAGE [BODY]/TRIGGER/TYPE [BODY], ALTER ...
// COMPILE [DEBUG], DROP of units and CALL. For CREATE it stores the source in
// the catalog (cat_source, one row per line, each line with its '\n' except the
// last) and an ALL_OBJECTS row with status INVALID, then asks the registered
// language to compile it; the language sets the status, errors and debug flag
// through UnitCatalog. Without a registered language, units stay INVALID and
// blocks fail with ORA-06550 / PLS-00201-style clean errors.
//
// Every database creates its own instance of the language, shared by that
// database's sessions: the engine's PL/SQL unless registerProceduralLanguage()
// installed another factory (tests do) before the database was opened.
// State that belongs to one session (package state, DBMS_OUTPUT buffer, debug
// state) lives in SessionContext::slot(), never in the language object.

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/types/value.h"

namespace engine::session {

struct UnitKey {
  std::string owner;  // upper case
  std::string name;
  std::string type;   // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TRIGGER, TYPE, TYPE BODY
};

struct CompileError {
  int line = 0, position = 0;
  std::string text;  // "PLS-00103: Encountered the symbol ..."
  bool warning = false;
};

// Catalog access for units. Calls run in the session's connection and
// transaction (DDL is committed by the engine after the language returns).
class UnitCatalog {
 public:
  virtual ~UnitCatalog() = default;
  virtual std::optional<std::string> source(const UnitKey& unit) = 0;  // whole text, lines joined
  virtual std::optional<std::string> status(const UnitKey& unit) = 0;  // VALID / INVALID
  virtual bool setStatus(const UnitKey& unit, std::string_view status, bool debug) = 0;
  virtual bool debugFlag(const UnitKey& unit) = 0;
  virtual bool replaceErrors(const UnitKey& unit, const std::vector<CompileError>& errors) = 0;
  virtual bool replaceDependencies(const UnitKey& unit, const std::vector<UnitKey>& references) = 0;
  // Units that reference the given object (to invalidate them).
  virtual std::vector<UnitKey> dependents(std::string_view owner, std::string_view name) = 0;
  virtual std::vector<UnitKey> unitsOf(std::string_view owner) = 0;
};

// One row of a query run from PL/SQL, as display texts (NULL as nullopt).
using TextRow = std::vector<std::optional<std::string>>;

// A column of a table or view, for the language's %TYPE and %ROWTYPE.
struct ColumnDescription {
  std::string name;
  std::string type;  // NUMBER, VARCHAR2, CHAR, DATE, TIMESTAMP, CLOB; "" when unknown
  int length = 0;
  int precision = -1, scale = -1;
};

// A bind with a typed value, for SQL run by the language.
struct ValueBind {
  std::string name;  // without the colon
  types::Value value;
};

// Typed rows of a query run by the language.
class ValueRows {
 public:
  virtual ~ValueRows() = default;
  // The next row; false at the end (error.code stays 0) or on a failure.
  virtual bool next(std::vector<types::Value>& row, Error& error) = 0;
};

// What the language may use of the session it runs in.
class SessionContext {
 public:
  virtual ~SessionContext() = default;
  virtual std::string user() const = 0;
  virtual UnitCatalog& catalog() = 0;
  virtual sqlite3* connection() = 0;
  virtual bool plsqlDebug() const = 0;                // ALTER SESSION SET plsql_debug
  // Moves with every DDL of the database: what was compiled against an
  // older schema may no longer compile.
  virtual uint64_t schemaVersion() const = 0;
  virtual const std::string& nlsDateFormat() const = 0;
  // Per-session storage for the language: created on first use by `make`,
  // destroyed with the session.
  virtual std::shared_ptr<void> slot(std::string_view key,
                                     const std::function<std::shared_ptr<void>()>& make) = 0;
  // Runs one SQL statement (no PL/SQL) inside the session's transaction with
  // text binds; rows, if any, go to onRow (return false to stop early).
  virtual bool executeSql(std::string_view sql, const std::vector<Bind>& binds,
                          const std::function<bool(const TextRow&)>& onRow,
                          int64_t& rowsAffected, Error& error) = 0;
  // The same with typed binds and rows, so that numbers and dates keep
  // their exact values.
  virtual bool runSql(std::string_view sql, const std::vector<ValueBind>& binds, std::unique_ptr<ValueRows>& rows,
                      int64_t& rowsAffected, Error& error) = 0;
  // Checks a statement without running it: a query's select-list names
  // (empty for other statements), false with the error when it does not
  // compile.
  virtual bool describeSql(std::string_view sql, std::vector<std::string>& columns, Error& error) = 0;
  // Column names of a table or view ([owner.]name); empty when there is none.
  virtual std::vector<ColumnDescription> tableColumns(const std::vector<std::string>& name) = 0;
};

class ProceduralLanguage {
 public:
  virtual ~ProceduralLanguage() = default;
  // Compiles a stored unit whose source the engine has just stored (or whose
  // recompilation ALTER ... COMPILE asked for). Returns false only when the
  // compile could not run at all; compile errors go to the catalog, and
  // `hasErrors` tells the engine to report ORA-24344 as a warning.
  virtual bool compile(SessionContext& session, const UnitKey& unit, bool debug, bool& hasErrors,
                       Error& error) = 0;
  // Runs an anonymous block (or a CALL rewritten as one); binds in and out.
  virtual bool runBlock(SessionContext& session, std::string_view text, std::vector<Bind>& binds,
                        Error& error) = 0;
  // A unit is being dropped; forget anything cached about it.
  virtual void dropped(SessionContext& session, const UnitKey& unit) = 0;
  // Whether [owner.][package.]name is a function SQL may call.
  virtual bool hasFunction(SessionContext& session, const std::vector<std::string>& name) = 0;
  // Calls such a function from SQL; the result goes to `result` (with
  // sqlite3_result_*; errors with sqlite3_result_error and an ORA- text).
  virtual void callFunction(SessionContext& session, const std::vector<std::string>& name,
                            int argc, sqlite3_value** argv, sqlite3_context* result) = 0;
  // Another thread asks the session's running code to stop (ORA-01013).
  virtual void cancel(SessionContext& session) { (void)session; }
};

using ProceduralLanguageFactory = std::function<std::unique_ptr<ProceduralLanguage>()>;
void registerProceduralLanguage(ProceduralLanguageFactory factory);
ProceduralLanguageFactory proceduralLanguageFactory();

}  // namespace engine::session
