#pragma once
// How PL/SQL reaches the SQL engine of the session it runs in. The language
// does not know the engine: whoever runs PL/SQL for a session (the engine's
// adapter, a test) lends a gateway for the duration of the call.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/types/value.h"

namespace engine::plsql {

struct SqlBind {
  std::string name;  // without the colon
  types::Value value;
};

struct SqlError {
  int code = 0;
  std::string text;  // "ORA-00001: unique constraint (HR.PK) violated"
};

// The rows of a query, read one at a time.
class SqlRows {
 public:
  virtual ~SqlRows() = default;
  // The next row; false at the end (error.code stays 0) or on a failure.
  virtual bool next(std::vector<types::Value>& row, SqlError& error) = 0;
};

class SqlGateway {
 public:
  virtual ~SqlGateway() = default;
  // Runs one SQL statement in the session's transaction. A query leaves its
  // rows in `rows`; DML reports the rows it changed.
  virtual bool execute(std::string_view sql, const std::vector<SqlBind>& binds, std::unique_ptr<SqlRows>& rows,
                       int64_t& rowsAffected, SqlError& error) = 0;
};

}  // namespace engine::plsql
