#pragma once
// A compiled program unit: an anonymous block, a procedure, a function or a
// package (specification and body compiled together). It owns the symbols
// that other units resolve against (a package's public declarations), the
// executable code, the compile errors and the units it depends on.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/plsql/exec.h"
#include "engine/plsql/routine.h"

namespace engine::plsql {

struct CompileError {
  uint32_t line = 0;    // 1-based, in the unit's stored source
  uint32_t column = 0;  // 1-based, as ALL_ERRORS.POSITION counts
  std::string text;     // "PLS-00201: identifier 'X' must be declared"
  bool syntax = false;  // a parse error: when there is one, only those are reported
};

enum class UnitKind : uint8_t { Anonymous, Procedure, Function, Package, PackageBody };

enum class SymbolKind : uint8_t { Variable, Constant, Type, Exception, Routines, Unit, Cursor };

struct CompiledUnit;
struct CursorDef;

// A declared name. Owned by the compiled unit that declares it.
struct Symbol {
  SymbolKind kind = SymbolKind::Variable;
  std::string name;
  TypeRef type;        // variables, constants, types, cursors (row type)
  int slot = 0;        // variables: slot in the frame or package state
  int level = 0;       // routine nesting level of the declaring scope
  bool inPackage = false;
  const Package* package = nullptr;
  bool readOnly = false;  // constants, IN parameters, FOR loop indexes
  bool isBind = false;
  int exceptionCode = 0;  // EXCEPTION_INIT code (positive) or predefined
  std::vector<Routine*> routines;  // overloads
  std::shared_ptr<const CompiledUnit> unit;  // SymbolKind::Unit: another stored unit
  std::shared_ptr<const CursorDef> cursor;   // SymbolKind::Cursor: its query and parameters
  uint32_t line = 0, column = 0;
};

struct CompiledUnit {
  UnitKind kind = UnitKind::Anonymous;
  UnitIdentity identity;      // spec / procedure / function / block
  UnitIdentity bodyIdentity;  // packages: the body
  std::unique_ptr<Routine> main;      // block, procedure or function
  std::shared_ptr<Package> package;   // packages
  std::deque<Symbol> symbols;
  std::unordered_map<std::string, Symbol*> exports;  // package public names
  std::vector<std::unique_ptr<Routine>> routines;    // nested routines of main
  std::vector<std::string> bindNames;                // anonymous blocks: :NAME in order of first use
  std::vector<CompileError> errors;                  // spec / unit errors
  std::vector<CompileError> bodyErrors;              // package body errors
  std::vector<std::shared_ptr<const CompiledUnit>> dependsOn;
  std::vector<std::pair<std::string, std::string>> tables;  // owner, name of the tables and views its SQL uses
  bool valid() const { return errors.empty(); }
  bool bodyValid() const { return bodyErrors.empty(); }
};

// A column of a table or view, as %TYPE and %ROWTYPE see it.
struct TableColumn {
  std::string name;
  std::string type;  // NUMBER, VARCHAR2, CHAR, DATE, TIMESTAMP, CLOB; "" when unknown
  int length = 0;    // VARCHAR2 / CHAR
  int precision = -1, scale = -1;  // NUMBER(p,s); -1 when not given
};

// How the compiler finds other stored units (in the catalog) by name.
class UnitResolver {
 public:
  virtual ~UnitResolver() = default;
  // The compiled unit owner.name (procedure, function or package), compiling
  // it if needed; null when there is none. `invalid` is set when it exists but
  // does not compile.
  virtual std::shared_ptr<const CompiledUnit> resolveUnit(const std::string& owner,
                                                          const std::string& name,
                                                          bool& invalid) = 0;
  // Column names of the table or view `name` ([owner.]table) as SQL run by
  // a unit of `owner` sees it; empty when there is none.
  virtual std::vector<TableColumn> tableColumns(const std::string& owner, const std::vector<std::string>& name) {
    (void)owner;
    (void)name;
    return {};
  }
  // Checks a SQL statement without running it: the select-list names of a
  // query (empty for other statements), or nullopt with Oracle's error text
  // in `error` when it does not compile. nullopt with an empty error: SQL
  // cannot be checked here.
  virtual std::optional<std::vector<std::string>> describeSql(std::string_view sql, std::string& error) {
    (void)sql;
    error.clear();
    return std::nullopt;
  }
};

}  // namespace engine::plsql
