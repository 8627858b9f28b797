// The built-in functions SQL shares with PL/SQL (engine/functions), called
// from SQLite as ora_<name>. Arguments and results cross in the stored
// encodings (values.h); failures carry the function's Oracle error text.
#include <cctype>
#include <vector>

#include "engine/functions/builtins.h"
#include "engine/sql/sql_functions.h"
#include "engine/sql/values.h"

namespace engine::sql {

namespace {

struct Binding {
  FunctionHost* host;
  const functions::Builtin* builtin;
};

void callShared(sqlite3_context* context, int argc, sqlite3_value** argv) {
  const auto* binding = static_cast<const Binding*>(sqlite3_user_data(context));
  const functions::Builtin& builtin = *binding->builtin;
  if (argc < builtin.minArgs) return resultError(context, "ORA-00938: not enough arguments for function");
  if (builtin.maxArgs >= 0 && argc > builtin.maxArgs)
    return resultError(context, "ORA-00939: too many arguments for function");
  std::vector<types::Value> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(valueOf(argv[i]));
  const types::NlsSettings& nls = binding->host->nls();
  functions::Context call(nls);
  types::Value out;
  types::ErrorCode code = builtin.function(args, call, out);
  if (code != 0) return resultError(context, call.error(code).text);
  resultValue(context, out, nls);
}

bool changesEachCall(std::string_view name) {
  return name == "SYSDATE" || name == "SYSTIMESTAMP" || name == "CURRENT_DATE" ||
         name == "CURRENT_TIMESTAMP" || name == "LOCALTIMESTAMP";
}

}  // namespace

bool registerSharedFunctions(sqlite3* db, FunctionHost* host) {
  for (const functions::Builtin& builtin : functions::allBuiltins()) {
    std::string name = "ora_";
    for (char c : builtin.name) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int flags = SQLITE_UTF8 | (changesEachCall(builtin.name) ? 0 : SQLITE_DETERMINISTIC);
    auto* binding = new Binding{host, &builtin};
    if (sqlite3_create_function_v2(db, name.c_str(), -1, flags, binding, callShared, nullptr, nullptr,
                                   [](void* p) { delete static_cast<Binding*>(p); }) != SQLITE_OK)
      return false;
  }
  return true;
}

}  // namespace engine::sql
