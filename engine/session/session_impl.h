#pragma once
// A connected session: its own SQLite connection and transaction on a shared
// Database. Implements engine::Session for clients, SchemaLookup for the
// translator, FunctionHost for the ora_* SQL functions and SessionContext for
// the PL/SQL language.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/session/database.h"
#include "engine/session/procedural.h"
#include "engine/sql/ast.h"
#include "engine/sql/sql_functions.h"
#include "engine/sql/translator.h"
#include "engine/storage/sqlite_connection.h"

namespace engine::session {

// A translated statement with its prepared SQLite statement, reused while the
// schema does not change. A cursor holds it while rows are being read.
struct PreparedStatement {
  std::shared_ptr<storage::Connection> connection;
  sql::StatementKind kind = sql::StatementKind::Select;
  std::string command;  // "INSERT", "SELECT"... for the client's feedback
  sql::Translation translation;
  sqlite3_stmt* stmt = nullptr;
  bool busy = false;
  uint64_t schemaVersion = 0;
  ~PreparedStatement() { sqlite3_finalize(stmt); }
};

class SessionImpl final : public Session,
                          public sql::SchemaLookup,
                          public sql::FunctionHost,
                          public SessionContext,
                          public UnitCatalog {
 public:
  SessionImpl(std::shared_ptr<Database> database, std::shared_ptr<storage::Connection> connection,
              std::string user, std::string databaseName);
  ~SessionImpl() override;
  bool initialise(Error& error);

  // Session
  std::string user() const override { return user_; }
  std::string database() const override { return databaseName_; }
  bool execute(std::string_view statement, std::vector<Bind>& binds, Outcome& outcome,
               Error& error) override;
  void cancel() override;

  // SchemaLookup
  const std::string& currentSchema() const override { return user_; }
  std::shared_ptr<const sql::TableInfo> findTable(const std::vector<std::string>& name) override;
  std::string findSequence(const std::vector<std::string>& name) override;
  bool isProceduralFunction(const std::vector<std::string>& name) override;

  // FunctionHost
  const types::NlsSettings& nls() const override { return nls_; }
  bool nextValue(const std::string& sequence, types::Number& value, std::string& error) override;
  bool currentValue(const std::string& sequence, types::Number& value, std::string& error) override;
  void callProcedural(std::string_view name, sqlite3_context* context, int argc,
                      sqlite3_value** argv) override;

  // SessionContext
  UnitCatalog& catalog() override { return *this; }
  sqlite3* connection() override { return connection_->get(); }
  bool plsqlDebug() const override { return plsqlDebug_; }
  uint64_t schemaVersion() const override { return database_->schemaVersion(); }
  const std::string& nlsDateFormat() const override { return nls_.dateFormat; }
  std::shared_ptr<void> slot(std::string_view key,
                             const std::function<std::shared_ptr<void>()>& make) override;
  bool executeSql(std::string_view sql, const std::vector<Bind>& binds,
                  const std::function<bool(const TextRow&)>& onRow, int64_t& rowsAffected,
                  Error& error) override;
  bool runSql(std::string_view sql, const std::vector<ValueBind>& binds, std::unique_ptr<ValueRows>& rows,
              int64_t& rowsAffected, Error& error) override;
  bool describeSql(std::string_view sql, std::vector<std::string>& columns, Error& error) override;
  std::vector<ColumnDescription> tableColumns(const std::vector<std::string>& name) override;

  // UnitCatalog
  std::optional<std::string> source(const UnitKey& unit) override;
  std::optional<std::string> status(const UnitKey& unit) override;
  bool setStatus(const UnitKey& unit, std::string_view status, bool debug) override;
  bool debugFlag(const UnitKey& unit) override;
  bool replaceErrors(const UnitKey& unit, const std::vector<CompileError>& errors) override;
  bool replaceDependencies(const UnitKey& unit, const std::vector<UnitKey>& references) override;
  std::vector<UnitKey> dependents(std::string_view owner, std::string_view name) override;
  std::vector<UnitKey> unitsOf(std::string_view owner) override;

 private:
  bool runDml(const std::string& text, const sql::Statement& parsed, std::vector<Bind>& binds,
              Outcome& outcome, Error& error);
  // One more statement of a translation (MERGE's), bound like the first.
  bool runStep(const std::string& sql, const std::vector<std::string>& bindNames,
               const std::vector<Bind>& binds, bool* rowFound, Error& error);
  std::shared_ptr<PreparedStatement> prepare(const std::string& text, const sql::Statement* parsed,
                                             Error& error);
  bool bindAll(PreparedStatement& prepared, const std::vector<Bind>& binds, Error& error);
  bool beginTransaction(Error& error);
  bool commit(Error& error);
  bool rollback(const std::string& savepoint, Error& error);
  bool exec(const std::string& sql, Error& error);
  // exec() for the savepoint statements every DML statement and block runs:
  // prepared once per session instead of parsed each time.
  bool execPrepared(const std::string& sql, Error& error);
  Error sqliteError(int rc) const;

  // DDL (ddl.cpp, ddl_table.cpp, ddl_units.cpp); each runs in its own transaction.
  bool runDdl(const sql::Statement& s, Outcome& outcome, Error& error);
  bool ddlBody(const sql::Statement& s, Outcome& outcome, Error& error);
  bool createTable(const sql::Statement& s, Error& error);
  bool createTableAs(const sql::Statement& s, Error& error);
  bool modifyColumns(const sql::TableInfo& table, const sql::Statement& s, Error& error);
  bool addConstraint(const std::string& owner, const std::string& table,
                     const sql::ConstraintDefinition& c, Error& error);
  bool enableConstraint(const std::string& owner, const std::string& name, bool enable, Error& error);
  bool dropConstraintObjects(const std::string& owner, const std::string& name);
  bool alterTable(const sql::Statement& s, Error& error);
  bool dropObject(const sql::Statement& s, Error& error);
  bool createUnit(const sql::Statement& s, Outcome& outcome, Error& error);
  bool compileUnit(const UnitKey& unit, bool debug, Outcome& outcome, Error& error);
  void tableChanged(const sql::Statement& s);
  bool createUser(const sql::Statement& s, Error& error);
  bool runBlock(const std::string& text, std::vector<Bind>& binds, Outcome& outcome, Error& error);
  std::string owner(const std::vector<std::string>& name) const {
    return name.size() > 1 ? name[0] : user_;
  }
  std::string objectType(const std::string& owner, const std::string& name);
  bool insertObject(const std::string& owner, const std::string& name, const std::string& type,
                    const std::string& status, Error& error);
  bool requireAdmin(Error& error) const;
  void invalidateCaches();

  std::shared_ptr<Database> database_;
  std::shared_ptr<storage::Connection> connection_;
  std::string user_;
  std::string databaseName_;
  bool inTransaction_ = false;
  bool plsqlDebug_ = false;
  types::NlsSettings nls_;
  uint64_t cacheVersion_ = 0;
  std::unordered_map<std::string, std::shared_ptr<PreparedStatement>> statements_;
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, Finalize>> savepointStatements_;
  std::map<std::vector<std::string>, std::shared_ptr<const sql::TableInfo>> tables_;
  std::map<std::string, std::shared_ptr<void>, std::less<>> slots_;
  std::mutex slotsMutex_;
  // Set while runSql executes: binds come from here instead of the client's.
  const std::vector<ValueBind>* valueBinds_ = nullptr;
  std::map<std::string, types::Number> currentValues_;  // CURRVAL per sequence
  int savepointDepth_ = 0;
  uint64_t executions_ = 0;  // serials for ROWNUM, one per statement execution
};

// Maps a SQLite failure message to an Oracle error, knowing the session's tables.
Error mapSqliteError(sqlite3* db, int rc, const char* message);

}  // namespace engine::session
