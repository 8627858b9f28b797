#include <algorithm>
#include <array>

#include "engine/sql/parser.h"
#include "engine/syntax/lexer.h"

namespace engine::sql {

using syntax::Token;
using syntax::TokenKind;

bool isReservedWord(std::string_view word) {
  static constexpr std::array<std::string_view, 56> kReserved = {
      "ALL",    "ALTER",  "AND",       "ANY",     "AS",      "ASC",       "BETWEEN", "BY",
      "CASE",   "CHECK",  "CONNECT",   "CREATE",  "CROSS",   "DEFAULT",   "DELETE",  "DESC",
      "DISTINCT", "DROP", "ELSE",      "END",     "EXISTS",  "FETCH",     "FOR",     "FROM",
      "FULL",   "GROUP",  "HAVING",    "IN",      "INNER",   "INSERT",    "INTERSECT", "INTO",
      "IS",     "JOIN",   "LEFT",      "LIKE",    "MINUS",   "NATURAL",   "NOT",     "NULL",
      "ON",     "OR",     "ORDER",     "OUTER",   "PRIOR",   "RIGHT",     "SELECT",  "SET",
      "START",  "THEN",   "UNION",     "UPDATE",  "USING",   "VALUES",    "WHEN",    "WHERE"};
  return std::find(kReserved.begin(), kReserved.end(), word) != kReserved.end();
}

Parser::Parser(std::string_view text) : text_(text), tokens_(syntax::Lexer::tokenize(text)) {}

bool parseStatement(std::string_view text, Statement& statement, Error& error) {
  Parser parser(text);
  return parser.parse(statement, error);
}

bool Parser::parse(Statement& statement, Error& error) {
  try {
    for (const Token& token : tokens_)
      if (token.kind == TokenKind::Error) {
        size_t colon = token.text.find(':');
        fail(std::atoi(token.text.substr(4, colon - 4).c_str()), token.text);
      }
    if (peek().kind == TokenKind::End) fail(900, "ORA-00900: invalid SQL statement");
    this->statement(statement);
    return true;
  } catch (const Failure& failure) {
    error.code = failure.code;
    error.text = failure.text;
    return false;
  }
}

const Token& Parser::peek(size_t ahead) const {
  size_t index = std::min(pos_ + ahead, tokens_.size() - 1);
  return tokens_[index];
}

const Token& Parser::advance() {
  const Token& token = tokens_[pos_];
  if (pos_ + 1 < tokens_.size()) ++pos_;
  return token;
}

bool Parser::atWord(std::string_view word, size_t ahead) const { return peek(ahead).isWord(word); }
bool Parser::atSymbol(std::string_view symbol, size_t ahead) const {
  return peek(ahead).isSymbol(symbol);
}

bool Parser::acceptWord(std::string_view word) {
  if (!atWord(word)) return false;
  advance();
  return true;
}

bool Parser::acceptSymbol(std::string_view symbol) {
  if (!atSymbol(symbol)) return false;
  advance();
  return true;
}

void Parser::expectWord(std::string_view word) {
  if (acceptWord(word)) return;
  if (word == "FROM") fail(923, "ORA-00923: FROM keyword not found where expected");
  if (word == "VALUES") fail(926, "ORA-00926: missing VALUES keyword");
  if (word == "SET") fail(971, "ORA-00971: missing SET keyword");
  if (word == "INTO") fail(925, "ORA-00925: missing INTO keyword");
  if (word == "BY") fail(924, "ORA-00924: missing BY keyword");
  if (word == "THEN" || word == "END" || word == "AS" || word == "KEY" || word == "ON")
    fail(905, "ORA-00905: missing keyword");
  failHere();
}

void Parser::expectSymbol(std::string_view symbol) {
  if (acceptSymbol(symbol)) return;
  if (symbol == ")") fail(907, "ORA-00907: missing right parenthesis");
  if (symbol == "(") fail(906, "ORA-00906: missing left parenthesis");
  if (symbol == ",") fail(917, "ORA-00917: missing comma");
  failHere();
}

// Deeper than any statement a person writes, far below what exhausts a stack
// (each level is a handful of frames of the descent).
constexpr int kMaxNesting = 250;

Parser::NestingGuard::NestingGuard(Parser& p) : parser(p) {
  if (++parser.depth_ > kMaxNesting) {
    --parser.depth_;  // the destructor does not run for a constructor that throws
    parser.fail(3001, "ORA-03001: unimplemented feature (expressions or queries nested more than " +
                          std::to_string(kMaxNesting) + " levels deep)");
  }
}

void Parser::fail(int code, std::string text) const { throw Failure{code, std::move(text)}; }

void Parser::failHere() const {
  const Token& token = peek();
  if (token.kind == TokenKind::End) fail(936, "ORA-00936: missing expression");
  fail(933, "ORA-00933: SQL command not properly ended");
}

bool Parser::atIdentifier() const {
  const Token& token = peek();
  return token.kind == TokenKind::QuotedIdentifier ||
         (token.kind == TokenKind::Word && !isReservedWord(token.text));
}

std::string Parser::identifier() {
  const Token& token = peek();
  if (token.kind == TokenKind::QuotedIdentifier) return advance().text;
  if (token.kind == TokenKind::Word) {
    if (isReservedWord(token.text)) fail(904, "ORA-00904: : invalid identifier");
    return advance().text;
  }
  if (token.kind == TokenKind::End) fail(936, "ORA-00936: missing expression");
  fail(904, "ORA-00904: : invalid identifier");
}

std::vector<std::string> Parser::qualifiedName() {
  std::vector<std::string> name{identifier()};
  while (atSymbol(".") && (peek(1).kind == TokenKind::Word ||
                           peek(1).kind == TokenKind::QuotedIdentifier)) {
    advance();
    name.push_back(identifier());
  }
  return name;
}

std::string_view Parser::sourceBetween(uint32_t from, uint32_t to) const {
  if (from > text_.size()) return {};
  return text_.substr(from, std::min<size_t>(to, text_.size()) - from);
}

void Parser::skipToEnd() {
  while (peek().kind != TokenKind::End) advance();
}

std::string commandName(const Statement& s) {
  switch (s.kind) {
    case StatementKind::Select: return "SELECT";
    case StatementKind::Insert: return "INSERT";
    case StatementKind::Update: return "UPDATE";
    case StatementKind::Delete: return "DELETE";
    case StatementKind::Merge: return "MERGE";
    case StatementKind::CreateTable: return "CREATE TABLE";
    case StatementKind::CreateView: return "CREATE VIEW";
    case StatementKind::CreateSequence: return "CREATE SEQUENCE";
    case StatementKind::CreateIndex: return "CREATE INDEX";
    case StatementKind::CreateSynonym: return "CREATE SYNONYM";
    case StatementKind::CreateUser: return "CREATE USER";
    case StatementKind::AlterUser: return "ALTER USER";
    case StatementKind::AlterTable: return "ALTER TABLE";
    case StatementKind::AlterSession: return "ALTER SESSION";
    case StatementKind::AlterSequence: return "ALTER SEQUENCE";
    case StatementKind::AlterCompile: return "ALTER " + s.objectType;
    case StatementKind::Drop: return "DROP " + s.objectType;
    case StatementKind::Truncate: return "TRUNCATE TABLE";
    case StatementKind::Comment: return "COMMENT";
    case StatementKind::Grant: return "GRANT";
    case StatementKind::Commit: return "COMMIT";
    case StatementKind::Rollback: return "ROLLBACK";
    case StatementKind::Savepoint: return "SAVEPOINT";
    case StatementKind::SetTransaction: return "SET TRANSACTION";
    case StatementKind::CreateUnit: return "CREATE " + s.objectType;
    case StatementKind::Block: return "PL/SQL BLOCK";
    case StatementKind::Call: return "CALL";
  }
  return "";
}

}  // namespace engine::sql
