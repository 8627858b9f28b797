#pragma once
// The ora_* SQL functions that translated statements call, registered on each
// session's SQLite connection. They work on the stored encodings (values.h)
// and report failures as Oracle error texts.

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "engine/types/nls.h"
#include "engine/types/number.h"

namespace engine::sql {

// What the functions need from the session that runs them.
class FunctionHost {
 public:
  virtual ~FunctionHost() = default;
  virtual const types::NlsSettings& nls() const = 0;
  const std::string& dateFormat() const { return nls().dateFormat; }  // NLS_DATE_FORMAT
  // Sequences, by "OWNER.NAME"; return an Oracle error text on failure.
  virtual bool nextValue(const std::string& sequence, types::Number& value, std::string& error) = 0;
  virtual bool currentValue(const std::string& sequence, types::Number& value, std::string& error) = 0;
  // A function the SQL layer does not know: PL/SQL (stored or built-in package).
  virtual void callProcedural(std::string_view name, sqlite3_context* context, int argc,
                              sqlite3_value** argv) = 0;
};

bool registerSqlFunctions(sqlite3* db, FunctionHost* host);
// The built-ins shared with PL/SQL, as ora_<name> (shared_functions.cpp).
bool registerSharedFunctions(sqlite3* db, FunctionHost* host);

}  // namespace engine::sql
