// Expressions and conditions, lowest precedence first: OR, AND, NOT,
// comparisons (and IN, BETWEEN, LIKE, IS NULL), + - ||, * /, unary, primary.
#include <algorithm>
#include <cctype>

#include "engine/sql/parser.h"

namespace engine::sql {

using syntax::Token;
using syntax::TokenKind;

namespace {

ExprPtr make(ExprKind kind, const Token& at) {
  auto expr = std::make_unique<Expr>();
  expr->kind = kind;
  expr->line = at.line;
  expr->column = at.column;
  return expr;
}

ExprPtr binary(std::string op, ExprPtr left, ExprPtr right, const Token& at) {
  ExprPtr expr = make(ExprKind::Binary, at);
  expr->text = std::move(op);
  expr->args.push_back(std::move(left));
  expr->args.push_back(std::move(right));
  return expr;
}

std::string headingText(std::string_view source) {
  std::string out;
  bool inString = false;
  for (char c : source) {
    if (c == '\'') inString = !inString;
    if (!inString && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) continue;
    out += inString ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

void Parser::finishExpr(Expr& expr, const Token& start) {
  const Token& last = tokens_[pos_ > 0 ? pos_ - 1 : 0];
  expr.sourceText = headingText(sourceBetween(start.offset, last.offset + last.length));
}

ExprPtr Parser::expression() {
  const Token& start = peek();
  ExprPtr expr = orExpr();
  finishExpr(*expr, start);
  return expr;
}

ExprPtr Parser::orExpr() {
  ExprPtr left = andExpr();
  while (atWord("OR")) {
    const Token& at = advance();
    left = binary("OR", std::move(left), andExpr(), at);
  }
  return left;
}

ExprPtr Parser::andExpr() {
  ExprPtr left = notExpr();
  while (atWord("AND")) {
    const Token& at = advance();
    left = binary("AND", std::move(left), notExpr(), at);
  }
  return left;
}

ExprPtr Parser::notExpr() {
  NestingGuard nesting(*this);
  if (atWord("NOT")) {
    const Token& at = advance();
    ExprPtr expr = make(ExprKind::Unary, at);
    expr->text = "NOT";
    expr->args.push_back(notExpr());
    return expr;
  }
  return comparison();
}

ExprPtr Parser::comparison() {
  const Token& start = peek();
  if (atWord("EXISTS")) {
    advance();
    ExprPtr expr = make(ExprKind::Exists, start);
    expr->query = subqueryInParens();
    return expr;
  }
  ExprPtr left = additive();
  for (;;) {
    const Token& at = peek();
    static constexpr std::string_view kOps[] = {"=", "<>", "!=", "^=", "~=", "<", "<=", ">", ">="};
    bool isOp = at.kind == TokenKind::Symbol &&
                std::find(std::begin(kOps), std::end(kOps), at.text) != std::end(kOps);
    if (isOp) {
      advance();
      std::string op = at.text == "!=" || at.text == "^=" || at.text == "~=" ? "<>" : at.text;
      if (atWord("ANY") || atWord("SOME") || atWord("ALL")) {
        // x op ANY (subquery) / ALL (subquery)
        bool all = advance().text == "ALL";
        ExprPtr expr = make(ExprKind::Function, at);
        expr->path = {all ? "$ALL" : "$ANY"};
        expr->text = op;
        expr->args.push_back(std::move(left));
        expr->query = subqueryInParens();
        left = std::move(expr);
        continue;
      }
      left = binary(op, std::move(left), additive(), at);
      continue;
    }
    bool negated = false;
    if (atWord("NOT") && (atWord("IN", 1) || atWord("BETWEEN", 1) || atWord("LIKE", 1))) {
      advance();
      negated = true;
    }
    if (acceptWord("IN")) {
      expectSymbol("(");
      if (atWord("SELECT") || atWord("WITH")) {
        ExprPtr expr = make(ExprKind::InQuery, at);
        if (left->kind == ExprKind::Row) {
          expr->args = std::move(left->args);
        } else {
          expr->args.push_back(std::move(left));
        }
        expr->query = query();
        expectSymbol(")");
        expr->negated = negated;
        left = std::move(expr);
      } else {
        ExprPtr expr = make(ExprKind::InList, at);
        expr->args.push_back(std::move(left));
        do {
          expr->args.push_back(expression());
        } while (acceptSymbol(","));
        expectSymbol(")");
        expr->negated = negated;
        left = std::move(expr);
      }
    } else if (acceptWord("BETWEEN")) {
      ExprPtr expr = make(ExprKind::Between, at);
      expr->args.push_back(std::move(left));
      expr->args.push_back(additive());
      expectWord("AND");
      expr->args.push_back(additive());
      expr->negated = negated;
      left = std::move(expr);
    } else if (acceptWord("LIKE")) {
      ExprPtr expr = make(ExprKind::Like, at);
      expr->args.push_back(std::move(left));
      expr->args.push_back(additive());
      if (acceptWord("ESCAPE")) expr->args.push_back(additive());
      expr->negated = negated;
      left = std::move(expr);
    } else if (atWord("IS")) {
      advance();
      ExprPtr expr = make(ExprKind::IsNull, at);
      expr->negated = acceptWord("NOT");
      expectWord("NULL");
      expr->args.push_back(std::move(left));
      left = std::move(expr);
    } else {
      return left;
    }
  }
}

ExprPtr Parser::additive() {
  ExprPtr left = multiplicative();
  while (atSymbol("+") || atSymbol("-") || atSymbol("||")) {
    const Token& at = advance();
    left = binary(at.text, std::move(left), multiplicative(), at);
  }
  return left;
}

ExprPtr Parser::multiplicative() {
  ExprPtr left = unary();
  while (atSymbol("*") || atSymbol("/")) {
    const Token& at = advance();
    left = binary(at.text, std::move(left), unary(), at);
  }
  return left;
}

ExprPtr Parser::unary() {
  NestingGuard nesting(*this);
  if (atSymbol("-") || atSymbol("+") || atWord("PRIOR")) {
    const Token& at = advance();
    ExprPtr operand = unary();
    if (at.text == "+") return operand;
    ExprPtr expr = make(ExprKind::Unary, at);
    expr->text = at.text;
    expr->args.push_back(std::move(operand));
    return expr;
  }
  return primary();
}

ExprPtr Parser::primary() {
  const Token& start = peek();
  switch (start.kind) {
    case TokenKind::Number: {
      ExprPtr expr = make(ExprKind::Number, advance());
      expr->text = start.text;
      return expr;
    }
    case TokenKind::String: {
      // Oracle's limit on a text literal in SQL (a PL/SQL literal may be longer).
      if (start.text.size() > 4000) fail(1704, "ORA-01704: string literal too long");
      ExprPtr expr = make(ExprKind::String, advance());
      expr->text = start.text;
      if (expr->text.empty()) expr->kind = ExprKind::Null;  // '' is NULL
      return expr;
    }
    case TokenKind::Bind: {
      ExprPtr expr = make(ExprKind::Bind, advance());
      expr->text = start.text;
      return expr;
    }
    case TokenKind::Symbol:
      if (start.text == "(") {
        advance();
        if (atWord("SELECT") || atWord("WITH")) {
          ExprPtr expr = make(ExprKind::Subquery, start);
          expr->query = query();
          expectSymbol(")");
          return expr;
        }
        ExprPtr first = expression();
        if (atSymbol(",")) {
          ExprPtr row = make(ExprKind::Row, start);
          row->args.push_back(std::move(first));
          while (acceptSymbol(",")) row->args.push_back(expression());
          expectSymbol(")");
          return row;
        }
        expectSymbol(")");
        return first;
      }
      break;
    case TokenKind::Word:
    case TokenKind::QuotedIdentifier:
      break;
    default:
      failHere();
  }
  if (start.kind == TokenKind::Symbol) fail(936, "ORA-00936: missing expression");
  if (start.kind == TokenKind::Word) {
    const std::string& word = start.text;
    if (word == "NULL") {
      advance();
      return make(ExprKind::Null, start);
    }
    if (word == "CASE") {
      advance();
      return caseExpr(start);
    }
    if (word == "ROWNUM") {
      advance();
      return make(ExprKind::Rownum, start);
    }
    if ((word == "USER" || word == "SYSDATE" || word == "SYSTIMESTAMP" ||
         word == "CURRENT_DATE" || word == "CURRENT_TIMESTAMP" || word == "LEVEL" ||
         word == "UID") &&
        !atSymbol("(", 1) && !atSymbol(".", 1)) {
      advance();
      ExprPtr expr = make(ExprKind::Pseudo, start);
      expr->text = word;
      return expr;
    }
    if (word == "DATE" && peek(1).kind == TokenKind::String) {
      advance();
      ExprPtr expr = make(ExprKind::Function, start);
      expr->path = {"$DATE_LITERAL"};
      ExprPtr value = make(ExprKind::String, advance());
      value->text = tokens_[pos_ - 1].text;
      expr->args.push_back(std::move(value));
      return expr;
    }
    if (word == "TIMESTAMP" && peek(1).kind == TokenKind::String) {
      advance();
      ExprPtr expr = make(ExprKind::Function, start);
      expr->path = {"$TIMESTAMP_LITERAL"};
      ExprPtr value = make(ExprKind::String, advance());
      value->text = tokens_[pos_ - 1].text;
      expr->args.push_back(std::move(value));
      return expr;
    }
    if (isReservedWord(word)) fail(936, "ORA-00936: missing expression");
  }
  std::vector<std::string> path{advance().text};
  while (atSymbol(".") && (peek(1).kind == TokenKind::Word ||
                           peek(1).kind == TokenKind::QuotedIdentifier)) {
    advance();
    path.push_back(advance().text);
  }
  if (atSymbol("(") && !(atSymbol("+", 1) && atSymbol(")", 2))) return functionCall(path, start);
  const std::string& last = path.back();
  if (path.size() >= 2 && (last == "NEXTVAL" || last == "CURRVAL")) {
    ExprPtr expr = make(ExprKind::Sequence, start);
    expr->text = last;
    path.pop_back();
    expr->path = std::move(path);
    return expr;
  }
  ExprPtr expr = make(ExprKind::Column, start);
  expr->path = std::move(path);
  if (atSymbol("(") && atSymbol("+", 1) && atSymbol(")", 2)) {
    advance();
    advance();
    advance();
    expr->outerJoin = true;
  }
  return expr;
}

ExprPtr Parser::functionCall(std::vector<std::string> path, const Token& start) {
  ExprPtr expr = make(ExprKind::Function, start);
  expr->path = std::move(path);
  expectSymbol("(");
  if (acceptSymbol(")")) return expr;
  if (atSymbol("*")) {
    advance();
    expr->star = true;
    expectSymbol(")");
    return expr;
  }
  if (acceptWord("DISTINCT")) {
    expr->distinct = true;
  } else {
    acceptWord("ALL");
  }
  do {
    // Named notation (f(a => 1)) is passed through for PL/SQL functions.
    if (peek().kind == TokenKind::Word && atSymbol("=>", 1)) {
      advance();
      advance();
    }
    expr->args.push_back(expression());
  } while (acceptSymbol(","));
  if (expr->path.size() == 1 && (expr->path[0] == "CAST") && acceptWord("AS")) {
    ColumnDefinition type;
    dataType(type);
    ExprPtr typeName = make(ExprKind::String, start);
    typeName->text = type.type;
    expr->args.push_back(std::move(typeName));
  }
  expectSymbol(")");
  if (atWord("OVER")) fail(3001, "ORA-03001: unimplemented feature");
  return expr;
}

ExprPtr Parser::caseExpr(const Token& start) {
  ExprPtr expr = make(ExprKind::Case, start);
  if (!atWord("WHEN")) {
    expr->hasOperand = true;
    expr->args.push_back(expression());
  }
  if (!atWord("WHEN")) fail(905, "ORA-00905: missing keyword");
  while (acceptWord("WHEN")) {
    expr->args.push_back(expression());
    expectWord("THEN");
    expr->args.push_back(expression());
  }
  if (acceptWord("ELSE")) {
    expr->hasElse = true;
    expr->args.push_back(expression());
  }
  expectWord("END");
  return expr;
}

}  // namespace engine::sql
