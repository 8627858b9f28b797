// Declaration sections: variables, constants, exceptions, pragmas, cursors
// and nested or package-level subprograms.

#include "engine/plsql/compiler.h"
#include "engine/plsql/integer_literal.h"

namespace engine::plsql {

void Compiler::declarations(bool packageLevel, bool specOnly) {
  while (peek().kind != TokenKind::End && !isWord("BEGIN") && !isWord("END")) {
    size_t before = errors_->size();
    bool savedError = exprError_;
    exprError_ = false;
    Token start = peek();
    try {
      declaration(packageLevel, specOnly);
    } catch (const SyntaxError&) {
      skipToStatementEnd();
    }
    if (exprError_ && errors_->size() > before && !syntaxFailed_)
      error(start, "PL/SQL: Item ignored");
    exprError_ = savedError;
  }
}

void Compiler::declaration(bool packageLevel, bool specOnly) {
  if (isWord("PROCEDURE") || isWord("FUNCTION")) {
    subprogram(packageLevel, specOnly);
    return;
  }
  if (isWord("TYPE") && isIdentifier(1) && (peek(2).isWord("IS") || peek(2).isWord("AS"))) {
    typeDeclaration(packageLevel);
    return;
  }
  if (isWord("SUBTYPE")) {
    subtypeDeclaration();
    return;
  }
  if (isWord("PRAGMA")) {
    exceptionPragma();
    return;
  }
  if (isWord("CURSOR")) {
    cursorDeclaration(packageLevel);
    return;
  }
  Token nameTok = peek();
  if (!isIdentifier()) syntaxError("begin function pragma procedure subtype type <an identifier>");
  next();
  if (acceptWord("EXCEPTION")) {
    expectSymbol(";");
    Symbol* s = declare(nameTok, nameTok.text, SymbolKind::Exception);
    s->exceptionCode = 0;
    return;
  }
  variableDeclaration(packageLevel, nameTok);
}

void Compiler::variableDeclaration(bool packageLevel, const Token& nameTok) {
  bool constant = acceptWord("CONSTANT");
  TypeRef type = parseType();
  bool notNull = false;
  if (acceptWord("NOT")) {
    expectWord("NULL");
    notNull = true;
  }
  ExprPtr init;
  Token initTok = peek();
  if (acceptSymbol(":=") || acceptWord("DEFAULT")) {
    init = expression();
    if (init->type->base == BaseType::Boolean && type->base != BaseType::Boolean && type->base != BaseType::Any)
      error(initTok, "PLS-00382: expression is of wrong type");
  } else if (constant) {
    syntaxError(":=");
  } else if (notNull || type->notNull) {
    error(nameTok, "PLS-00218: a variable declared NOT NULL must have an initialization assignment");
  }
  expectSymbol(";");
  if (notNull && !type->notNull) {
    auto t = std::make_shared<Type>(*type);
    t->notNull = true;
    type = t;
  }
  Symbol* s = declare(nameTok, nameTok.text, constant ? SymbolKind::Constant : SymbolKind::Variable);
  s->type = type;
  s->readOnly = constant;
  s->slot = allocateSlot(packageLevel);
  recordLocal(*s);
  if (packageLevel && package_ != nullptr) package_->variables.push_back({s->name, s->slot, s->type});
  auto stmt = std::make_unique<InitVar>();
  stmt->line = nameTok.line;
  stmt->column = nameTok.column;
  stmt->ref = refFor(*s);
  stmt->ref.ownPackage = packageLevel;  // initialised by the package's own initializer
  stmt->type = type;
  if (init) noteCodeLine(stmt->line);
  stmt->value = std::move(init);
  decls_->push_back(std::move(stmt));
}

void Compiler::exceptionPragma() {
  expectWord("PRAGMA");
  Token what = next();
  if (what.isWord("EXCEPTION_INIT")) {
    expectSymbol("(");
    Token nameTok = peek();
    std::string name = expectIdentifier();
    expectSymbol(",");
    bool negative = acceptSymbol("-");
    Token codeTok = peek();
    if (codeTok.kind != TokenKind::Number) syntaxError("an integer");
    next();
    int64_t code = 0;
    if (!leadingInteger(codeTok.text, code)) code = INT64_MAX;  // out of range: refused below
    if (negative) code = -code;
    expectSymbol(")");
    expectSymbol(";");
    Symbol* s = lookupLocalScope(name);
    if (s == nullptr || s->kind != SymbolKind::Exception) {
      error(nameTok, "PLS-00109: unknown exception name '" + name + "' in PRAGMA EXCEPTION_INIT");
      return;
    }
    if ((code >= 0 && code != 100) || code < -1000000) {
      error(codeTok, "PLS-00701: illegal ORACLE error number " + std::to_string(code) + " for PRAGMA EXCEPTION_INIT");
      return;
    }
    s->exceptionCode = code == 100 ? 1403 : static_cast<int>(-code);
    return;
  }
  // AUTONOMOUS_TRANSACTION, SERIALLY_REUSABLE, RESTRICT_REFERENCES, INLINE...
  if (acceptSymbol("(")) {
    int depth = 1;
    while (depth > 0 && peek().kind != TokenKind::End) {
      if (isSymbol("(")) ++depth;
      if (isSymbol(")")) --depth;
      next();
    }
  }
  expectSymbol(";");
}

bool Compiler::sameSignature(const Routine& a, const Routine& b) const {
  if (a.params.size() != b.params.size() || (a.returnType == nullptr) != (b.returnType == nullptr))
    return false;
  for (size_t i = 0; i < a.params.size(); ++i) {
    if (a.params[i].name != b.params[i].name || a.params[i].mode != b.params[i].mode) return false;
    if (a.params[i].type->base != b.params[i].type->base) return false;
  }
  return true;
}

void Compiler::parameters(Routine& r, std::vector<Token>& nameTokens) {
  if (!acceptSymbol("(")) return;
  do {
    Token nameTok = peek();
    if (!isIdentifier()) syntaxError("<an identifier> <a double-quoted delimited-identifier> current");
    next();
    Param p;
    p.name = nameTok.text;
    if (acceptWord("IN")) {
      if (acceptWord("OUT")) p.mode = ParamMode::InOut;
    } else if (acceptWord("OUT")) {
      p.mode = ParamMode::Out;
    }
    acceptWord("NOCOPY");
    p.type = parseType();
    if (acceptSymbol(":=") || acceptWord("DEFAULT")) p.defaultValue = expression();
    for (const Param& q : r.params)
      if (q.name == p.name)
        error(nameTok, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
    r.params.push_back(std::move(p));
    nameTokens.push_back(nameTok);
  } while (acceptSymbol(","));
  expectSymbol(")");
}

Routine* Compiler::subprogram(bool packageLevel, bool specOnly) {
  Nest nest(this);
  bool isFunction = isWord("FUNCTION");
  Token kindTok = next();
  Token nameTok = peek();
  std::string name = expectIdentifier();
  auto owned = std::make_unique<Routine>();
  Routine* r = owned.get();
  r->name = name;
  r->line = kindTok.line;
  r->column = kindTok.column;
  r->level = packageLevel ? 0 : routine_->level + 1;
  r->package = package_;
  r->unit = package_ != nullptr ? &package_->body : &unit_->identity;
  std::vector<Token> paramTokens;
  parameters(*r, paramTokens);
  if (isFunction) {
    expectWord("RETURN");
    r->returnType = parseType();
  }
  while (isWord("DETERMINISTIC") || isWord("PIPELINED") || isWord("PARALLEL_ENABLE") ||
         isWord("RESULT_CACHE") || isWord("AUTHID")) {
    if (acceptWord("AUTHID")) {
      next();
      continue;
    }
    next();
  }
  // Overloads share one symbol; a definition completes an earlier declaration.
  Symbol* sym = nullptr;
  for (Scope* s = scope_; s != nullptr; s = s->parent) {
    auto it = s->names.find(name);
    if (it != s->names.end() && it->second->kind == SymbolKind::Routines) {
      sym = it->second;
      break;
    }
    if (!s->packageLevel || s->parent == nullptr || !s->parent->packageLevel) break;
  }
  Routine* declared = nullptr;
  if (sym != nullptr) {
    for (Routine* other : sym->routines)
      if (!other->defined && sameSignature(*other, *r)) declared = other;
  }
  if (acceptSymbol(";")) {
    if (declared == nullptr) {
      if (sym == nullptr || lookupLocalScope(name) == nullptr) sym = declare(nameTok, name, SymbolKind::Routines);
      sym->routines.push_back(r);
      undefinedRoutines_.push_back({r, nameTok});
      if (package_ != nullptr) package_->routines.push_back(std::move(owned));
      else unit_->routines.push_back(std::move(owned));
    }
    return declared != nullptr ? declared : r;
  }
  if (specOnly) syntaxError(";");
  if (!acceptWord("IS")) expectWord("AS");
  if (declared != nullptr) {
    // Keep the declared routine object (callers already point at it); the
    // defaults may be written on either side.
    declared->line = r->line;
    declared->column = r->column;
    for (size_t i = 0; i < r->params.size(); ++i)
      if (!declared->params[i].defaultValue && r->params[i].defaultValue)
        declared->params[i].defaultValue = std::move(r->params[i].defaultValue);
    r = declared;
  } else {
    if (sym == nullptr || lookupLocalScope(name) == nullptr) sym = declare(nameTok, name, SymbolKind::Routines);
    sym->routines.push_back(r);
    if (package_ != nullptr) package_->routines.push_back(std::move(owned));
    else unit_->routines.push_back(std::move(owned));
  }
  r->defined = true;
  auto state = std::make_unique<RoutineState>();
  state->routine = r;
  state->outer = routine_;
  state->level = r->level;
  RoutineState* st = state.get();
  routineStore_.push_back(std::move(state));
  routineBody(*r, paramTokens, st);
  Token endName = peek();
  if (isIdentifier()) {
    next();
    if (endName.text != name)
      error(endName, "PLS-00113: END identifier '" + endName.text + "' must match '" + name + "' at line " +
                         std::to_string(nameTok.line) + ", column " + std::to_string(nameTok.column));
  }
  expectSymbol(";");
  return r;
}

void Compiler::routineBody(Routine& r, const std::vector<Token>& paramTokens, RoutineState* state) {
  RoutineState* savedRoutine = routine_;
  Scope* savedScope = scope_;
  std::vector<StmtPtr>* savedDecls = decls_;
  BodyState restore(*this);
  routine_ = state;
  pushScope();
  scope_->routine = state;
  scope_->qualifier = r.name;
  for (size_t i = 0; i < r.params.size(); ++i) {
    Param& p = r.params[i];
    Symbol* s = declare(paramTokens[i], p.name, SymbolKind::Variable);
    s->type = p.type;
    s->readOnly = p.mode == ParamMode::In;
    s->inPackage = false;
    s->package = nullptr;
    s->level = r.level;
    s->slot = allocateSlot(false);
    p.slot = s->slot;
    recordLocal(*s);
  }
  auto body = std::make_unique<Block>();
  decls_ = &body->declarations;
  try {
    declarations(false, false);
    expectWord("BEGIN");
  } catch (const SyntaxError&) {
    skipToStatementEnd();
  }
  statementList(body->body, {"END", "EXCEPTION"});
  if (acceptWord("EXCEPTION")) exceptionHandlers(*body);
  popScope();
  scope_ = savedScope;
  routine_ = savedRoutine;
  decls_ = savedDecls;
  if (body->declarations.empty() && body->handlers.empty()) r.statements = &body->body;
  r.body = std::move(body);
  r.endLine = peek().line;
  if (!acceptWord("END")) syntaxError("end");
}

void Compiler::checkEndName(const std::string& expected, const Token& start) {
  Token endName = peek();
  if (isIdentifier()) {
    next();
    if (endName.text != expected)
      error(endName, "PLS-00113: END identifier '" + endName.text + "' must match '" + expected + "' at line " +
                         std::to_string(start.line) + ", column " + std::to_string(start.column));
  }
}

}  // namespace engine::plsql
