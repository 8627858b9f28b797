#pragma once
// The compiled PL/SQL of one database: a cache of compiled units over the
// catalog that stores their source. A unit is compiled on first use (or by
// CREATE / ALTER ... COMPILE) and its code kept until its source, or the
// source of a unit it depends on, changes.
//
// Threads: one Library per database, shared by its sessions; every public
// function locks. Compiling a unit may compile the units it refers to.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/plsql/compiler.h"

namespace engine::plsql {

// Where stored units live: the core's catalog (ALL_SOURCE, ALL_OBJECTS,
// ALL_ERRORS), or an in-memory table in tests. Types are "PROCEDURE",
// "FUNCTION", "PACKAGE", "PACKAGE BODY".
class UnitCatalog {
 public:
  virtual ~UnitCatalog() = default;
  virtual std::optional<std::string> source(const std::string& owner, const std::string& name,
                                            const std::string& type) = 0;
  // The type of the unit owner.name that code refers to: PROCEDURE, FUNCTION
  // or PACKAGE; nullopt when there is none.
  virtual std::optional<std::string> unitType(const std::string& owner, const std::string& name) = 0;
  // Records a compilation: status VALID when errors is empty, else INVALID,
  // and ALL_ERRORS rows in order; debug says whether it carries debug
  // information. A recompilation on use (`onUse`) leaves a catalog that
  // already says so untouched. False when the catalog could not be written.
  virtual bool recordCompilation(const std::string& owner, const std::string& name, const std::string& type,
                                 const std::vector<CompileError>& errors, bool debug, bool onUse) = 0;
  // Whether the unit was last compiled with debug information, so that a
  // recompilation on first use in another process keeps it.
  virtual bool debugFlag(const std::string& owner, const std::string& name, const std::string& type) {
    (void)owner;
    (void)name;
    (void)type;
    return false;
  }
  // Marks a unit INVALID without compiling it (a unit it depends on changed).
  virtual void markInvalid(const std::string& owner, const std::string& name, const std::string& type) = 0;
  // What SQL inside PL/SQL needs at compile time (see UnitResolver).
  virtual std::vector<TableColumn> tableColumns(const std::string& owner, const std::vector<std::string>& name) {
    (void)owner;
    (void)name;
    return {};
  }
  virtual std::optional<std::vector<std::string>> describeSql(std::string_view sql, std::string& error) {
    (void)sql;
    error.clear();
    return std::nullopt;
  }
};

class Library : public UnitResolver {
 public:
  explicit Library(UnitCatalog& catalog) : catalog_(catalog) {}

  // Compiles owner.name of a given type from its stored source and records
  // the result; returns the errors of that object (empty = VALID). A package
  // body is compiled with its package header. `recorded` is false when the
  // catalog did not take the outcome: the compilation did not happen.
  std::vector<CompileError> compile(const std::string& owner, const std::string& name,
                                    const std::string& type, bool debug, bool& recorded);
  std::vector<CompileError> compile(const std::string& owner, const std::string& name, const std::string& type,
                                    bool debug) {
    bool recorded = true;
    return compile(owner, name, type, debug, recorded);
  }

  // After CREATE OR REPLACE or DROP of owner.name: drops its compiled code and
  // that of every unit depending on it; those are marked INVALID when the
  // specification changed (specChanged), as Oracle does.
  void changed(const std::string& owner, const std::string& name, bool specChanged);

  // Moves whenever a unit is compiled or changed: code compiled against the
  // library before may refer to units that are gone.
  uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

  // The compiled unit for a call from a session; compiles it when needed.
  std::shared_ptr<const CompiledUnit> resolveUnit(const std::string& owner, const std::string& name,
                                                  bool& invalid) override;

  std::vector<TableColumn> tableColumns(const std::string& owner, const std::vector<std::string>& name) override {
    return catalog_.tableColumns(owner, name);
  }
  std::optional<std::vector<std::string>> describeSql(std::string_view sql, std::string& error) override {
    return catalog_.describeSql(sql, error);
  }

  // The stored units the compiled owner.name refers to (empty when it is
  // not compiled).
  std::vector<UnitIdentity> dependencies(const std::string& owner, const std::string& name);

  // Compiles an anonymous block of a session against this library; binds
  // take the types the client declared them with.
  std::shared_ptr<CompiledUnit> compileBlock(std::string_view source, const std::string& owner, bool debug,
                                             std::vector<std::pair<std::string, TypeRef>> bindTypes = {});

  // The engine's own packages (SYS.DBMS_DEBUG), compiled from source kept in
  // the engine on first use and visible from every schema, as through a
  // public synonym, unless the schema has a unit of that name. Null for any
  // other name.
  std::shared_ptr<const CompiledUnit> systemUnit(const std::string& name);

 private:
  using Key = std::pair<std::string, std::string>;
  std::shared_ptr<const CompiledUnit> build(const Key& key, const std::string& type, bool debug, bool onUse);

  UnitCatalog& catalog_;
  std::recursive_mutex mutex_;
  std::map<Key, std::shared_ptr<const CompiledUnit>> cache_;
  std::map<Key, bool> debugOf_;  // what the last explicit compile asked for
  std::set<Key> building_;
  std::map<std::string, std::shared_ptr<const CompiledUnit>> systemUnits_;
  std::atomic<uint64_t> generation_{0};
};

}  // namespace engine::plsql
