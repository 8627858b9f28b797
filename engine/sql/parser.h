#pragma once
// Recursive-descent parser for the Oracle SQL the engine runs. It accepts one
// statement (a trailing ';' is allowed for SQL, not required) and reports the
// first error with Oracle's code and text; it never throws out of parse().

#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/sql/ast.h"
#include "engine/syntax/token.h"

namespace engine::sql {

bool parseStatement(std::string_view text, Statement& statement, Error& error);

// The statement's kind as a client shows it ("CREATE TABLE", "INSERT", ...).
std::string commandName(const Statement& statement);

class Parser {
 public:
  explicit Parser(std::string_view text);

  bool parse(Statement& statement, Error& error);

  // Used by the pieces of the parser in separate files.
  struct Failure {
    int code;
    std::string text;
  };
  const syntax::Token& peek(size_t ahead = 0) const;
  const syntax::Token& advance();
  bool atWord(std::string_view word, size_t ahead = 0) const;
  bool atSymbol(std::string_view symbol, size_t ahead = 0) const;
  bool acceptWord(std::string_view word);
  bool acceptSymbol(std::string_view symbol);
  void expectWord(std::string_view word);
  void expectSymbol(std::string_view symbol);
  [[noreturn]] void fail(int code, std::string text) const;
  [[noreturn]] void failHere() const;  // the fitting error for the current token
  std::string identifier();             // a Word (not reserved) or a quoted identifier
  bool atIdentifier() const;
  std::vector<std::string> qualifiedName();  // a[.b[.c]]
  std::string_view sourceBetween(uint32_t from, uint32_t to) const;

  ExprPtr expression();
  ExprPtr condition() { return expression(); }
  std::shared_ptr<Select> query();
  std::shared_ptr<Select> subqueryInParens();

 private:
  ExprPtr orExpr();
  ExprPtr andExpr();
  ExprPtr notExpr();
  ExprPtr comparison();
  ExprPtr additive();
  ExprPtr multiplicative();
  ExprPtr unary();
  ExprPtr primary();
  ExprPtr functionCall(std::vector<std::string> path, const syntax::Token& start);
  ExprPtr caseExpr(const syntax::Token& start);
  std::shared_ptr<Select> queryTerm();
  std::shared_ptr<Select> queryBlock();
  void selectList(Select& select);
  void fromClause(Select& select);
  TableRef tableReference();
  TableRef tablePrimary();
  void orderBy(std::vector<OrderItem>& items);
  void finishExpr(Expr& expr, const syntax::Token& start);

  void statement(Statement& statement);
  std::string password();
  void insert(Statement& statement);
  void update(Statement& statement);
  void deleteStatement(Statement& statement);
  void merge(Statement& statement);
  void setList(std::vector<Assignment>& assignments);
  ExprPtr valueOrDefault();
  void create(Statement& statement);
  void createTable(Statement& statement);
  void columnDefinition(Statement& statement);
  void defaultClause(ColumnDefinition& column);
  ConstraintDefinition constraintClause(std::string name, bool columnLevel,
                                        const std::string& column);
  void createSequence(Statement& statement);
  void createUnit(Statement& statement, uint32_t unitStart);
  void alter(Statement& statement);
  void alterTable(Statement& statement);
  void drop(Statement& statement);
  void dataType(ColumnDefinition& column);
  void skipToEnd();

  // Counts the recursion of expressions and queries, so that hostile nesting
  // meets an error long before the thread's stack runs out.
  struct NestingGuard {
    explicit NestingGuard(Parser& parser);
    ~NestingGuard() { --parser.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    Parser& parser;
  };

  std::string_view text_;
  std::vector<syntax::Token> tokens_;
  size_t pos_ = 0;
  int depth_ = 0;
};

bool isReservedWord(std::string_view word);

}  // namespace engine::sql
