#include "engine/session/plsql_language.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/plsql/library.h"
#include "engine/plsql/run.h"
#include "engine/plsql/session_state.h"
#include "engine/session/plsql_values.h"
#include "engine/sql/values.h"

namespace engine::session {
namespace {

// The library is shared by a database's sessions, but each compilation must
// read and write the catalog through the connection (and transaction) of the
// session that asked for it. Sessions are used by one thread at a time, so
// the calling session is kept per thread for the duration of the call.
thread_local SessionContext* tCallingSession = nullptr;

class CallingSession {
 public:
  explicit CallingSession(SessionContext& session) : previous_(tCallingSession) { tCallingSession = &session; }
  ~CallingSession() { tCallingSession = previous_; }
  CallingSession(const CallingSession&) = delete;
  CallingSession& operator=(const CallingSession&) = delete;

 private:
  SessionContext* previous_;
};

class CatalogOfCallingSession final : public plsql::UnitCatalog {
 public:
  std::optional<std::string> source(const std::string& owner, const std::string& name,
                                    const std::string& type) override {
    if (tCallingSession == nullptr) return std::nullopt;
    return tCallingSession->catalog().source({owner, name, type});
  }
  std::optional<std::string> unitType(const std::string& owner, const std::string& name) override {
    if (tCallingSession == nullptr) return std::nullopt;
    for (const char* type : {"PACKAGE", "PROCEDURE", "FUNCTION"})
      if (tCallingSession->catalog().status({owner, name, type})) return std::string(type);
    return std::nullopt;
  }
  void recordCompilation(const std::string& owner, const std::string& name, const std::string& type,
                         const std::vector<plsql::CompileError>& errors, bool debug) override {
    if (tCallingSession == nullptr) return;
    session::UnitCatalog& catalog = tCallingSession->catalog();
    std::vector<CompileError> rows;
    rows.reserve(errors.size());
    for (const plsql::CompileError& e : errors)
      rows.push_back({static_cast<int>(e.line), static_cast<int>(e.column), e.text, false});
    catalog.setStatus({owner, name, type}, errors.empty() ? "VALID" : "INVALID", debug);
    catalog.replaceErrors({owner, name, type}, rows);
  }
  void markInvalid(const std::string& owner, const std::string& name, const std::string& type) override {
    if (tCallingSession == nullptr) return;
    session::UnitCatalog& catalog = tCallingSession->catalog();
    UnitKey key{owner, name, type};
    catalog.setStatus(key, "INVALID", catalog.debugFlag(key));
  }
  std::vector<plsql::TableColumn> tableColumns(const std::string& owner,
                                               const std::vector<std::string>& name) override {
    std::vector<plsql::TableColumn> out;
    if (tCallingSession == nullptr) return out;
    // An unqualified name is first looked for in the unit's own schema.
    std::vector<ColumnDescription> found;
    if (name.size() == 1) found = tCallingSession->tableColumns({owner, name[0]});
    if (found.empty()) found = tCallingSession->tableColumns(name);
    for (ColumnDescription& c : found) out.push_back({std::move(c.name), std::move(c.type), c.length, c.precision, c.scale});
    return out;
  }
  std::optional<std::vector<std::string>> describeSql(std::string_view sql, std::string& failure) override {
    failure.clear();
    if (tCallingSession == nullptr) return std::nullopt;
    std::vector<std::string> columns;
    Error error;
    if (!tCallingSession->describeSql(sql, columns, error)) {
      failure = error.text.empty() ? "ORA-00900: invalid SQL statement" : error.text;
      return std::nullopt;
    }
    return columns;
  }
};

// SQL from running PL/SQL goes to the session that runs it.
class SessionGateway final : public plsql::SqlGateway {
 public:
  explicit SessionGateway(SessionContext& session) : session_(session) {}

  bool execute(std::string_view sql, const std::vector<plsql::SqlBind>& binds, std::unique_ptr<plsql::SqlRows>& rows,
               int64_t& rowsAffected, plsql::SqlError& error) override {
    std::vector<ValueBind> values;
    values.reserve(binds.size());
    for (const plsql::SqlBind& b : binds) values.push_back({b.name, b.value});
    std::unique_ptr<ValueRows> valueRows;
    Error failure;
    if (!session_.runSql(sql, values, valueRows, rowsAffected, failure)) {
      error = {failure.code, failure.text};
      return false;
    }
    if (valueRows) rows = std::make_unique<Rows>(std::move(valueRows));
    return true;
  }

 private:
  class Rows final : public plsql::SqlRows {
   public:
    explicit Rows(std::unique_ptr<ValueRows> rows) : rows_(std::move(rows)) {}
    bool next(std::vector<types::Value>& row, plsql::SqlError& error) override {
      Error failure;
      if (rows_->next(row, failure)) return true;
      error = {failure.code, failure.text};
      return false;
    }

   private:
    std::unique_ptr<ValueRows> rows_;
  };

  SessionContext& session_;
};

// Lends a session's gateway to its PL/SQL state for one call, restoring the
// outer call's gateway when SQL called back into PL/SQL.
class GatewayScope {
 public:
  GatewayScope(plsql::SessionState& state, SessionContext& session)
      : state_(state), gateway_(session), previous_(state.sql) {
    state_.sql = &gateway_;
  }
  ~GatewayScope() { state_.sql = previous_; }
  GatewayScope(const GatewayScope&) = delete;
  GatewayScope& operator=(const GatewayScope&) = delete;

 private:
  plsql::SessionState& state_;
  SessionGateway gateway_;
  plsql::SqlGateway* previous_;
};

bool isPlsqlUnit(const std::string& type) {
  return type == "PROCEDURE" || type == "FUNCTION" || type == "PACKAGE" || type == "PACKAGE BODY";
}

bool sameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

class PlsqlLanguage final : public ProceduralLanguage {
 public:
  bool compile(SessionContext& session, const UnitKey& unit, bool debug, bool& hasErrors, Error&) override {
    hasErrors = false;
    // Triggers and object types are kept, INVALID, until the language has them.
    if (!isPlsqlUnit(unit.type)) return true;
    CallingSession calling(session);
    bool specChanged = unit.type != "PACKAGE BODY";
    library_.changed(unit.owner, unit.name, specChanged);
    if (specChanged) invalidateDependents(session, unit.owner, unit.name);
    std::vector<plsql::CompileError> errors = library_.compile(unit.owner, unit.name, unit.type, debug);
    recordDependencies(session, unit);
    hasErrors = !errors.empty();
    return true;
  }

  bool runBlock(SessionContext& session, std::string_view text, std::vector<Bind>& binds, Error& error) override {
    CallingSession calling(session);
    plsql::SessionState& state = stateOf(session);
    state.plsqlDebug = session.plsqlDebug();
    state.nls.dateFormat = session.nlsDateFormat();
    std::shared_ptr<plsql::CompiledUnit> unit = library_.compileBlock(text, session.user(), state.plsqlDebug);
    if (!unit->valid()) {
      error = {6550, plsql::compileErrorText(unit->errors)};
      return false;
    }
    std::vector<plsql::Value> values(unit->bindNames.size());
    std::vector<Bind*> targets(unit->bindNames.size(), nullptr);
    for (size_t i = 0; i < targets.size(); ++i) {
      for (Bind& b : binds)
        if (sameName(b.name, unit->bindNames[i])) targets[i] = &b;
      if (targets[i] == nullptr) {
        error = {1008, "ORA-01008: not all variables bound"};
        return false;
      }
      values[i] = fromBind(*targets[i]);
    }
    plsql::RunFailure failure;
    GatewayScope gateway(state, session);
    if (!plsql::runAnonymousBlock(*unit, state, values, failure)) {
      error = {failure.code, failure.text};
      return false;
    }
    plsql::Interp in(state);
    for (size_t i = 0; i < targets.size(); ++i) {
      if (!toBind(in, values[i], *targets[i])) {
        error = {in.error.code, in.error.message};
        return false;
      }
    }
    return true;
  }

  void dropped(SessionContext& session, const UnitKey& unit) override {
    CallingSession calling(session);
    library_.changed(unit.owner, unit.name, true);
    invalidateDependents(session, unit.owner, unit.name);
  }

  bool hasFunction(SessionContext& session, const std::vector<std::string>& name) override {
    CallingSession calling(session);
    std::shared_ptr<const plsql::CompiledUnit> unit;
    return !findFunctions(session, name, unit).empty();
  }

  void callFunction(SessionContext& session, const std::vector<std::string>& name, int argc,
                    sqlite3_value** argv, sqlite3_context* result) override {
    CallingSession calling(session);
    std::shared_ptr<const plsql::CompiledUnit> unit;
    const plsql::Routine* function = nullptr;
    for (const plsql::Routine* candidate : findFunctions(session, name, unit)) {
      size_t required = 0;
      for (const plsql::Param& p : candidate->params)
        if (!p.defaultValue) ++required;
      if (static_cast<size_t>(argc) >= required && static_cast<size_t>(argc) <= candidate->params.size()) {
        function = candidate;
        break;
      }
    }
    if (function == nullptr) {
      std::string text = "ORA-06553: PLS-306: wrong number or types of arguments in call to '" + name.back() + "'";
      sql::resultError(result, text);
      return;
    }
    std::vector<plsql::Value> args;
    args.reserve(static_cast<size_t>(argc));
    for (int i = 0; i < argc; ++i) args.push_back(fromSqlValue(argv[i]));
    plsql::SessionState& state = stateOf(session);
    GatewayScope gateway(state, session);
    plsql::Value value;
    plsql::RunFailure failure;
    if (!plsql::callFunctionFromSql(*function, state, args, value, failure)) {
      sql::resultError(result, failure.text);
      return;
    }
    toSqlResult(result, value);
  }

  void cancel(SessionContext& session) override { stateOf(session).cancelRequested.store(true); }

 private:
  static plsql::SessionState& stateOf(SessionContext& session) {
    auto slot = session.slot("plsql", [] { return std::make_shared<plsql::SessionState>(); });
    return *static_cast<plsql::SessionState*>(slot.get());
  }

  // Marks INVALID, transitively, every stored unit that depends on owner.name
  // according to the catalog, including units this process never compiled.
  static void invalidateDependents(SessionContext& session, const std::string& owner, const std::string& name) {
    UnitCatalog& catalog = session.catalog();
    std::set<std::pair<std::string, std::string>> seen{{owner, name}};
    std::vector<std::pair<std::string, std::string>> pending{{owner, name}};
    while (!pending.empty()) {
      auto [o, n] = pending.back();
      pending.pop_back();
      for (const UnitKey& d : catalog.dependents(o, n)) {
        catalog.setStatus(d, "INVALID", catalog.debugFlag(d));
        if (seen.insert({d.owner, d.name}).second) pending.push_back({d.owner, d.name});
      }
    }
  }

  void recordDependencies(SessionContext& session, const UnitKey& unit) {
    std::vector<UnitKey> references;
    for (const plsql::UnitIdentity& id : library_.dependencies(unit.owner, unit.name))
      references.push_back({id.owner, id.name, id.type});
    session.catalog().replaceDependencies(unit, references);
  }

  // The overloads of the function that SQL names as [owner.][package.]name.
  std::vector<const plsql::Routine*> findFunctions(SessionContext& session, const std::vector<std::string>& name,
                                                   std::shared_ptr<const plsql::CompiledUnit>& unit) {
    std::vector<const plsql::Routine*> found;
    const std::string user = session.user();
    auto standalone = [&](const std::string& owner, const std::string& function) {
      bool invalid = false;
      unit = library_.resolveUnit(owner, function, invalid);
      if (unit && unit->kind == plsql::UnitKind::Function && unit->main) found.push_back(unit->main.get());
      return !found.empty();
    };
    auto packaged = [&](const std::string& owner, const std::string& package, const std::string& function) {
      bool invalid = false;
      unit = library_.resolveUnit(owner, package, invalid);
      if (!unit || unit->kind != plsql::UnitKind::Package) return false;
      auto it = unit->exports.find(function);
      if (it == unit->exports.end() || it->second->kind != plsql::SymbolKind::Routines) return false;
      for (const plsql::Routine* r : it->second->routines)
        if (r->returnType) found.push_back(r);
      return !found.empty();
    };
    switch (name.size()) {
      case 1: standalone(user, name[0]); break;
      case 2: packaged(user, name[0], name[1]) || standalone(name[0], name[1]); break;
      case 3: packaged(name[0], name[1], name[2]); break;
      default: break;
    }
    return found;
  }

  CatalogOfCallingSession catalog_;
  plsql::Library library_{catalog_};
};

}  // namespace

std::unique_ptr<ProceduralLanguage> makePlsqlLanguage() { return std::make_unique<PlsqlLanguage>(); }

}  // namespace engine::session
