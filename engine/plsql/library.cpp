#include "engine/plsql/library.h"

#include "engine/plsql/debugger/dbms_debug_source.h"

namespace engine::plsql {

std::shared_ptr<const CompiledUnit> Library::build(const Key& key, const std::string& type, bool debug,
                                                   bool onUse) {
  const auto& [owner, name] = key;
  if (building_.count(key) != 0) return nullptr;  // a cycle: the caller reports the name as unknown
  building_.insert(key);
  CompileOptions options;
  options.owner = owner;
  options.debug = debug;
  options.resolver = this;
  std::shared_ptr<CompiledUnit> unit;
  bool recorded = true;
  if (type == "PACKAGE" || type == "PACKAGE BODY") {
    auto spec = catalog_.source(owner, name, "PACKAGE");
    auto body = catalog_.source(owner, name, "PACKAGE BODY");
    unit = compilePackage(spec.value_or(""), body.value_or(""), options);
    recorded = catalog_.recordCompilation(owner, name, "PACKAGE", catalogOrder(unit->errors), debug, onUse);
    if (body)
      recorded = catalog_.recordCompilation(owner, name, "PACKAGE BODY", catalogOrder(unit->bodyErrors), debug,
                                            onUse) &&
                 recorded;
  } else {
    auto source = catalog_.source(owner, name, type);
    unit = compileSubprogramUnit(source.value_or(""), options);
    recorded = catalog_.recordCompilation(owner, name, type, catalogOrder(unit->errors), debug, onUse);
  }
  building_.erase(key);
  // Code whose outcome the catalog could not take (another session holds
  // the database's write lock) serves this use only and is compiled again
  // next time, so catalog and cache never disagree for long.
  if (recorded) cache_[key] = unit;
  else cache_.erase(key);
  return unit;
}

std::vector<CompileError> Library::compile(const std::string& owner, const std::string& name,
                                           const std::string& type, bool debug, bool& recorded) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  generation_.fetch_add(1, std::memory_order_acq_rel);
  Key key{owner, name};
  debugOf_[key] = debug;
  auto unit = build(key, type, debug, false);
  recorded = cache_.count(key) != 0 || !unit;
  if (!unit) return {{1, 1, "PLS-00905: object " + owner + "." + name + " is invalid"}};
  return catalogOrder(type == "PACKAGE BODY" ? unit->bodyErrors : unit->errors);
}

void Library::changed(const std::string& owner, const std::string& name, bool specChanged) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  generation_.fetch_add(1, std::memory_order_acq_rel);
  std::set<Key> dropped{{owner, name}};
  // Drop every cached unit that (transitively) depends on a dropped one.
  bool grew = true;
  while (grew) {
    grew = false;
    for (const auto& [key, unit] : cache_) {
      if (dropped.count(key) != 0) continue;
      bool affected = false;
      for (const auto& table : unit->tables) affected = affected || dropped.count(table) != 0;
      for (const auto& dep : unit->dependsOn)
        affected = affected || dropped.count(Key{dep->identity.owner, dep->identity.name}) != 0;
      if (!affected) continue;
      dropped.insert(key);
      grew = true;
      if (specChanged) {
        catalog_.markInvalid(key.first, key.second, unit->identity.type);
        if (unit->kind == UnitKind::Package && unit->package && unit->package->hasBody)
          catalog_.markInvalid(key.first, key.second, "PACKAGE BODY");
      }
    }
  }
  for (const Key& k : dropped) cache_.erase(k);
}

std::shared_ptr<const CompiledUnit> Library::resolveUnit(const std::string& owner, const std::string& name,
                                                         bool& invalid) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  invalid = false;
  Key key{owner, name};
  auto it = cache_.find(key);
  std::shared_ptr<const CompiledUnit> unit;
  if (it != cache_.end()) {
    unit = it->second;
  } else {
    auto type = catalog_.unitType(owner, name);
    if (!type) {
      // A package of the engine, as through a public synonym; kept under the
      // schema's name until a unit of that name is created there.
      unit = systemUnit(name);
      if (unit) cache_[key] = unit;
      return unit;
    }
    auto d = debugOf_.find(key);
    // Recompiling on use keeps the debug information the unit was last
    // compiled with, also in another process; the outcome is recorded like
    // any compilation.
    bool debug = d != debugOf_.end() ? d->second
                 : *type == "PACKAGE" && catalog_.source(owner, name, "PACKAGE BODY")
                     ? catalog_.debugFlag(owner, name, "PACKAGE BODY")
                     : catalog_.debugFlag(owner, name, *type);
    unit = build(key, *type, debug, true);
    if (!unit) return nullptr;
  }
  if (!unit->valid()) {
    invalid = true;
    return nullptr;
  }
  return unit;
}

std::vector<UnitIdentity> Library::dependencies(const std::string& owner, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::vector<UnitIdentity> out;
  auto it = cache_.find(Key{owner, name});
  if (it == cache_.end()) return out;
  for (const auto& dep : it->second->dependsOn) out.push_back(dep->identity);
  for (const auto& [tableOwner, table] : it->second->tables) {
    UnitIdentity id;
    id.owner = tableOwner;
    id.name = table;
    id.type = "TABLE";
    out.push_back(std::move(id));
  }
  return out;
}

std::shared_ptr<CompiledUnit> Library::compileBlock(std::string_view source, const std::string& owner, bool debug,
                                                    std::vector<std::pair<std::string, TypeRef>> bindTypes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  CompileOptions options;
  options.owner = owner;
  options.debug = debug;
  options.resolver = this;
  options.bindTypes = std::move(bindTypes);
  return compileAnonymousBlock(source, options);
}

std::shared_ptr<const CompiledUnit> Library::systemUnit(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  auto it = systemUnits_.find(name);
  if (it != systemUnits_.end()) return it->second;
  if (name != "DBMS_DEBUG") return nullptr;
  CompileOptions options;
  options.owner = "SYS";
  options.resolver = this;
  options.systemUnit = true;
  std::shared_ptr<const CompiledUnit> unit = compilePackage(debugger::dbmsDebugSpec(), debugger::dbmsDebugBody(), options);
  systemUnits_[name] = unit;
  return unit;
}

}  // namespace engine::plsql
