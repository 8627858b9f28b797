// Statements: sequences with labels, control flow, blocks and handlers.

#include <algorithm>

#include "engine/plsql/compiler.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/nodes_text.h"

namespace engine::plsql {

namespace {

bool isTerminator(const Token& t, std::initializer_list<std::string_view> terminators) {
  if (t.kind != TokenKind::Word) return false;
  for (std::string_view w : terminators)
    if (t.text == w) return true;
  return false;
}

}  // namespace

void Compiler::statementList(StmtList& list, std::initializer_list<std::string_view> terminators) {
  ListContext ctx;
  ctx.list = &list;
  lists_.push_back(&ctx);
  Token first = peek();
  size_t parsed = 0;
  while (true) {
    if (peek().kind == TokenKind::End) {
      try {
        syntaxError("begin case declare end exception exit for goto if loop mod null pragma raise return "
                    "select update while with <an identifier>");
      } catch (const SyntaxError&) {
      }
      break;
    }
    if (isTerminator(peek(), terminators)) break;
    pendingLabel_ = nullptr;
    size_t gotosBefore = gotos_.size();
    try {
      while (isSymbol("<<")) {
        next();
        Token nameTok = peek();
        std::string name = expectIdentifier();
        expectSymbol(">>");
        labels_.push_back(std::make_unique<Label>(Label{name, false}));
        pendingLabel_ = labels_.back().get();
        ctx.labels[name] = pendingLabel_;
        list.labels.emplace_back(pendingLabel_, list.stmts.size());
      }
      ++parsed;
      gotosBefore = gotos_.size();
      StmtPtr s = statement(ctx);
      // A nested block reports no line of its own; its statements do.
      if (s && dynamic_cast<const Block*>(s.get()) == nullptr) noteCodeLine(s->line);
      if (s) list.stmts.push_back(std::move(s));
      else forgetGotosFrom(gotosBefore);
    } catch (const SyntaxError&) {
      // The statement, and any GOTO inside it, is gone: its pending GOTOs
      // must not be resolved through freed nodes.
      forgetGotosFrom(gotosBefore);
      skipToStatementEnd();
    }
  }
  if (parsed == 0 && !syntaxFailed_ && peek().kind != TokenKind::End) {
    try {
      syntaxError("begin case declare exit for goto if loop mod null pragma raise return select update "
                  "while with <an identifier>");
    } catch (const SyntaxError&) {
    }
  }
  (void)first;
  resolveGotos(ctx);
  lists_.pop_back();
}

void Compiler::forgetGotosFrom(size_t count) {
  if (gotos_.size() > count) gotos_.erase(gotos_.begin() + static_cast<std::ptrdiff_t>(count), gotos_.end());
}

void Compiler::resolveGotos(ListContext& ctx) {
  for (PendingGoto& g : gotos_) {
    if (g.stmt->label != nullptr) continue;
    if (std::find(g.chain.begin(), g.chain.end(), &ctx) == g.chain.end()) continue;
    auto it = ctx.labels.find(g.name);
    if (it != ctx.labels.end()) g.stmt->label = it->second;
  }
  if (lists_.size() == 1) {
    for (PendingGoto& g : gotos_) {
      if (g.stmt->label == nullptr)
        error(g.line, g.column, "PLS-00375: illegal GOTO statement; this GOTO cannot branch to label '" + g.name + "'");
    }
    gotos_.clear();
  }
}

StmtPtr Compiler::statement(ListContext& ctx) {
  (void)ctx;
  Nest nest(this);
  Token start = peek();
  bool savedError = exprError_;
  exprError_ = false;
  StmtPtr s;
  const Label* label = pendingLabel_;
  pendingLabel_ = nullptr;
  if (start.kind == TokenKind::Word) {
    const std::string& w = start.text;
    if (w == "IF") s = ifStatement();
    else if (w == "CASE") s = caseStatement();
    else if (w == "LOOP" || w == "WHILE") s = loopStatement(label);
    else if (w == "FOR") s = forStatement(label);
    else if (w == "EXIT") s = exitOrContinue(true);
    else if (w == "CONTINUE" && (peek(1).isSymbol(";") || peek(1).isWord("WHEN") || isIdentifier(1)))
      s = exitOrContinue(false);
    else if (w == "GOTO") s = gotoStatement();
    else if (w == "NULL") {
      next();
      expectSymbol(";");
      s = at<NullStmt>(start);
    } else if (w == "RETURN") s = returnStatement();
    else if (w == "RAISE") s = raiseStatement();
    else if (w == "BEGIN" || w == "DECLARE") {
      pushScope();
      if (label != nullptr) scope_->qualifier = label->name;
      auto b = blockBody(label, true);
      popScope();
      s = std::move(b);
    } else if (w == "SELECT" || w == "INSERT" || w == "UPDATE" || w == "DELETE" || w == "MERGE" ||
               w == "COMMIT" || w == "ROLLBACK" || w == "SAVEPOINT" || w == "LOCK" || w == "OPEN" ||
               w == "FETCH" || w == "CLOSE" || w == "WITH" || (w == "SET" && peek(1).isWord("TRANSACTION")) ||
               (w == "EXECUTE" && peek(1).isWord("IMMEDIATE"))) {
      s = embeddedSql(w == "EXECUTE" ? "EXECUTE IMMEDIATE" : w);
    }
  }
  if (!s) s = assignmentOrCall();
  if (exprError_) error(start, "PL/SQL: Statement ignored");
  exprError_ = savedError;
  return s;
}

StmtPtr Compiler::assignmentOrCall() {
  Token start = peek();
  if (start.kind != TokenKind::Word && start.kind != TokenKind::QuotedIdentifier && start.kind != TokenKind::Bind)
    syntaxError("begin case declare end exception exit for goto if loop mod null pragma raise return select "
                "update while with <an identifier> <a double-quoted delimited-identifier> <a bind variable> << "
                "continue close current delete fetch lock insert open rollback savepoint set sql execute commit "
                "forall merge pipe purge");
  if (start.kind == TokenKind::Word && !isIdentifier()) syntaxError("an identifier");
  StmtPtr call;
  ExprPtr target = nameExpression(true, &call);
  if (call) {
    expectSymbol(";");
    return call;
  }
  Token op = peek();
  if (acceptSymbol(":=")) {
    PlacePtr place = placeFor(target, start);
    return assignTo(std::move(place), start);
  }
  if (isSymbol("=") ) {
    syntaxError(":= . ( @ % ;");
  }
  if (!target || target->type->base != BaseType::Any || !exprError_) {
    if (isSymbol(";")) {
      error(start, "PLS-00221: '" + start.text + "' is not a procedure or is undefined");
      next();
      return nullptr;
    }
    syntaxError(":= . ( @ % ;");
  }
  // The name was already reported as undeclared: skip the rest quietly, but
  // not past the END of the block (a missing ';' is still a syntax error).
  while (peek().kind != TokenKind::End && !isSymbol(";") && !atBlockEnd()) next();
  expectSymbol(";");
  (void)op;
  return nullptr;
}

StmtPtr Compiler::assignTo(PlacePtr place, const Token& start) {
  Token valueTok = peek();
  ExprPtr value = expression();
  expectSymbol(";");
  if (!place) return nullptr;
  const Type& target = *place->type;
  const Type& source = *value->type;
  auto composite = [](const Type& t) { return t.base == BaseType::Record || t.base == BaseType::Collection; };
  if (target.base != BaseType::Any && source.base != BaseType::Any &&
      ((target.base == BaseType::Boolean) != (source.base == BaseType::Boolean) ||
       ((composite(target) || composite(source)) && place->type.get() != value->type.get()))) {
    error(valueTok, "PLS-00382: expression is of wrong type");
    return nullptr;
  }
  if (auto* var = dynamic_cast<VarPlace*>(place.get()); var && var->ref.kind == VarRef::Kind::Local) {
    StmtPtr s = assignmentToLocal(var->ref.slot, place->type, std::move(value));
    s->line = start.line;
    s->column = start.column;
    return s;
  }
  auto s = at<Assign>(start);
  s->target = std::move(place);
  s->value = std::move(value);
  s->optimise();
  return s;
}

StmtPtr Compiler::ifStatement() {
  Token start = next();
  auto s = at<IfStmt>(start);
  do {
    ExprPtr cond = booleanCondition();
    expectWord("THEN");
    s->branches.emplace_back(std::move(cond), StmtList{});
    statementList(s->branches.back().second, {"ELSIF", "ELSE", "END"});
  } while (acceptWord("ELSIF"));
  if (acceptWord("ELSE")) statementList(s->otherwise, {"END"});
  expectWord("END");
  expectWord("IF");
  expectSymbol(";");
  return s;
}

StmtPtr Compiler::caseStatement() {
  Token start = next();
  auto s = at<CaseStmt>(start);
  if (!isWord("WHEN")) s->selector = expression();
  if (!isWord("WHEN")) syntaxError("when");
  while (acceptWord("WHEN")) {
    ExprPtr w = s->selector ? expression() : booleanCondition();
    expectWord("THEN");
    s->whens.emplace_back(std::move(w), StmtList{});
    statementList(s->whens.back().second, {"WHEN", "ELSE", "END"});
  }
  if (acceptWord("ELSE")) {
    s->hasElse = true;
    statementList(s->otherwise, {"END"});
  }
  expectWord("END");
  expectWord("CASE");
  if (isIdentifier()) next();
  expectSymbol(";");
  return s;
}

StmtPtr Compiler::loopStatement(const Label* label) {
  Token start = next();
  auto s = at<LoopStmt>(start);
  s->label = label;
  if (start.isWord("WHILE")) {
    s->condition = booleanCondition();
    expectWord("LOOP");
  }
  Scope* loopScope = pushScope(true);
  loopScope->loopLabel = label;
  loopBody(s->body);
  return s;
}

// The read-only record a cursor FOR loop declares; returns its slot.
int Compiler::loopRecord(const Token& at, const std::string& name, TypeRef type) {
  Symbol* rec = declare(at, name, SymbolKind::Variable);
  rec->type = std::move(type);
  rec->readOnly = true;
  rec->slot = allocateSlot(false);
  recordLocal(*rec);
  return rec->slot;
}

// A loop's statements up to END LOOP [label]; closes the loop's scope.
void Compiler::loopBody(StmtList& body) {
  statementList(body, {"END"});
  popScope();
  expectWord("END");
  expectWord("LOOP");
  if (isIdentifier()) next();
  expectSymbol(";");
}

// The record index and body of a cursor FOR loop, parsed and checked while the
// loop itself cannot run yet; closes the loop's scope.
void Compiler::cursorLoopRest(const Token& start, const Token& indexTok, const std::string& index) {
  Symbol* rec = declare(indexTok, index, SymbolKind::Variable);
  rec->type = anyType();
  rec->slot = allocateSlot(false);
  expectWord("LOOP");
  auto body = at<LoopStmt>(start);
  loopBody(body->body);
}

StmtPtr Compiler::forStatement(const Label* label) {
  Token start = next();
  Token indexTok = peek();
  std::string index = expectIdentifier();
  expectWord("IN");
  bool reverse = acceptWord("REVERSE");
  Scope* loopScope = pushScope(true);
  loopScope->loopLabel = label;
  if (isSymbol("(") && (peek(1).isWord("SELECT") || peek(1).isWord("WITH")))
    return cursorForLoop(label, start, indexTok, index);
  if (const Symbol* c = isIdentifier() ? lookup(peek().text) : nullptr; c != nullptr && c->kind == SymbolKind::Cursor)
    return namedCursorLoop(label, start, indexTok, index);
  auto s = at<ForStmt>(start);
  s->label = label;
  s->reverse = reverse;
  s->low = expression();
  if (isWord("LOOP") || isSymbol(";")) {
    // FOR r IN cursor_name LOOP
    auto sql = at<Unsupported>(start);
    sql->what = "a cursor FOR loop";
    cursorLoopRest(start, indexTok, index);
    return sql;
  }
  expectSymbol("..");
  s->high = expression();
  expectWord("LOOP");
  Symbol* var = declare(indexTok, index, SymbolKind::Variable);
  var->type = plsIntegerType();
  var->readOnly = true;
  var->slot = allocateSlot(false);
  recordLocal(*var);
  s->slot = var->slot;
  loopBody(s->body);
  return s;
}

StmtPtr Compiler::exitOrContinue(bool isExit) {
  Token start = next();
  auto s = at<LoopJump>(start);
  s->isExit = isExit;
  const Scope* loop = nullptr;
  for (const Scope* sc = scope_; sc != nullptr && sc->routine == scope_->routine; sc = sc->parent)
    if (sc->isLoop) {
      loop = sc;
      break;
    }
  if (isIdentifier()) {
    Token labelTok = next();
    const Scope* found = nullptr;
    for (const Scope* sc = scope_; sc != nullptr && sc->routine == scope_->routine; sc = sc->parent)
      if (sc->isLoop && sc->loopLabel != nullptr && sc->loopLabel->name == labelTok.text) {
        found = sc;
        break;
      }
    if (found == nullptr) {
      error(labelTok, "PLS-00373: EXIT label '" + labelTok.text + "' must label a LOOP statement");
    } else {
      s->label = found->loopLabel;
    }
  }
  if (acceptWord("WHEN")) s->when = booleanCondition();
  expectSymbol(";");
  if (loop == nullptr) {
    error(start, "PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop");
    return nullptr;
  }
  return s;
}

StmtPtr Compiler::gotoStatement() {
  Token start = next();
  Token nameTok = peek();
  std::string name = expectIdentifier();
  expectSymbol(";");
  auto s = at<GotoStmt>(start);
  gotos_.push_back({s.get(), name, lists_, nameTok.line, nameTok.column});
  return s;
}

StmtPtr Compiler::returnStatement() {
  Token start = next();
  auto s = at<ReturnStmt>(start);
  Routine* r = routine_ != nullptr ? routine_->routine : nullptr;
  bool isFunction = r != nullptr && r->returnType != nullptr;
  if (!isSymbol(";")) {
    Token valueTok = peek();
    s->value = expression();
    if (!isFunction) error(start, "PLS-00372: In a procedure, RETURN statement cannot contain an expression");
    else if ((s->value->type->base == BaseType::Boolean) != (r->returnType->base == BaseType::Boolean) &&
             s->value->type->base != BaseType::Any && r->returnType->base != BaseType::Any)
      error(valueTok, "PLS-00382: expression is of wrong type");
    s->type = isFunction ? r->returnType : nullptr;
    s->optimise();
  } else if (isFunction) {
    error(start, "PLS-00503: RETURN <value> statement required for this return from function");
  }
  expectSymbol(";");
  return s;
}

StmtPtr Compiler::raiseStatement() {
  Token start = next();
  auto s = at<RaiseStmt>(start);
  if (acceptSymbol(";")) {
    if (handlerDepth_ == 0) {
      error(start, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler");
      return nullptr;
    }
    s->reraise = true;
    return s;
  }
  Token nameTok = peek();
  std::string name = expectIdentifier();
  std::string qualified = name;
  Symbol* sym = lookup(name);
  if (acceptSymbol(".")) {
    Token member = peek();
    std::string m = expectIdentifier();
    qualified += "." + m;
    std::shared_ptr<const CompiledUnit> u = sym && sym->kind == SymbolKind::Unit ? sym->unit : nullptr;
    if (!sym) u = findUnit(options_.owner, name, nameTok);
    sym = nullptr;
    if (u) {
      auto it = u->exports.find(m);
      if (it != u->exports.end()) sym = it->second;
    }
    if (!sym && !u && name == "STANDARD") {
      name = m;
    } else if (!sym) {
      error(member, "PLS-00302: component '" + m + "' must be declared");
      expectSymbol(";");
      return nullptr;
    }
  }
  expectSymbol(";");
  s->name = qualified;
  if (sym != nullptr && sym->kind == SymbolKind::Exception) {
    s->identity = sym;
    s->code = sym->exceptionCode;
    return s;
  }
  if (int code = predefinedExceptionCode(name); code != 0 && sym == nullptr) {
    s->code = code;
    return s;
  }
  error(nameTok, "PLS-00201: identifier '" + qualified + "' must be declared");
  return nullptr;
}

void Compiler::exceptionHandlers(Block& block) {
  ++handlerDepth_;
  while (acceptWord("WHEN")) {
    Handler h;
    do {
      Token nameTok = peek();
      if (acceptWord("OTHERS")) {
        h.others = true;
        continue;
      }
      std::string name = expectIdentifier();
      Symbol* sym = lookup(name);
      if (acceptSymbol(".")) {
        Token member = peek();
        std::string m = expectIdentifier();
        std::shared_ptr<const CompiledUnit> u = sym && sym->kind == SymbolKind::Unit ? sym->unit : nullptr;
        if (!sym) u = findUnit(options_.owner, name, nameTok);
        sym = nullptr;
        if (u) {
          auto it = u->exports.find(m);
          if (it != u->exports.end()) sym = it->second;
        }
        if (!sym && name == "STANDARD") {
          name = m;
        } else if (!sym) {
          error(member, "PLS-00302: component '" + m + "' must be declared");
          continue;
        }
      }
      if (sym != nullptr && sym->kind == SymbolKind::Exception) {
        ExceptionChoice c;
        if (sym->exceptionCode != 0) c.code = sym->exceptionCode;
        else c.identity = sym;
        h.choices.push_back(c);
      } else if (int code = predefinedExceptionCode(name); code != 0 && sym == nullptr) {
        h.choices.push_back({code, nullptr});
      } else {
        error(nameTok, "PLS-00201: identifier '" + name + "' must be declared");
      }
    } while (acceptWord("OR"));
    expectWord("THEN");
    pushScope();
    statementList(h.body, {"WHEN", "END"});
    popScope();
    block.handlers.push_back(std::move(h));
  }
  --handlerDepth_;
  if (block.handlers.empty()) syntaxError("when");
}

std::unique_ptr<Block> Compiler::blockBody(const void* label, bool requireBegin) {
  Token start = peek();
  auto b = at<Block>(start);
  b->label = label;
  std::vector<StmtPtr>* savedDecls = decls_;
  BodyState restore(*this);
  decls_ = &b->declarations;
  if (acceptWord("DECLARE")) declarations(false, false);
  if (requireBegin) expectWord("BEGIN");
  statementList(b->body, {"END", "EXCEPTION"});
  if (acceptWord("EXCEPTION")) exceptionHandlers(*b);
  decls_ = savedDecls;
  expectWord("END");
  if (isIdentifier()) {
    Token endName = next();
    const Label* l = static_cast<const Label*>(label);
    if (l == nullptr || l->name != endName.text) {
      if (l != nullptr)
        error(endName, "PLS-00113: END identifier '" + endName.text + "' must match '" + l->name + "'");
    }
  }
  expectSymbol(";");
  return b;
}

}  // namespace engine::plsql
