#include "ioa/client_query.h"

#include <cctype>
#include <charconv>

namespace ioa {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view BareName(std::string_view name) {
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  return name;
}

bool IsBlank(std::string_view text) {
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// A whole integer with optional surrounding blanks and sign, as a text bind
// for an integer variable must be.
bool ParseInteger(std::string_view text, int64_t& value) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

ClientQuery::~ClientQuery() { Discard(std::move(result_)); }

void ClientQuery::Discard(Result result) {
  if (!result.rows) return;
  // Closing a cursor may touch the engine session: do it as its user.
  std::lock_guard use(result.session->UseLock());
  result.rows.reset();
  result.engine.reset();
}

void ClientQuery::SetSessionHandle(int32_t handle) {
  std::lock_guard lock(mutex_);
  sessionHandle_ = handle;
}

int32_t ClientQuery::SessionHandle() const {
  std::lock_guard lock(mutex_);
  return sessionHandle_;
}

void ClientQuery::SetSql(std::string_view sql) {
  Result old;
  {
    std::lock_guard lock(mutex_);
    sql_.assign(sql);
    old = std::move(result_);
    result_ = Result{};
  }
  Discard(std::move(old));
}

std::string ClientQuery::Sql() const {
  std::lock_guard lock(mutex_);
  return sql_;
}

bool ClientQuery::Execute(const std::shared_ptr<ClientSession>& session, std::string& error) {
  std::string sql;
  std::vector<engine::Bind> binds;
  Result old;
  {
    std::lock_guard lock(mutex_);
    old = std::move(result_);
    result_ = Result{};
    command_.clear();
    rowsAffected_ = 0;
    fetchFailed_ = false;
    warning_.clear();
    sql = sql_;
    binds = variables_;
  }
  Discard(std::move(old));

  if (!session) {
    error = "ORA-03114: not connected to ORACLE (the query is bound to no session)";
    return false;
  }
  std::shared_ptr<engine::Session> db = session->Engine();
  if (!db) {
    error = "ORA-03114: not connected to ORACLE";
    return false;
  }
  if (IsBlank(sql)) {
    error = "ORA-00900: invalid SQL statement";
    return false;
  }

  engine::Outcome outcome;
  engine::Error failure;
  Result replaced;
  bool ok = false;
  {
    std::lock_guard use(session->UseLock());
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) {
        error = "ORA-01013: user requested cancel of current operation";
        return false;
      }
      running_ = db;
    }
    ok = db->execute(sql, binds, outcome, failure);
    std::lock_guard lock(mutex_);
    running_.reset();
    for (const engine::Bind& bind : binds) {
      engine::Bind* variable = FindVariable(bind.name);
      if (variable != nullptr && variable->type == bind.type) {
        variable->isNull = bind.isNull;
        variable->integer = bind.integer;
        variable->text = bind.text;
      }
    }
    if (ok) {
      command_ = outcome.command;
      rowsAffected_ = outcome.rowsAffected;
      if (outcome.warning) warning_ = outcome.warning->text;
      if (outcome.rows) {
        rowsAffected_ = outcome.rows->eof() ? 0 : 1;
        replaced = std::move(result_);
        result_ = Result{session, db, std::move(outcome.rows)};
      }
    }
  }
  Discard(std::move(replaced));
  if (!ok) error = failure.text.empty() ? "statement failed" : failure.text;
  return ok;
}

void ClientQuery::CancelRunning() {
  std::shared_ptr<engine::Session> running;
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    running = running_;
  }
  if (running) running->cancel();
}

bool ClientQuery::Eof() const {
  std::lock_guard lock(mutex_);
  return !result_.rows || result_.rows->eof();
}

bool ClientQuery::Next(std::string& error) {
  std::shared_ptr<ClientSession> session;
  {
    std::lock_guard lock(mutex_);
    if (!result_.rows) return true;
    session = result_.session;
  }
  std::lock_guard use(session->UseLock());
  std::lock_guard lock(mutex_);
  if (!result_.rows || result_.session != session || result_.rows->eof()) return true;
  engine::Error failure;
  if (!result_.rows->next(failure)) {
    error = failure.text.empty() ? "fetch failed" : failure.text;
    fetchFailed_ = true;
    return false;
  }
  if (!result_.rows->eof()) ++rowsAffected_;
  return true;
}

void ClientQuery::Close() {
  Result old;
  {
    std::lock_guard lock(mutex_);
    old = std::move(result_);
    result_ = Result{};
  }
  Discard(std::move(old));
}

bool ClientQuery::CheckColumn(int32_t column, std::string& error) const {
  if (!result_.rows) {
    error = "ORA-01002: fetch out of sequence (no result set is open)";
    return false;
  }
  const int count = result_.rows->columnCount();
  if (column < 0 || column >= count) {
    error = "column " + std::to_string(column) + " is out of range: the result has " + std::to_string(count) +
            " columns, counted from 0";
    return false;
  }
  return true;
}

bool ClientQuery::Text(int32_t column, std::optional<std::string>& value, std::string& error) const {
  std::lock_guard lock(mutex_);
  if (!CheckColumn(column, error)) return false;
  if (result_.rows->eof()) {
    error = "ORA-01403: no data found (there is no current row)";
    return false;
  }
  value = result_.rows->text(column);
  return true;
}

int32_t ClientQuery::ColumnCount() const {
  std::lock_guard lock(mutex_);
  return result_.rows ? result_.rows->columnCount() : 0;
}

bool ClientQuery::ColumnName(int32_t column, std::string& name, std::string& error) const {
  std::lock_guard lock(mutex_);
  if (!CheckColumn(column, error)) return false;
  name = result_.rows->columnName(column);
  return true;
}

bool ClientQuery::ColumnKind(int32_t column, engine::ColumnKind& kind, std::string& error) const {
  std::lock_guard lock(mutex_);
  if (!CheckColumn(column, error)) return false;
  kind = result_.rows->columnKind(column);
  return true;
}

std::string ClientQuery::Command() const {
  std::lock_guard lock(mutex_);
  return command_;
}

int64_t ClientQuery::RowsAffected() const {
  std::lock_guard lock(mutex_);
  return rowsAffected_;
}

std::string ClientQuery::Warning() const {
  std::lock_guard lock(mutex_);
  return warning_;
}

bool ClientQuery::FetchFailed() const {
  std::lock_guard lock(mutex_);
  return fetchFailed_;
}

engine::Bind* ClientQuery::FindVariable(std::string_view name) {
  name = BareName(name);
  for (engine::Bind& variable : variables_)
    if (SameName(variable.name, name)) return &variable;
  return nullptr;
}

const engine::Bind* ClientQuery::FindVariable(std::string_view name) const {
  return const_cast<ClientQuery*>(this)->FindVariable(name);
}

void ClientQuery::DeleteVariables() {
  std::lock_guard lock(mutex_);
  variables_.clear();
}

void ClientQuery::DeclareVariable(std::string_view name, int32_t typeCode, std::string& error) {
  name = BareName(name);
  if (name.empty()) {
    error = "a bind variable needs a name";
    return;
  }
  engine::BindType type;
  if (typeCode == 3) {
    type = engine::BindType::Integer;
  } else if (typeCode == 5) {
    type = engine::BindType::Text;
  } else {
    error = "unknown bind variable type code " + std::to_string(typeCode) + " for " + std::string(name) +
            " (3 integer, 5 text)";
    return;
  }
  std::lock_guard lock(mutex_);
  engine::Bind* variable = FindVariable(name);
  if (variable == nullptr) variable = &variables_.emplace_back();
  *variable = engine::Bind{};
  variable->name.assign(name);
  variable->type = type;
}

bool ClientQuery::SetInteger(std::string_view name, int64_t value, std::string& error) {
  std::lock_guard lock(mutex_);
  engine::Bind* variable = FindVariable(name);
  if (variable == nullptr) {
    error = "ORA-01036: illegal variable name/number: " + std::string(name) + " was not declared";
    return false;
  }
  variable->isNull = false;
  if (variable->type == engine::BindType::Integer) {
    variable->integer = value;
  } else {
    variable->text = std::to_string(value);
  }
  return true;
}

bool ClientQuery::SetText(std::string_view name, const char* text, std::string& error) {
  std::lock_guard lock(mutex_);
  engine::Bind* variable = FindVariable(name);
  if (variable == nullptr) {
    error = "ORA-01036: illegal variable name/number: " + std::string(name) + " was not declared";
    return false;
  }
  const std::string_view value = text == nullptr ? std::string_view() : std::string_view(text);
  if (variable->type == engine::BindType::Text) {
    variable->isNull = value.empty();  // an empty text is NULL
    variable->text.assign(value);
    return true;
  }
  if (IsBlank(value)) {
    variable->isNull = true;
    variable->integer = 0;
    return true;
  }
  int64_t number = 0;
  if (!ParseInteger(value, number)) {
    error = "ORA-01722: invalid number: '" + std::string(value) + "' given to integer variable " + variable->name;
    return false;
  }
  variable->isNull = false;
  variable->integer = number;
  return true;
}

bool ClientQuery::GetVariable(std::string_view name, VariableValue& value, std::string& error) const {
  std::lock_guard lock(mutex_);
  const engine::Bind* variable = FindVariable(name);
  if (variable == nullptr) {
    error = "ORA-01036: illegal variable name/number: " + std::string(name) + " was not declared";
    return false;
  }
  value = VariableValue{};
  if (variable->type == engine::BindType::Text) {
    if (!variable->isNull) value.text = variable->text;
    return true;
  }
  value.isInteger = true;
  if (variable->isNull) return true;
  if (variable->integer < INT32_MIN || variable->integer > INT32_MAX) {
    error = "ORA-01455: converting column overflows integer datatype (variable " + variable->name + ")";
    return false;
  }
  value.integer = static_cast<int32_t>(variable->integer);
  return true;
}

}  // namespace ioa
