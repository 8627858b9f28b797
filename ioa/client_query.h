#pragma once
// One query handle of the library: a statement text, its declared bind
// variables and the result of its last execution.
//
// Locking: the query's own mutex guards its fields and is never held while
// the engine runs, so another thread may replace the statement while this
// query executes. Whoever drives the engine takes the session's UseLock
// first and the query's mutex second, never the other way round.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "ioa/client_session.h"

namespace ioa {

// What the ABI hands back for a variable.
struct VariableValue {
  bool isInteger = false;
  int32_t integer = 0;
  std::string text;
};

class ClientQuery {
 public:
  ClientQuery() = default;
  ~ClientQuery();
  ClientQuery(const ClientQuery&) = delete;
  ClientQuery& operator=(const ClientQuery&) = delete;

  void SetSessionHandle(int32_t handle);
  int32_t SessionHandle() const;

  void SetSql(std::string_view sql);
  std::string Sql() const;

  // Runs the statement in `session` (null when the bound session is gone).
  // On failure the error text goes to `error`.
  bool Execute(const std::shared_ptr<ClientSession>& session, std::string& error);
  // Interrupts the statement that Execute is running on another thread, if
  // any, and any that a call already under way would start: it fails with
  // ORA-01013. For a query whose handle was released.
  void CancelRunning();
  bool Eof() const;
  bool Next(std::string& error);
  void Close();

  // Column access on the current row; false with an error text when there is
  // no such column or no current row.
  bool Text(int32_t column, std::optional<std::string>& value, std::string& error) const;
  int32_t ColumnCount() const;
  bool ColumnName(int32_t column, std::string& name, std::string& error) const;
  bool ColumnKind(int32_t column, engine::ColumnKind& kind, std::string& error) const;

  std::string Command() const;
  int64_t RowsAffected() const;
  std::string Warning() const;
  bool FetchFailed() const;

  void DeleteVariables();
  void DeclareVariable(std::string_view name, int32_t typeCode, std::string& error);
  bool SetInteger(std::string_view name, int64_t value, std::string& error);
  bool SetText(std::string_view name, const char* text, std::string& error);
  bool GetVariable(std::string_view name, VariableValue& value, std::string& error) const;

 private:
  // The rows of the last query and what it takes to keep reading them.
  struct Result {
    std::shared_ptr<ClientSession> session;
    std::shared_ptr<engine::Session> engine;  // outlives the cursor
    std::unique_ptr<engine::Cursor> rows;
  };

  engine::Bind* FindVariable(std::string_view name);
  const engine::Bind* FindVariable(std::string_view name) const;
  bool CheckColumn(int32_t column, std::string& error) const;
  static void Discard(Result result);

  mutable std::mutex mutex_;
  int32_t sessionHandle_ = 0;
  std::string sql_;
  std::vector<engine::Bind> variables_;
  Result result_;
  std::shared_ptr<engine::Session> running_;  // set while Execute runs a statement
  bool cancelled_ = false;                    // released: start nothing more
  std::string command_;
  int64_t rowsAffected_ = 0;
  std::string warning_;
  bool fetchFailed_ = false;
};

}  // namespace ioa
