#include "engine/session/plsql_language.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/plsql/builtins.h"
#include "engine/plsql/debugger/probe.h"
#include "engine/plsql/library.h"
#include "engine/plsql/run.h"
#include "engine/plsql/session_state.h"
#include "engine/session/plsql_values.h"
#include "engine/session/session_impl.h"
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
  bool recordCompilation(const std::string& owner, const std::string& name, const std::string& type,
                         const std::vector<plsql::CompileError>& errors, bool debug, bool onUse) override {
    if (tCallingSession == nullptr) return true;
    session::UnitCatalog& catalog = tCallingSession->catalog();
    const UnitKey key{owner, name, type};
    const char* status = errors.empty() ? "VALID" : "INVALID";
    // A unit compiled as the catalog already has it (valid, with the same
    // debug information) changes nothing: no write, so a first use needs no
    // write lock.
    if (onUse && errors.empty() && catalog.status(key) == std::optional<std::string>(status) && catalog.debugFlag(key) == debug)
      return true;
    std::vector<CompileError> rows;
    rows.reserve(errors.size());
    for (const plsql::CompileError& e : errors)
      rows.push_back({static_cast<int>(e.line), static_cast<int>(e.column), e.text, false});
    return catalog.setStatus(key, status, debug) && catalog.replaceErrors(key, rows);
  }
  bool debugFlag(const std::string& owner, const std::string& name, const std::string& type) override {
    return tCallingSession != nullptr && tCallingSession->catalog().debugFlag({owner, name, type});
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
  bool compile(SessionContext& session, const UnitKey& unit, bool debug, bool& hasErrors, Error& error) override {
    hasErrors = false;
    // Triggers and object types are kept, INVALID, until the language has them.
    if (!isPlsqlUnit(unit.type)) return true;
    CallingSession calling(session);
    bool specChanged = unit.type != "PACKAGE BODY";
    library_.changed(unit.owner, unit.name, specChanged);
    if (specChanged) invalidateDependents(session, unit.owner, unit.name);
    bool recorded = true;
    std::vector<plsql::CompileError> errors = library_.compile(unit.owner, unit.name, unit.type, debug, recorded);
    if (!recorded) {
      // Never reported as compiled when the catalog does not say so.
      sqlite3* db = session.connection();
      error = mapSqliteError(db, sqlite3_errcode(db), sqlite3_errmsg(db));
      if (error.code == 0) error = {30006, "ORA-30006: resource busy; acquire with WAIT timeout expired"};
      return false;
    }
    recordDependencies(session, unit);
    hasErrors = !errors.empty();
    return true;
  }

  bool runBlock(SessionContext& session, std::string_view text, std::vector<Bind>& binds, Error& error) override {
    CallingSession calling(session);
    plsql::SessionState& state = stateOf(session);
    state.plsqlDebug = session.plsqlDebug();
    state.nls.dateFormat = session.nlsDateFormat();
    // Binds have the types the client declared, as Oracle's do, so that
    // show_breakpoints(:listing) picks its VARCHAR2 form.
    std::vector<std::pair<std::string, plsql::TypeRef>> bindTypes;
    bindTypes.reserve(binds.size());
    for (const Bind& b : binds)
      bindTypes.emplace_back(upper(b.name), b.type == BindType::Integer ? plsql::numberType() : plsql::varcharType());
    std::shared_ptr<const plsql::CompiledUnit> unit = compiledBlock(session, state, text, std::move(bindTypes));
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
    plsql::DebugHook* hook = nullptr;
    if (state.probe->target.debugging())
      hook = state.probe->target.hookFor(plsql::callsOnly(*unit, debuggerPackage()));
    if (!plsql::runAnonymousBlock(*unit, state, values, failure, hook)) {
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
    return !findFunctions(session, name, unit).empty() || builtinFunction(name, -1) != nullptr;
  }

  void callFunction(SessionContext& session, const std::vector<std::string>& name, int argc,
                    sqlite3_value** argv, sqlite3_context* result) override {
    CallingSession calling(session);
    std::shared_ptr<const plsql::CompiledUnit> unit;
    if (findFunctions(session, name, unit).empty()) {
      if (const plsql::BuiltinInfo* builtin = builtinFunction(name, argc)) {
        std::vector<plsql::Value> args;
        for (int i = 0; i < argc; ++i) args.push_back(fromSqlValue(argv[i]));
        plsql::SessionState& state = stateOf(session);
        GatewayScope gateway(state, session);
        plsql::Value value;
        plsql::RunFailure failure;
        if (!plsql::callBuiltinFromSql(builtin->fn, state, args, value, failure)) {
          sql::resultError(result, failure.text);
          return;
        }
        toSqlResult(result, value);
        return;
      }
    }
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
    // DBMS_DEBUG's own functions (SET_TIMEOUT from SQL) are no program to debug.
    plsql::DebugHook* hook = nullptr;
    if (state.probe->target.debugging()) hook = state.probe->target.hookFor(function->package == debuggerPackage());
    if (!plsql::callFunctionFromSql(*function, state, args, value, failure, hook)) {
      sql::resultError(result, failure.text);
      return;
    }
    toSqlResult(result, value);
  }

  void cancel(SessionContext& session) override {
    plsql::SessionState& state = stateOf(session);
    state.cancelRequested.store(true);
    // A session waiting in DBMS_DEBUG (a stopped program, a debugger
    // waiting for one) wakes up and sees the cancel.
    state.probe->wake();
  }

 private:
  plsql::SessionState& stateOf(SessionContext& session) {
    auto slot = session.slot("plsql", [this] {
      auto state = std::make_shared<plsql::SessionState>();
      state->probe = std::make_shared<plsql::debugger::Probe>(*state, hub_);
      state->probe->debugger.setUnitLookup([this](const std::string& owner, const std::string& name) {
        bool invalid = false;
        return library_.resolveUnit(owner, name, invalid);
      });
      return state;
    });
    return *static_cast<plsql::SessionState*>(slot.get());
  }

  // The block compiled for this text and these settings: from the
  // session's cache while nothing it was compiled against has changed.
  std::shared_ptr<const plsql::CompiledUnit> compiledBlock(SessionContext& session, plsql::SessionState& state,
                                                           std::string_view text,
                                                           std::vector<std::pair<std::string, plsql::TypeRef>> binds) {
    std::string settings = session.user() + (state.plsqlDebug ? "\1" : "\0");
    for (const auto& [name, type] : binds)
      settings += name + (type->base == plsql::BaseType::Number ? "#N\n" : "#T\n");
    const uint64_t generation = library_.generation(), schema = session.schemaVersion();
    auto it = state.compiledBlocks.find(text);
    if (it != state.compiledBlocks.end()) {
      for (const plsql::SessionState::CompiledBlock& b : it->second)
        if (b.settings == settings && b.generation == generation && b.schema == schema) return b.unit;
    }
    std::shared_ptr<const plsql::CompiledUnit> unit =
        library_.compileBlock(text, session.user(), state.plsqlDebug, std::move(binds));
    // Only blocks that compiled are kept: a missing table may be created next.
    if (unit->valid() && library_.generation() == generation) {
      if (state.compiledBlocks.size() >= kCompiledBlocksKept) state.compiledBlocks.clear();
      auto& versions = state.compiledBlocks[std::string(text)];
      std::erase_if(versions, [&](const plsql::SessionState::CompiledBlock& b) { return b.settings == settings; });
      versions.push_back({std::move(settings), unit, generation, schema});
    }
    return unit;
  }
  static constexpr size_t kCompiledBlocksKept = 64;

  const plsql::Package* debuggerPackage() {
    std::shared_ptr<const plsql::CompiledUnit> unit = library_.systemUnit("DBMS_DEBUG");
    return unit ? unit->package.get() : nullptr;
  }

  // A function of a built-in package that SQL may call: [SYS.]PACKAGE.NAME,
  // not a procedure, no OUT arguments; argc -1 for any count.
  static const plsql::BuiltinInfo* builtinFunction(const std::vector<std::string>& name, int argc) {
    if (name.size() < 2 || name.size() > 3 || (name.size() == 3 && name[0] != "SYS")) return nullptr;
    const std::string& package = name[name.size() - 2];
    if (!plsql::isBuiltinPackage(package) || package == "STANDARD") return nullptr;
    const plsql::BuiltinInfo* b = plsql::findBuiltin(package, name.back(), argc);
    if (b == nullptr || b->isProcedure || b->outMask != 0) return nullptr;
    if (argc >= 0 && (argc < b->minArgs || (b->maxArgs >= 0 && argc > b->maxArgs))) return nullptr;
    return b;
  }

  static std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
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
  std::shared_ptr<plsql::debugger::Hub> hub_ = std::make_shared<plsql::debugger::Hub>();
};

}  // namespace

std::unique_ptr<ProceduralLanguage> makePlsqlLanguage() { return std::make_unique<PlsqlLanguage>(); }

}  // namespace engine::session
