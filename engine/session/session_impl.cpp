#include "engine/session/session_impl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/session/cursor.h"
#include "engine/session/plsql_values.h"
#include "engine/sql/parser.h"
#include "engine/sql/values.h"
#include "engine/types/date_format.h"
#include "engine/types/error.h"

namespace engine::session {

using sql::StatementKind;

namespace {

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// BEGIN or DECLARE as the first word (after blanks), as the parser would
// find it; anything else, comments included, goes through the parser.
bool startsBlock(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  for (std::string_view word : {std::string_view("BEGIN"), std::string_view("DECLARE")}) {
    if (text.size() - i < word.size() || !sameName(text.substr(i, word.size()), word)) continue;
    const size_t end = i + word.size();
    if (end == text.size()) return true;
    const unsigned char next = static_cast<unsigned char>(text[end]);
    if (!std::isalnum(next) && next != '_' && next != '$' && next != '#') return true;
  }
  return false;
}

}  // namespace

SessionImpl::SessionImpl(std::shared_ptr<Database> database,
                         std::shared_ptr<storage::Connection> connection, std::string user,
                         std::string databaseName)
    : database_(std::move(database)),
      connection_(std::move(connection)),
      user_(std::move(user)),
      databaseName_(std::move(databaseName)) {}

SessionImpl::~SessionImpl() {
  // Oracle rolls back what a session leaves uncommitted.
  statements_.clear();
  savepointStatements_.clear();
  if (inTransaction_) sqlite3_exec(connection_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SessionImpl::initialise(Error& error) {
  sqlite3* db = connection_->get();
  int off = 0;
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, &off);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, &off);
  if (!sql::registerSqlFunctions(db, this) || !connection_->exec("PRAGMA case_sensitive_like=ON")) {
    error = {1034, "ORA-01034: ORACLE not available"};
    return false;
  }
  cacheVersion_ = database_->schemaVersion();
  return true;
}

void SessionImpl::cancel() {
  sqlite3_interrupt(connection_->get());
  if (ProceduralLanguage* language = database_->language()) language->cancel(*this);
}

Error SessionImpl::sqliteError(int rc) const {
  return mapSqliteError(connection_->get(), rc, sqlite3_errmsg(connection_->get()));
}

bool SessionImpl::exec(const std::string& sql, Error& error) {
  int rc = sqlite3_exec(connection_->get(), sql.c_str(), nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  error = sqliteError(rc);
  return false;
}

bool SessionImpl::execPrepared(const std::string& sql, Error& error) {
  auto& prepared = savepointStatements_[sql];
  if (!prepared) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(connection_->get(), sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
      error = sqliteError(rc);
      return false;
    }
    prepared.reset(stmt);
  }
  const int rc = sqlite3_step(prepared.get());
  sqlite3_reset(prepared.get());
  if (rc == SQLITE_DONE) return true;
  error = sqliteError(rc);
  return false;
}

bool SessionImpl::beginTransaction(Error& error) {
  if (inTransaction_) return true;
  if (!exec("BEGIN IMMEDIATE", error)) return false;
  inTransaction_ = true;
  return true;
}

bool SessionImpl::commit(Error& error) {
  if (!inTransaction_) return true;
  if (!exec("COMMIT", error)) return false;
  inTransaction_ = false;
  return true;
}

bool SessionImpl::rollback(const std::string& savepoint, Error& error) {
  if (!savepoint.empty()) {
    if (!inTransaction_) {
      error = {1086, "ORA-01086: savepoint '" + savepoint + "' never established in this session or is invalid"};
      return false;
    }
    Error ignored;
    if (!exec("ROLLBACK TO \"sp_" + savepoint + "\"", ignored)) {
      error = {1086, "ORA-01086: savepoint '" + savepoint + "' never established in this session or is invalid"};
      return false;
    }
    return true;
  }
  if (!inTransaction_) return true;
  sqlite3_exec(connection_->get(), "ROLLBACK", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  return true;
}

void SessionImpl::invalidateCaches() {
  uint64_t version = database_->schemaVersion();
  if (version == cacheVersion_) return;
  cacheVersion_ = version;
  tables_.clear();
  for (auto it = statements_.begin(); it != statements_.end();) {
    if (it->second->schemaVersion != version) it = statements_.erase(it);
    else ++it;
  }
}

std::shared_ptr<PreparedStatement> SessionImpl::prepare(const std::string& text,
                                                        const sql::Statement* parsed, Error& error) {
  invalidateCaches();
  auto it = statements_.find(text);
  if (it != statements_.end() && !it->second->busy) return it->second;
  sql::Statement local;
  if (!parsed) {
    if (!sql::parseStatement(text, local, error)) return nullptr;
    parsed = &local;
  }
  auto prepared = std::make_shared<PreparedStatement>();
  prepared->connection = connection_;
  prepared->kind = parsed->kind;
  prepared->command = sql::commandName(*parsed);
  prepared->schemaVersion = cacheVersion_;
  sql::Translator translator(*this);
  if (!translator.translate(*parsed, prepared->translation, error)) return nullptr;
  const std::string& sql = prepared->translation.sql;
  int rc = sqlite3_prepare_v3(connection_->get(), sql.c_str(), static_cast<int>(sql.size()),
                              SQLITE_PREPARE_PERSISTENT, &prepared->stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = sqliteError(rc);
    return nullptr;
  }
  if (it == statements_.end() && statements_.size() < 500) statements_[text] = prepared;
  return prepared;
}

bool SessionImpl::bindAll(PreparedStatement& prepared, const std::vector<Bind>& binds, Error& error) {
  const auto& names = prepared.translation.bindNames;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == sql::kExecutionSerial) {
      sqlite3_bind_int64(prepared.stmt, static_cast<int>(i) + 1, static_cast<sqlite3_int64>(++executions_));
      continue;
    }
    if (valueBinds_ != nullptr) {
      const ValueBind* value = nullptr;
      for (const ValueBind& b : *valueBinds_)
        if (sameName(b.name, names[i])) value = &b;
      if (!value) {
        error = {1008, "ORA-01008: not all variables bound"};
        return false;
      }
      if (!bindValue(prepared.stmt, static_cast<int>(i) + 1, value->value, error)) return false;
      continue;
    }
    const Bind* found = nullptr;
    for (const Bind& b : binds)
      if (sameName(b.name, names[i])) found = &b;
    if (!found) {
      error = {1008, "ORA-01008: not all variables bound"};
      return false;
    }
    int index = static_cast<int>(i) + 1;
    if (found->isNull || (found->type == BindType::Text && found->text.empty())) {
      sqlite3_bind_null(prepared.stmt, index);
    } else if (found->type == BindType::Integer) {
      std::string bytes = sql::encodeNumber(types::Number::fromInt(found->integer));
      sqlite3_bind_blob(prepared.stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_text(prepared.stmt, index, found->text.data(), static_cast<int>(found->text.size()),
                        SQLITE_TRANSIENT);
    }
  }
  return true;
}

bool SessionImpl::execute(std::string_view statement, std::vector<Bind>& binds, Outcome& outcome,
                          Error& error) {
  outcome = Outcome();
  error = Error();
  std::string text(statement);
  invalidateCaches();
  // A PL/SQL block goes to the language whole: no need to tokenize it here.
  if (startsBlock(text)) return runBlock(text, binds, outcome, error);
  // Repeated queries and DML skip the parser entirely.
  auto cached = statements_.find(text);
  if (cached != statements_.end() && !cached->second->busy) {
    sql::Statement none;
    none.kind = cached->second->kind;
    if (none.kind == StatementKind::Select) {
      auto prepared = cached->second;
      if (!bindAll(*prepared, binds, error)) return false;
      prepared->busy = true;
      auto cursor = std::make_unique<SqliteCursor>(prepared, nls_.dateFormat);
      if (!cursor->start(error)) return false;
      outcome.command = "SELECT";
      outcome.rows = std::move(cursor);
      return true;
    }
    if (none.kind == StatementKind::Insert || none.kind == StatementKind::Update ||
        none.kind == StatementKind::Delete) {
      outcome.command = cached->second->command;
      return runDml(text, none, binds, outcome, error);
    }
  }
  sql::Statement parsed;
  if (!sql::parseStatement(text, parsed, error)) return false;
  outcome.command = sql::commandName(parsed);
  switch (parsed.kind) {
    case StatementKind::Select: {
      auto prepared = prepare(text, &parsed, error);
      if (!prepared || !bindAll(*prepared, binds, error)) return false;
      prepared->busy = true;
      auto cursor = std::make_unique<SqliteCursor>(prepared, nls_.dateFormat);
      if (!cursor->start(error)) return false;
      outcome.rows = std::move(cursor);
      return true;
    }
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Merge:
      return runDml(text, parsed, binds, outcome, error);
    case StatementKind::Commit: return commit(error);
    case StatementKind::Rollback: return rollback(parsed.name2, error);
    case StatementKind::Savepoint:
      if (!beginTransaction(error)) return false;
      return exec("SAVEPOINT \"sp_" + parsed.name2 + "\"", error);
    case StatementKind::SetTransaction: return true;
    case StatementKind::AlterSession:
      for (const auto& [name, value] : parsed.options) {
        std::string upper = value;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (name == "PLSQL_DEBUG") plsqlDebug_ = upper == "TRUE";
        else if (name == "NLS_DATE_FORMAT") {
          types::DateFormat format;
          if (types::ErrorCode code = types::DateFormat::compile(value, format); code != 0) {
            error = types::makeError(code, "");
            return false;
          }
          nls_.dateFormat = value;
        } else if (name == "NLS_NUMERIC_CHARACTERS") {
          if (value.size() != 2 || value[0] == value[1]) {
            error = {12705, "ORA-12705: Cannot access NLS data files or invalid environment specified"};
            return false;
          }
          nls_.decimalCharacter = value[0];
          nls_.groupCharacter = value[1];
        }
        else if (name == "CURRENT_SCHEMA") {
          error = {3001, "ORA-03001: unimplemented feature"};
          return false;
        }
      }
      return true;
    case StatementKind::Block:
    case StatementKind::Call:
      return runBlock(parsed.kind == StatementKind::Call ? "begin " + text.substr(text.find_first_of("lL") + 2) + "; end;" : text,
                      binds, outcome, error);
    case StatementKind::Grant: return true;
    default: return runDdl(parsed, outcome, error);
  }
}

bool SessionImpl::runDml(const std::string& text, const sql::Statement& parsed,
                         std::vector<Bind>& binds, Outcome& outcome, Error& error) {
  auto prepared = prepare(text, &parsed, error);
  if (!prepared || !bindAll(*prepared, binds, error)) return false;
  if (!beginTransaction(error)) return false;
  // Statement-level atomicity: a failing statement leaves no partial change.
  Error ignored;
  execPrepared("SAVEPOINT stmt", ignored);
  auto fail = [&](Error failure) {
    error = std::move(failure);
    execPrepared("ROLLBACK TO stmt", ignored);
    execPrepared("RELEASE stmt", ignored);
    return false;
  };
  const sql::Translation& translation = prepared->translation;
  if (!translation.guard.empty()) {
    bool found = false;
    if (!runStep(translation.guard, translation.bindNames, binds, &found, error)) return fail(error);
    if (found) return fail({30926, "ORA-30926: unable to get a stable set of rows in the source tables"});
  }
  int rc;
  while ((rc = sqlite3_step(prepared->stmt)) == SQLITE_ROW) {
  }
  sqlite3_reset(prepared->stmt);
  sqlite3_clear_bindings(prepared->stmt);
  if (rc != SQLITE_DONE) return fail(sqliteError(rc));
  outcome.rowsAffected = sqlite3_changes64(connection_->get());
  for (const std::string& step : translation.more) {
    if (!runStep(step, translation.bindNames, binds, nullptr, error)) return fail(error);
    // A MERGE counts the rows it updated and inserted, not those DELETE WHERE removed again.
    if (step.rfind("INSERT", 0) == 0) outcome.rowsAffected += sqlite3_changes64(connection_->get());
  }
  execPrepared("RELEASE stmt", ignored);
  return true;
}

bool SessionImpl::runStep(const std::string& sql, const std::vector<std::string>& bindNames,
                          const std::vector<Bind>& binds, bool* rowFound, Error& error) {
  PreparedStatement step;
  step.connection = connection_;
  step.translation.bindNames = bindNames;
  int rc = sqlite3_prepare_v2(connection_->get(), sql.c_str(), static_cast<int>(sql.size()), &step.stmt, nullptr);
  if (rc != SQLITE_OK) {
    error = sqliteError(rc);
    return false;
  }
  if (!bindAll(step, binds, error)) return false;
  rc = sqlite3_step(step.stmt);
  if (rowFound) *rowFound = rc == SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(step.stmt);
  if (rc != SQLITE_DONE) {
    error = sqliteError(rc);
    return false;
  }
  return true;
}

bool SessionImpl::runBlock(const std::string& text, std::vector<Bind>& binds, Outcome& outcome,
                           Error& error) {
  outcome.command = "PL/SQL BLOCK";
  ProceduralLanguage* language = database_->language();
  if (!language) {
    error = {6550, "ORA-06550: line 1, column 1:\nPLS-00000: PL/SQL is not available in this engine build"};
    return false;
  }
  // A block that only computes takes no lock: its transaction, if it needs
  // one, starts with its first DML. When it fails, whatever it changed is
  // undone: back to the savepoint when a transaction was already open,
  // otherwise the transaction it started.
  const bool wasInTransaction = inTransaction_;
  Error ignored;
  if (wasInTransaction) execPrepared("SAVEPOINT block", ignored);
  if (!language->runBlock(*this, text, binds, error)) {
    if (inTransaction_ &&
        (!wasInTransaction || !execPrepared("ROLLBACK TO block", ignored) || !execPrepared("RELEASE block", ignored)))
      rollback("", ignored);
    return false;
  }
  if (wasInTransaction && inTransaction_) execPrepared("RELEASE block", ignored);
  return true;
}

std::shared_ptr<void> SessionImpl::slot(std::string_view key,
                                        const std::function<std::shared_ptr<void>()>& make) {
  // cancel() reaches the slots from another thread.
  std::lock_guard lock(slotsMutex_);
  auto it = slots_.find(key);
  if (it != slots_.end()) return it->second;
  auto value = make();
  slots_.emplace(std::string(key), value);
  return value;
}

bool SessionImpl::executeSql(std::string_view text, const std::vector<Bind>& binds,
                             const std::function<bool(const TextRow&)>& onRow, int64_t& rowsAffected,
                             Error& error) {
  std::vector<Bind> copy = binds;
  Outcome outcome;
  if (!execute(text, copy, outcome, error)) return false;
  rowsAffected = outcome.rowsAffected;
  if (outcome.rows) {
    while (!outcome.rows->eof()) {
      TextRow row;
      for (int i = 0; i < outcome.rows->columnCount(); ++i) row.push_back(outcome.rows->text(i));
      if (onRow && !onRow(row)) break;
      if (!outcome.rows->next(error)) return false;
    }
  }
  return true;
}

}  // namespace engine::session
