// Expressions: operators by precedence, literals, CASE expressions, and the
// static types that let the compiler report PLS-00382 and pick fast paths.

#include "engine/plsql/compiler.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/numeric.h"
#include "engine/types/date_format.h"

namespace engine::plsql {

namespace {

bool isBoolean(const Expr& e) { return e.type->base == BaseType::Boolean; }
bool isAny(const Expr& e) { return e.type->base == BaseType::Any; }
bool isComposite(const Expr& e) {
  return e.type->base == BaseType::Record || e.type->base == BaseType::Collection;
}

}  // namespace

ExprPtr Compiler::errorExpr(const Token& t) {
  auto c = node<Constant>(t, anyType());
  return c;
}

TypeRef Compiler::arithmeticType(const Expr& a, const Expr& b) const {
  bool aDate = a.type->base == BaseType::Date, bDate = b.type->base == BaseType::Date;
  if (aDate != bDate) return dateType();
  if (a.type->base == BaseType::PlsInteger && b.type->base == BaseType::PlsInteger) return plsIntegerType();
  return numberType();
}

void Compiler::requireType(const Expr& e, BaseType wanted, const Token& at) {
  if (isAny(e)) return;
  bool ok = wanted == BaseType::Boolean ? isBoolean(e) : (!isBoolean(e) && !isComposite(e));
  if (!ok) error(at, "PLS-00382: expression is of wrong type");
}

ExprPtr Compiler::booleanCondition() {
  Token at = peek();
  ExprPtr e = expression();
  requireType(*e, BaseType::Boolean, at);
  return e;
}

ExprPtr Compiler::expression() {
  Nest nest(this);
  return orExpr();
}

ExprPtr Compiler::orExpr() {
  ExprPtr left = andExpr();
  while (isWord("OR")) {
    Token op = next();
    ExprPtr right = andExpr();
    requireType(*left, BaseType::Boolean, op);
    requireType(*right, BaseType::Boolean, op);
    auto n = node<Logic>(op, booleanType());
    n->isAnd = false;
    n->left = std::move(left);
    n->right = std::move(right);
    left = std::move(n);
  }
  return left;
}

ExprPtr Compiler::andExpr() {
  ExprPtr left = notExpr();
  while (isWord("AND")) {
    Token op = next();
    ExprPtr right = notExpr();
    requireType(*left, BaseType::Boolean, op);
    requireType(*right, BaseType::Boolean, op);
    auto n = node<Logic>(op, booleanType());
    n->isAnd = true;
    n->left = std::move(left);
    n->right = std::move(right);
    left = std::move(n);
  }
  return left;
}

ExprPtr Compiler::notExpr() {
  if (isWord("NOT")) {
    Nest nest(this);
    Token op = next();
    ExprPtr operand = notExpr();
    requireType(*operand, BaseType::Boolean, op);
    auto n = node<Not>(op, booleanType());
    n->operand = std::move(operand);
    return n;
  }
  return comparison();
}

ExprPtr Compiler::comparison() {
  ExprPtr left = additive();
  for (;;) {
    Token op = peek();
    if (op.kind == TokenKind::Symbol &&
        (op.text == "=" || op.text == "<>" || op.text == "!=" || op.text == "~=" || op.text == "^=" ||
         op.text == "<" || op.text == "<=" || op.text == ">" || op.text == ">=")) {
      next();
      ExprPtr right = additive();
      auto n = node<Compare>(op, booleanType());
      const std::string& t = op.text;
      n->op = t == "=" ? CompareOp::Eq : t == "<" ? CompareOp::Lt : t == "<=" ? CompareOp::Le
            : t == ">" ? CompareOp::Gt : t == ">=" ? CompareOp::Ge : CompareOp::Ne;
      if (!isAny(*left) && !isAny(*right) && (isBoolean(*left) != isBoolean(*right) || isComposite(*left) || isComposite(*right)))
        error(op, "PLS-00306: wrong number or types of arguments in call to '" + t + "'");
      n->left = std::move(left);
      n->right = std::move(right);
      n->optimise();
      left = std::move(n);
      continue;
    }
    if (op.isWord("IS")) {
      next();
      bool negated = acceptWord("NOT");
      expectWord("NULL");
      auto n = node<IsNull>(op, booleanType());
      n->negated = negated;
      n->operand = std::move(left);
      n->optimise();
      left = std::move(n);
      continue;
    }
    bool negated = false;
    if (op.isWord("NOT") && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"))) {
      next();
      negated = true;
      op = peek();
    }
    if (op.isWord("LIKE")) {
      next();
      auto n = node<Like>(op, booleanType());
      n->negated = negated;
      n->subject = std::move(left);
      n->pattern = additive();
      if (acceptWord("ESCAPE")) n->escape = additive();
      left = std::move(n);
      continue;
    }
    if (op.isWord("BETWEEN")) {
      next();
      auto n = node<Between>(op, booleanType());
      n->negated = negated;
      n->subject = std::move(left);
      n->low = additive();
      expectWord("AND");
      n->high = additive();
      left = std::move(n);
      continue;
    }
    if (op.isWord("IN")) {
      next();
      auto n = node<InList>(op, booleanType());
      n->negated = negated;
      n->subject = std::move(left);
      expectSymbol("(");
      do {
        n->items.push_back(expression());
      } while (acceptSymbol(","));
      expectSymbol(")");
      left = std::move(n);
      continue;
    }
    if (negated) syntaxError("like between in");
    return left;
  }
}

ExprPtr Compiler::additive() {
  ExprPtr left = multiplicative();
  for (;;) {
    Token op = peek();
    if (op.isSymbol("||")) {
      next();
      ExprPtr right = multiplicative();
      if ((isBoolean(*left) || isComposite(*left) || isBoolean(*right) || isComposite(*right)) &&
          !isAny(*left) && !isAny(*right))
        error(op, "PLS-00306: wrong number or types of arguments in call to '||'");
      auto n = node<Concat>(op, varcharType());
      n->left = std::move(left);
      n->right = std::move(right);
      n->optimise();
      left = std::move(n);
      continue;
    }
    if (op.isSymbol("+") || op.isSymbol("-")) {
      next();
      ExprPtr right = multiplicative();
      if ((isBoolean(*left) || isComposite(*left) || isBoolean(*right) || isComposite(*right)) &&
          !isAny(*left) && !isAny(*right))
        error(op, "PLS-00306: wrong number or types of arguments in call to '" + op.text + "'");
      auto n = node<Arith>(op, arithmeticType(*left, *right));
      n->op = op.text == "+" ? ArithOp::Add : ArithOp::Sub;
      n->left = std::move(left);
      n->right = std::move(right);
      n->optimise();
      left = std::move(n);
      continue;
    }
    return left;
  }
}

ExprPtr Compiler::multiplicative() {
  ExprPtr left = unary();
  for (;;) {
    Token op = peek();
    ArithOp kind;
    if (op.isSymbol("*")) kind = ArithOp::Mul;
    else if (op.isSymbol("/")) kind = ArithOp::Div;
    else if (op.isWord("MOD")) kind = ArithOp::Mod;
    else return left;
    next();
    ExprPtr right = unary();
    if ((isBoolean(*left) || isComposite(*left) || isBoolean(*right) || isComposite(*right)) &&
        !isAny(*left) && !isAny(*right))
      error(op, "PLS-00306: wrong number or types of arguments in call to '" + op.text + "'");
    auto n = node<Arith>(op, kind == ArithOp::Div ? numberType() : arithmeticType(*left, *right));
    n->op = kind;
    n->left = std::move(left);
    n->right = std::move(right);
    n->optimise();
    left = std::move(n);
  }
}

ExprPtr Compiler::unary() {
  Token op = peek();
  if (op.isSymbol("-") || op.isSymbol("+")) {
    Nest nest(this);
    next();
    ExprPtr operand = unary();
    if (op.text == "+") return operand;
    if (auto* c = dynamic_cast<Constant*>(operand.get()); c != nullptr && c->value.isNumber()) {
      c->value = negate(c->value);
      return operand;
    }
    auto n = node<Negate>(op, operand->type->base == BaseType::PlsInteger ? plsIntegerType() : numberType());
    n->operand = std::move(operand);
    return n;
  }
  return power();
}

ExprPtr Compiler::power() {
  ExprPtr left = primary();
  if (isSymbol("**")) {
    Token op = next();
    ExprPtr right = unary();
    auto n = node<Arith>(op, numberType());
    n->op = ArithOp::Pow;
    n->left = std::move(left);
    n->right = std::move(right);
    return n;
  }
  return left;
}

ExprPtr Compiler::literal() {
  Token t = next();
  if (t.kind == TokenKind::Number) {
    auto c = node<Constant>(t, numberType());
    if (!textToNumber(t.text, c->value)) error(t, "PLS-00103: Encountered the symbol \"" + t.text + "\"");
    if (c->value.tag() == Tag::Int && c->value.asInt() >= -2147483648LL && c->value.asInt() <= 2147483647LL)
      c->type = plsIntegerType();
    return c;
  }
  if (t.kind == TokenKind::String) {
    auto c = node<Constant>(t, varcharType());
    c->value = Value::text(t.text);
    return c;
  }
  if (t.isWord("TRUE") || t.isWord("FALSE")) {
    auto c = node<Constant>(t, booleanType());
    c->value = Value::boolean(t.text == "TRUE");
    return c;
  }
  return node<Constant>(t, anyType());  // NULL
}

// DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]': constants,
// checked when the unit compiles.
ExprPtr Compiler::datetimeLiteral() {
  const Token kind = next();
  const Token text = next();
  const bool isDate = kind.isWord("DATE");
  auto c = node<Constant>(kind, isDate ? dateType() : standardType("TIMESTAMP"));
  const types::Date anyDay;  // every field is given, so no default day is used
  bool ok = false;
  if (isDate) {
    types::Date d;
    ok = types::toDate(text.text, "YYYY-MM-DD", anyDay, d) == 0;
    if (ok) c->value = Value::date(types::Value::date(d));
  } else {
    types::Timestamp ts;
    const bool fraction = text.text.find('.') != std::string::npos;
    ok = types::toTimestamp(text.text, fraction ? "YYYY-MM-DD HH24:MI:SS.FF" : "YYYY-MM-DD HH24:MI:SS", anyDay, ts) == 0;
    if (ok) c->value = Value::date(types::Value::timestamp(ts));
  }
  if (!ok) error(text, "PLS-00166: bad format for date, time, timestamp or interval literal");
  return c;
}

ExprPtr Compiler::caseExpression() {
  Token start = next();
  auto n = node<CaseExpr>(start, anyType());
  if (!isWord("WHEN")) n->selector = expression();
  if (!isWord("WHEN")) syntaxError("when");
  TypeRef resultType;
  while (acceptWord("WHEN")) {
    ExprPtr w = n->selector ? expression() : booleanCondition();
    expectWord("THEN");
    ExprPtr then = expression();
    if (!resultType || resultType->base == BaseType::Any) resultType = then->type;
    n->whens.emplace_back(std::move(w), std::move(then));
  }
  if (acceptWord("ELSE")) {
    n->otherwise = expression();
    if (!resultType || resultType->base == BaseType::Any) resultType = n->otherwise->type;
  }
  expectWord("END");
  if (resultType && resultType->base == BaseType::PlsInteger) resultType = numberType();
  n->type = resultType ? resultType : anyType();
  return n;
}

ExprPtr Compiler::primary() {
  Nest nest(this);
  const Token& t = peek();
  if (t.kind == TokenKind::Number || t.kind == TokenKind::String || t.isWord("NULL") || t.isWord("TRUE") ||
      t.isWord("FALSE"))
    return literal();
  if ((t.isWord("DATE") || t.isWord("TIMESTAMP")) && peek(1).kind == TokenKind::String) return datetimeLiteral();
  if (t.isSymbol("(")) {
    next();
    ExprPtr e = expression();
    expectSymbol(")");
    return e;
  }
  if (t.isWord("CASE")) return caseExpression();
  if (t.kind == TokenKind::Bind || t.kind == TokenKind::QuotedIdentifier ||
      (t.kind == TokenKind::Word && (isIdentifier() || t.text == "SQL" || (t.text == "MOD" && isSymbol("(", 1)))))
    return nameExpression(false, nullptr);
  syntaxError("( - + case mod new not null <an identifier> <a double-quoted delimited-identifier> "
              "<a bind variable> continue avg count current exists max min prior sql stddev sum variance "
              "execute forall merge time timestamp interval date <a string literal with character set "
              "specification> <a number> <a single-quoted SQL string> pipe <an alternatively-quoted string "
              "literal with character set specification> <an alternatively-quoted SQL string>");
}

}  // namespace engine::plsql
