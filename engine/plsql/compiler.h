#pragma once
// The PL/SQL compiler: one pass over the tokens that parses, resolves names,
// checks types and builds the executable tree, as a one-pass compiler in the
// Lua tradition does. Errors go into the unit's error list with line and
// column; after a syntax error the parser skips to the next statement
// boundary and goes on, so one compilation reports every error a user needs
// (syntax errors only when there are any, as Oracle does). The compiler never
// prints and never throws to its caller.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/plsql/nodes_call.h"
#include "engine/plsql/nodes_sql.h"
#include "engine/plsql/nodes_stmt.h"
#include "engine/plsql/unit.h"
#include "engine/syntax/token.h"

namespace engine::plsql {

struct CompileOptions {
  std::string owner;               // schema the unit belongs to ("HR")
  bool debug = false;              // carry debug information
  UnitResolver* resolver = nullptr; // other stored units; may be null
  // Anonymous blocks: the types the client declared its bind variables with
  // (upper-case names), so that overloads are chosen as Oracle chooses them.
  // A bind not listed here takes any type.
  std::vector<std::pair<std::string, TypeRef>> bindTypes;
  // A package of the engine's own (SYS.DBMS_DEBUG): it may call the native
  // routines behind it.
  bool systemUnit = false;
};

std::shared_ptr<CompiledUnit> compileAnonymousBlock(std::string_view source, const CompileOptions& options);
// source: the stored text of a PROCEDURE or FUNCTION (starting with the keyword).
std::shared_ptr<CompiledUnit> compileSubprogramUnit(std::string_view source, const CompileOptions& options);
// spec and body: stored texts of PACKAGE and PACKAGE BODY; body may be empty.
std::shared_ptr<CompiledUnit> compilePackage(std::string_view spec, std::string_view body,
                                             const CompileOptions& options);

// Errors in the order ALL_ERRORS lists them: by line and position, a
// "PL/SQL: Statement ignored" before the error found at the same place.
std::vector<CompileError> catalogOrder(std::vector<CompileError> errors);

using syntax::Token;
using syntax::TokenKind;

// A new expression node of a type, placed at a token of the source.
template <typename T>
std::unique_ptr<T> node(const Token& t, TypeRef type) {
  auto n = std::make_unique<T>();
  n->line = t.line;
  n->column = t.column;
  n->type = std::move(type);
  return n;
}

// A new statement node placed at a token of the source.
template <typename T>
std::unique_ptr<T> at(const Token& t) {
  auto n = std::make_unique<T>();
  n->line = t.line;
  n->column = t.column;
  return n;
}

class Compiler {
 public:
  Compiler(const CompileOptions& options, std::shared_ptr<CompiledUnit> unit);

  void anonymousBlock(std::string_view source);
  void subprogramUnit(std::string_view source);
  void packageSpec(std::string_view source);
  void packageBody(std::string_view source);
  // Sorts the errors by position and keeps only syntax errors when there are any.
  void finish(std::vector<CompileError>& errors);

 private:
  struct SyntaxError {};  // unwinds the parser to the next statement boundary

  struct RoutineState {
    Routine* routine = nullptr;
    RoutineState* outer = nullptr;
    int level = 0;
    int nextSlot = 0;
  };

  struct Label {
    std::string name;
    bool isLoop = false;
  };

  struct Scope {
    Scope* parent = nullptr;
    std::unordered_map<std::string, Symbol*> names;
    RoutineState* routine = nullptr;  // null for a package's declarations
    bool packageLevel = false;
    const Label* loopLabel = nullptr; // set for the scope of a loop body
    bool isLoop = false;
    std::string qualifier;            // a block's label or a subprogram's name: outer.x names its x
    uint32_t fromLine = 0;
    std::vector<size_t> locals;  // indexes into the routine's LocalInfo list
  };

  struct ListContext {
    StmtList* list = nullptr;
    std::unordered_map<std::string, const Label*> labels;
  };

  struct PendingGoto {
    GotoStmt* stmt;
    std::string name;
    std::vector<ListContext*> chain;  // innermost last
    uint32_t line, column;
  };

  // ---- tokens (compiler_tokens.cpp)
  void load(std::string_view source, std::vector<CompileError>* errors);
  const Token& peek(size_t ahead = 0) const;
  Token next();
  bool isWord(std::string_view w, size_t ahead = 0) const { return peek(ahead).isWord(w); }
  bool isSymbol(std::string_view s, size_t ahead = 0) const { return peek(ahead).isSymbol(s); }
  bool acceptWord(std::string_view w);
  bool acceptSymbol(std::string_view s);
  void expectWord(std::string_view w);
  void expectSymbol(std::string_view s);
  std::string expectIdentifier();
  bool isIdentifier(size_t ahead = 0) const;
  [[noreturn]] void syntaxError(std::string_view expecting);
  void skipToStatementEnd();
  bool atBlockEnd() const;
  void error(const Token& at, std::string text);
  void error(uint32_t line, uint32_t column, std::string text);
  std::string tokenText(const Token& t) const;
  void enterNesting();
  void leaveNesting() { --nesting_; }
  struct Nest {
    Compiler* c;
    explicit Nest(Compiler* compiler) : c(compiler) { c->enterNesting(); }
    ~Nest() { c->leaveNesting(); }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
  };
  std::string sourceBetween(size_t fromToken, size_t toToken) const;

  // ---- scopes and symbols (compiler_scope.cpp)
  Scope* pushScope(bool isLoop = false);
  void popScope();
  Symbol* declare(const Token& at, const std::string& name, SymbolKind kind);
  Symbol* lookup(const std::string& name) const;
  // `member` declared in the innermost enclosing block or subprogram that
  // `qualifier` names; null when there is none.
  Symbol* lookupQualified(const std::string& qualifier, const std::string& member) const;
  Symbol* lookupLocalScope(const std::string& name) const;
  int allocateSlot(bool packageLevel);
  VarRef refFor(const Symbol& s) const;
  Symbol* bindSymbol(const std::string& name);
  std::shared_ptr<const CompiledUnit> findUnit(const std::string& owner, const std::string& name,
                                               const Token& at);
  void recordLocal(const Symbol& s);
  // A statement of the routine being compiled starts on this line.
  void noteCodeLine(uint32_t line);
  void finishScopeInfo(Scope* s, uint32_t toLine);

  // ---- declarations and units (compiler_decl.cpp)
  void declarations(bool packageLevel, bool specOnly);
  void declaration(bool packageLevel, bool specOnly);
  void variableDeclaration(bool packageLevel, const Token& nameTok);
  void typeDeclaration(bool packageLevel);
  void subtypeDeclaration();
  void exceptionPragma();
  void cursorDeclaration(bool packageLevel);
  TypeRef parseType();
  TypeRef parseTypeSuffix(TypeRef base);
  Routine* subprogram(bool packageLevel, bool specOnly);
  void parameters(Routine& r, std::vector<Token>& nameTokens);
  void routineBody(Routine& r, const std::vector<Token>& paramTokens, RoutineState* state);
  void checkEndName(const std::string& expected, const Token& start);
  std::unique_ptr<Block> blockBody(const void* label, bool requireBegin);
  bool sameSignature(const Routine& a, const Routine& b) const;

  // ---- statements (compiler_stmt.cpp)
  void statementList(StmtList& list, std::initializer_list<std::string_view> terminators);
  StmtPtr statement(ListContext& ctx);
  StmtPtr assignmentOrCall();
  StmtPtr ifStatement();
  StmtPtr caseStatement();
  StmtPtr loopStatement(const Label* label);
  StmtPtr forStatement(const Label* label);
  void loopBody(StmtList& body);
  int loopRecord(const Token& at, const std::string& name, TypeRef type);
  void cursorLoopRest(const Token& start, const Token& indexTok, const std::string& index);
  StmtPtr exitOrContinue(bool isExit);
  StmtPtr gotoStatement();
  StmtPtr returnStatement();
  StmtPtr raiseStatement();

  // ---- SQL inside PL/SQL (compiler_sql.cpp)
  StmtPtr embeddedSql(std::string what);
  StmtPtr unsupportedSql(std::string what);
  StmtPtr dynamicSql();
  StmtPtr cursorForLoop(const Label* label, const Token& start, const Token& indexTok, const std::string& index);
  void valuesFromPlsql(SqlText& out, const Token& at);
  void collectSql(SqlText& out, std::vector<PlacePtr>* into, bool untilCloseParen);
  void noteStoredUnitInSql(const Token& t);
  void noteTable(const std::vector<std::string>& name);
  bool refersToPlsql(const Token& t, const std::set<std::string>& columns);
  std::set<std::string> sqlColumnNames(size_t from);
  TypeRef tableAttributeType(const std::vector<std::pair<std::string, Token>>& parts, const std::string& attribute);
  StmtPtr cursorStatement();
  StmtPtr namedCursorLoop(const Label* label, const Token& start, const Token& indexTok, const std::string& index);
  bool cursorArguments(const CursorDef& def, std::vector<ExprPtr>& args);
  ExprPtr cursorAttribute(const Symbol& cursor, const Token& at);
  std::optional<std::vector<std::string>> checkSql(const SqlText& sql, size_t fromToken);
  void exceptionHandlers(Block& block);
  void resolveGotos(ListContext& ctx);
  StmtPtr assignTo(PlacePtr place, const Token& at);

  // ---- expressions (compiler_expr.cpp)
  ExprPtr expression();
  ExprPtr orExpr();
  ExprPtr andExpr();
  ExprPtr notExpr();
  ExprPtr comparison();
  ExprPtr additive();
  ExprPtr multiplicative();
  ExprPtr unary();
  ExprPtr power();
  ExprPtr primary();
  ExprPtr caseExpression();
  ExprPtr literal();
  ExprPtr datetimeLiteral();
  ExprPtr errorExpr(const Token& at);
  ExprPtr booleanCondition();
  void requireType(const Expr& e, BaseType wanted, const Token& at);
  TypeRef arithmeticType(const Expr& a, const Expr& b) const;

  // ---- names: variables, fields, elements, calls (compiler_names.cpp)
  ExprPtr nameExpression(bool asStatement, StmtPtr* statementOut);
  PlacePtr placeFor(ExprPtr& e, const Token& at);
  ExprPtr readVariable(Symbol& s, const Token& at);
  PlacePtr placeVariable(Symbol& s, const Token& at);
  struct ArgSyntax {
    std::string name;  // named notation, else empty
    ExprPtr value;
    Token at;
  };
  std::vector<ArgSyntax> argumentList();
  std::vector<ArgSyntax> extractArguments();
  bool bindArguments(const Routine& r, std::vector<ArgSyntax>& args, std::vector<Argument>& out,
                     bool report, const Token& at);
  Routine* chooseOverload(const std::vector<Routine*>& overloads, std::vector<ArgSyntax>& args,
                          const std::string& name, const Token& at, std::vector<Argument>& bound);
  ExprPtr callRoutine(const std::vector<Routine*>& overloads, std::vector<ArgSyntax> args,
                      const std::string& name, const Token& at, bool asStatement, StmtPtr* statementOut);
  ExprPtr builtinCall(const std::string& package, const std::string& name, const Token& at,
                      bool asStatement, StmtPtr* statementOut, bool& found);
  ExprPtr collectionMethod(ExprPtr coll, PlacePtr place, const std::string& method, const Token& at,
                           bool asStatement, StmtPtr* statementOut);
  ExprPtr selectors(ExprPtr base, PlacePtr place, bool asStatement, StmtPtr* statementOut);
  ExprPtr unitMember(const std::shared_ptr<const CompiledUnit>& unit, const Token& at, bool asStatement,
                     StmtPtr* statementOut);
  int hopsTo(const Routine& callee) const;

  CompileOptions options_;
  std::shared_ptr<CompiledUnit> unit_;
  std::string_view source_;
  std::vector<Token> tokens_;
  size_t pos_ = 0;
  std::vector<CompileError>* errors_ = nullptr;
  bool syntaxFailed_ = false;
  bool lexFailed_ = false;
  bool exprError_ = false;  // a semantic error in the statement being compiled
  int nesting_ = 0;
  Scope* scope_ = nullptr;
  std::vector<std::unique_ptr<Scope>> scopeStore_;
  RoutineState* routine_ = nullptr;
  std::vector<std::unique_ptr<RoutineState>> routineStore_;
  std::vector<std::unique_ptr<Label>> labels_;
  std::vector<ListContext*> lists_;
  // Puts back where declarations' InitVar statements go, the scope and the
  // routine when a syntax error unwinds a block or subprogram body, which
  // would otherwise leave them pointing into the nodes it discarded.
  struct BodyState {
    Compiler& c;
    std::vector<StmtPtr>* decls;
    Scope* scope;
    RoutineState* routine;
    explicit BodyState(Compiler& compiler)
        : c(compiler), decls(compiler.decls_), scope(compiler.scope_), routine(compiler.routine_) {}
    ~BodyState() {
      c.decls_ = decls;
      c.scope_ = scope;
      c.routine_ = routine;
    }
    BodyState(const BodyState&) = delete;
    BodyState& operator=(const BodyState&) = delete;
  };
  std::vector<PendingGoto> gotos_;
  void forgetGotosFrom(size_t count);  // drops the pending GOTOs of discarded statements
  Package* package_ = nullptr;
  int packageSlots_ = 0;
  Routine* packageInit_ = nullptr;
  std::vector<StmtPtr>* decls_ = nullptr;  // where declarations' InitVar statements go
  std::vector<std::pair<Routine*, Token>> undefinedRoutines_;
  const Label* pendingLabel_ = nullptr;   // <<label>> just before the statement being compiled
  int handlerDepth_ = 0;                  // inside exception handlers (RAISE; allowed)
  // Variable reads -> their symbol, for making places of them. Keyed by
  // address, so an entry may outlive its expression and the address be
  // reused: variableOf() accepts an entry only for a read of that variable.
  struct VariableOrigin {
    const Symbol* symbol;
    VarRef ref;
  };
  std::unordered_map<const Expr*, VariableOrigin> varOrigin_;
  void noteVariableRead(const Expr* e, const Symbol& s, const VarRef& ref) { varOrigin_[e] = {&s, ref}; }
  const Symbol* variableOf(const Expr* e) const;
};

}  // namespace engine::plsql
