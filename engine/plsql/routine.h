#pragma once
// Compiled subprograms and packages: what the compiler produces and the
// interpreter runs. A Routine runs in a frame of its own (slots for its
// parameters and for the variables of all its nested blocks); a package's
// variables live in a per-session PackageState.

#include <memory>
#include <string>
#include <vector>

#include "engine/plsql/exec.h"

namespace engine::plsql {

enum class ParamMode : uint8_t { In, Out, InOut };

struct Param {
  std::string name;
  ParamMode mode = ParamMode::In;
  TypeRef type;
  int slot = 0;
  ExprPtr defaultValue;  // IN parameters only
};

struct StmtList;

struct Routine {
  std::string name;  // upper case; "" for a unit's top-level block
  const UnitIdentity* unit = nullptr;
  int level = 0;     // 0 for a unit's top level, +1 per nesting
  struct Package* package = nullptr;  // the package it belongs to, if any
  std::vector<Param> params;
  TypeRef returnType;  // null for a procedure
  int slotCount = 0;
  StmtPtr body;
  // The body's statements when its block declares nothing and handles no
  // exception: a call runs them without going through the block.
  const StmtList* statements = nullptr;
  bool defined = false;  // false while only forward-declared
  uint32_t line = 0;
  uint32_t column = 0;
  uint32_t endLine = 0;  // line of its END, where falling off a function is reported
  std::vector<LocalInfo> locals;  // for the debugger
};

// A package: specification and body compiled together; their variables share
// one slot array per session.
struct Package : std::enable_shared_from_this<Package> {
  UnitIdentity spec;
  UnitIdentity body;
  int slotCount = 0;
  bool hasBody = false;
  std::string invalidError;  // set when the body did not compile: using the package fails
  // Run once per session, on first use: the package header's declarations, then
  // those of the body and its BEGIN section (null without a body).
  std::unique_ptr<Routine> specInitializer;
  std::unique_ptr<Routine> initializer;
  std::vector<std::unique_ptr<Routine>> routines;  // owned subprograms
  // Package-level variables of spec and body by name, for the debugger.
  struct Variable {
    std::string name;
    int slot;
    TypeRef type;
  };
  std::vector<Variable> variables;
};

// One session's instance of a package.
struct PackageState {
  std::shared_ptr<const Package> keepAlive;  // its code stays while the state lives
  std::vector<Value> slots;
  bool initialized = false;
};

}  // namespace engine::plsql
