// Whole units: anonymous blocks, procedures and functions, package
// specifications and bodies.

#include <algorithm>

#include "engine/plsql/compiler.h"

namespace engine::plsql {

Compiler::Compiler(const CompileOptions& options, std::shared_ptr<CompiledUnit> unit)
    : options_(options), unit_(std::move(unit)) {}

void Compiler::finish(std::vector<CompileError>& errors) {
  bool anySyntax = std::any_of(errors.begin(), errors.end(), [](const CompileError& e) { return e.syntax; });
  if (anySyntax)
    errors.erase(std::remove_if(errors.begin(), errors.end(), [](const CompileError& e) { return !e.syntax; }),
                 errors.end());
  // Errors stay in the order they were found: an anonymous block reports
  // them so (each error, then the "Statement ignored" of its statement).
  std::vector<CompileError> unique;
  for (CompileError& e : errors) {
    bool seen = false;
    for (const CompileError& u : unique) seen = seen || (u.line == e.line && u.column == e.column && u.text == e.text);
    if (!seen) unique.push_back(std::move(e));
  }
  errors = std::move(unique);
}

std::vector<CompileError> catalogOrder(std::vector<CompileError> errors) {
  auto ignored = [](const CompileError& e) { return e.text.rfind("PL/SQL: ", 0) == 0; };
  std::stable_sort(errors.begin(), errors.end(), [&](const CompileError& a, const CompileError& b) {
    if (a.line != b.line) return a.line < b.line;
    if (a.column != b.column) return a.column < b.column;
    return ignored(a) && !ignored(b);
  });
  return errors;
}

void Compiler::anonymousBlock(std::string_view source) {
  load(source, &unit_->errors);
  unit_->kind = UnitKind::Anonymous;
  unit_->identity.debugInfo = options_.debug;
  unit_->main = std::make_unique<Routine>();
  Routine* main = unit_->main.get();
  main->unit = &unit_->identity;
  main->defined = true;
  RoutineState state;
  state.routine = main;
  routine_ = &state;
  pushScope();
  try {
    Token start = peek();
    main->line = start.line;
    main->column = start.column;
    main->body = blockBody(nullptr, true);
    main->endLine = pos_ > 0 ? tokens_[pos_ - 1].line : start.line;  // its END, where it returns
    if (peek().kind != TokenKind::End) syntaxError("end-of-file");
  } catch (const SyntaxError&) {
  }
  popScope();
  for (auto& [r, at] : undefinedRoutines_)
    if (!r->defined) error(at, "PLS-00328: A subprogram body must be defined for the forward declaration of " + r->name + ".");
  finish(unit_->errors);
  routine_ = nullptr;
}

namespace {

// Drops "OWNER ." after the kind words so that the unit's name comes next.
void dropOwner(std::vector<Token>& tokens, size_t at, std::string& owner) {
  if (tokens.size() > at + 2 && tokens[at + 1].isSymbol(".")) {
    owner = tokens[at].text;
    tokens.erase(tokens.begin() + static_cast<long>(at), tokens.begin() + static_cast<long>(at) + 2);
  }
}

}  // namespace

void Compiler::subprogramUnit(std::string_view source) {
  load(source, &unit_->errors);
  bool isFunction = isWord("FUNCTION");
  unit_->kind = isFunction ? UnitKind::Function : UnitKind::Procedure;
  std::string owner = options_.owner;
  dropOwner(tokens_, 1, owner);
  unit_->identity.owner = owner;
  unit_->identity.name = peek(1).text;
  unit_->identity.nameSpace = 1;
  unit_->identity.type = isFunction ? "FUNCTION" : "PROCEDURE";
  unit_->identity.debugInfo = options_.debug;
  pushScope();
  RoutineState top;
  routine_ = &top;
  try {
    if (!isWord("PROCEDURE") && !isWord("FUNCTION")) syntaxError("PROCEDURE FUNCTION");
    Routine* r = subprogram(true, false);
    for (auto& owned : unit_->routines) {
      if (owned.get() == r) {
        unit_->main = std::move(owned);
        break;
      }
    }
    unit_->routines.erase(std::remove(unit_->routines.begin(), unit_->routines.end(), nullptr), unit_->routines.end());
    if (unit_->main && !unit_->main->defined) syntaxError("IS AS");
    if (peek().kind != TokenKind::End) syntaxError("end-of-file");
  } catch (const SyntaxError&) {
  }
  popScope();
  for (auto& [r, at] : undefinedRoutines_)
    if (!r->defined && r != unit_->main.get())
      error(at, "PLS-00328: A subprogram body must be defined for the forward declaration of " + r->name + ".");
  if (!unit_->main && unit_->errors.empty()) error(peek(), "PLS-00103: Encountered the symbol \"end-of-file\"");
  finish(unit_->errors);
  routine_ = nullptr;
}

void Compiler::packageSpec(std::string_view source) {
  load(source, &unit_->errors);
  unit_->kind = UnitKind::Package;
  unit_->package = std::make_shared<Package>();
  package_ = unit_->package.get();
  std::string owner = options_.owner;
  dropOwner(tokens_, 1, owner);
  Token nameTok = peek(1);
  for (UnitIdentity* id : {&unit_->identity, &package_->spec}) {
    id->owner = owner;
    id->name = nameTok.text;
    id->nameSpace = 1;
    id->type = "PACKAGE";
    id->debugInfo = options_.debug;
  }
  package_->body = package_->spec;
  package_->body.nameSpace = 2;
  package_->body.type = "PACKAGE BODY";
  unit_->bodyIdentity = package_->body;
  // The package header's declarations run in a frame of the header
  // and the body's in one of the body, so that each reports its own lines.
  package_->specInitializer = std::make_unique<Routine>();
  Routine* init = package_->specInitializer.get();
  init->unit = &package_->spec;
  init->package = package_;
  init->defined = true;
  auto block = std::make_unique<Block>();
  decls_ = &block->declarations;
  auto state = std::make_unique<RoutineState>();
  state->routine = init;
  routine_ = state.get();
  routineStore_.push_back(std::move(state));
  pushScope();
  scope_->packageLevel = true;
  scope_->routine = nullptr;
  try {
    expectWord("PACKAGE");
    expectIdentifier();
    while (acceptWord("AUTHID")) next();
    if (!acceptWord("IS")) expectWord("AS");
    declarations(true, true);
    expectWord("END");
    checkEndName(nameTok.text, nameTok);
    expectSymbol(";");
    if (peek().kind != TokenKind::End) syntaxError("end-of-file");
  } catch (const SyntaxError&) {
  }
  for (auto& [name, sym] : scope_->names) unit_->exports[name] = sym;
  init->body = std::move(block);
  package_->slotCount = packageSlots_;
  finish(unit_->errors);
}

void Compiler::packageBody(std::string_view source) {
  // The body continues the package spec's compilation: same scopes, same
  // package, same initializer.
  load(source, &unit_->bodyErrors);
  package_->hasBody = true;
  dropOwner(tokens_, 2, package_->body.owner);
  Token nameTok = peek(2);
  std::vector<std::pair<Routine*, Token>> specRoutines = std::move(undefinedRoutines_);
  undefinedRoutines_.clear();
  package_->initializer = std::make_unique<Routine>();
  Routine* init = package_->initializer.get();
  init->unit = &package_->body;
  init->package = package_;
  init->defined = true;
  auto ownBlock = std::make_unique<Block>();
  Block* block = ownBlock.get();
  init->body = std::move(ownBlock);
  decls_ = &block->declarations;
  auto ownState = std::make_unique<RoutineState>();
  RoutineState* state = ownState.get();
  state->routine = init;
  routineStore_.push_back(std::move(ownState));
  routine_ = state;
  pushScope();
  scope_->packageLevel = true;
  scope_->routine = nullptr;
  try {
    expectWord("PACKAGE");
    expectWord("BODY");
    expectIdentifier();
    if (!acceptWord("IS")) expectWord("AS");
    declarations(true, false);
    if (acceptWord("BEGIN")) {
      Scope* bodyScope = pushScope();
      bodyScope->routine = state;
      statementList(block->body, {"END", "EXCEPTION"});
      if (acceptWord("EXCEPTION")) exceptionHandlers(*block);
      popScope();
    }
    expectWord("END");
    checkEndName(nameTok.text, nameTok);
    expectSymbol(";");
    if (peek().kind != TokenKind::End) syntaxError("end-of-file");
  } catch (const SyntaxError&) {
  }
  popScope();
  for (auto& [r, at] : specRoutines)
    if (!r->defined)
      unit_->bodyErrors.push_back({at.line, at.column,
                                   "PLS-00323: subprogram or cursor '" + r->name +
                                       "' is declared in a package specification and must be defined in the package body"});
  for (auto& [r, at] : undefinedRoutines_)
    if (!r->defined)
      error(at, "PLS-00328: A subprogram body must be defined for the forward declaration of " + r->name + ".");
  package_->slotCount = packageSlots_;
  finish(unit_->bodyErrors);
  if (!unit_->bodyErrors.empty())
    package_->invalidError = "ORA-04063: package body \"" + package_->body.owner + "." + package_->body.name + "\" has errors";
}

std::shared_ptr<CompiledUnit> compileAnonymousBlock(std::string_view source, const CompileOptions& options) {
  auto unit = std::make_shared<CompiledUnit>();
  Compiler c(options, unit);
  c.anonymousBlock(source);
  return unit;
}

std::shared_ptr<CompiledUnit> compileSubprogramUnit(std::string_view source, const CompileOptions& options) {
  auto unit = std::make_shared<CompiledUnit>();
  Compiler c(options, unit);
  c.subprogramUnit(source);
  return unit;
}

std::shared_ptr<CompiledUnit> compilePackage(std::string_view spec, std::string_view body,
                                             const CompileOptions& options) {
  auto unit = std::make_shared<CompiledUnit>();
  Compiler c(options, unit);
  c.packageSpec(spec);
  if (!body.empty()) {
    if (unit->valid()) {
      c.packageBody(body);
    } else {
      unit->bodyErrors.push_back({1, 1, "PLS-00905: object " + unit->identity.owner + "." + unit->identity.name + " is invalid"});
    }
  }
  return unit;
}

}  // namespace engine::plsql
