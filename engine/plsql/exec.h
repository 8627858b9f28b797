#pragma once
// The executable form of PL/SQL: a tree of nodes with every name already
// resolved to a slot, built by the compiler and run by the interpreter.
//
// Expressions evaluate into a caller's Value and return false when they raise
// (the error waits in Interp::error); statements return a Flow that says how
// control leaves them. No C++ exception is involved at any point.
//
// Every statement carries its line and column in its unit's source, and the
// statement loop calls Interp::onStatement once per statement: it records the
// current statement for backtraces and pays one flag test for a debugger.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/plsql/error.h"
#include "engine/plsql/type.h"
#include "engine/plsql/value.h"

namespace engine::plsql {

class Interp;
struct Routine;

enum class Flow : uint8_t { Normal, Raise, Exit, Continue, Return, Goto };

struct Node {
  uint32_t line = 0;
  uint32_t column = 0;
  virtual ~Node() = default;
};

struct Expr : Node {
  TypeRef type;  // static type, never null (anyType() after an error)
  virtual bool eval(Interp& in, Value& out) const = 0;
};

struct Stmt : Node {
  virtual Flow exec(Interp& in) const = 0;
};

using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;

// An assignable place: a variable, a record field, a collection element. It
// yields a pointer to the stored Value, made unshared (copy on write) along
// the way so that writing through it changes only this variable.
struct Place : Node {
  TypeRef type;
  // create: an associative array element that does not exist yet is created
  // (assignment); otherwise its absence raises NO_DATA_FOUND.
  virtual Value* locate(Interp& in, bool create) const = 0;
};
using PlacePtr = std::unique_ptr<Place>;

// Which stored unit a frame runs in, as DBMS_DEBUG and ORA-06512 name it.
struct UnitIdentity {
  std::string owner;      // "HR"; empty for an anonymous block
  std::string name;       // "PKG"; empty for an anonymous block
  int nameSpace = 0;      // 0 anonymous block, 1 spec / top-level unit, 2 package body, 3 trigger
  std::string type;       // "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "" for a block
  bool debugInfo = false; // compiled with debug information
  std::vector<uint32_t> codeLines;  // lines where a statement starts, ascending: where a debugger can stop
  bool hasCode(uint32_t line) const;
};

// A variable as the debugger finds it: by name, within the statements of the
// block that declares it.
struct LocalInfo {
  std::string name;
  int slot;
  TypeRef type;
  uint32_t fromLine;  // the declaring block's extent in the unit's source
  uint32_t toLine;
};

struct Frame {
  Value* slots = nullptr;
  Frame* outer = nullptr;    // frame of the lexically enclosing subprogram
  Frame* caller = nullptr;
  const Routine* routine = nullptr;
  const Stmt* current = nullptr;  // statement being executed
  Value* binds = nullptr;         // anonymous block bind variables
  void* package = nullptr;        // PackageState of package code, for its variables
  // Where a debugger last saw this frame: the line and column of the last
  // statement it was told of (0 before the first), so that it stops once
  // per source line.
  uint32_t seenLine = 0;
  uint32_t seenColumn = 0;
};

}  // namespace engine::plsql
