// Token access, syntax errors and recovery for the compiler.

#include <algorithm>
#include <cctype>

#include "engine/plsql/compiler.h"
#include "engine/syntax/lexer.h"

namespace engine::plsql {

namespace {
// Deeper nesting of blocks, statements or expressions than this is refused
// with an error instead of exhausting the C++ stack.
constexpr int kMaxNesting = 200;
}  // namespace

void Compiler::load(std::string_view source, std::vector<CompileError>* errors) {
  source_ = source;
  tokens_ = syntax::Lexer::tokenize(source);
  pos_ = 0;
  errors_ = errors;
  syntaxFailed_ = false;
  lexFailed_ = false;
  nesting_ = 0;
  for (const Token& t : tokens_) {
    if (t.kind == TokenKind::Error) {
      errors_->push_back({t.line, t.column, t.text, true});
      syntaxFailed_ = true;
      lexFailed_ = true;
    }
  }
}

const Token& Compiler::peek(size_t ahead) const {
  size_t i = pos_ + ahead;
  if (i >= tokens_.size()) return tokens_.back();
  return tokens_[i];
}

Token Compiler::next() {
  Token t = peek();
  if (pos_ + 1 < tokens_.size()) ++pos_;
  return t;
}

bool Compiler::acceptWord(std::string_view w) {
  if (!isWord(w)) return false;
  next();
  return true;
}

bool Compiler::acceptSymbol(std::string_view s) {
  if (!isSymbol(s)) return false;
  next();
  return true;
}

void Compiler::expectWord(std::string_view w) {
  if (acceptWord(w)) return;
  // Oracle lists the keywords it expected in lower case.
  std::string expected(w);
  for (char& c : expected) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  syntaxError(expected);
}

void Compiler::expectSymbol(std::string_view s) {
  if (!acceptSymbol(s)) syntaxError(s);
}

namespace {

// Words that cannot name a variable: a statement or clause starts with them.
bool isReserved(const std::string& w) {
  static const char* const kReserved[] = {
      "BEGIN", "END", "DECLARE", "IF", "THEN", "ELSE", "ELSIF", "LOOP", "WHILE", "FOR", "EXIT",
      "RETURN", "IS", "AS", "IN", "OUT", "NOT", "NULL", "AND", "OR", "EXCEPTION", "WHEN", "CASE",
      "FUNCTION", "PROCEDURE", "PACKAGE", "SELECT", "INSERT", "UPDATE", "DELETE", "INTO", "FROM",
      "WHERE", "GOTO", "RAISE", "TYPE", "SUBTYPE", "CURSOR", "CONSTANT", "TRUE", "FALSE", "BY",
      "OF", "TABLE", "CREATE", "REPLACE", "BETWEEN", "LIKE", "DEFAULT", "ELSE", "WITH", "ALL",
      "ORDER", "GROUP", "HAVING", "UNION", "CONTINUE", "PRAGMA", "MOD", "REVERSE", "USING",
      "START", "CONNECT", "DISTINCT", "INTERSECT", "MINUS", "VALUES", "SET", "ANY", "ASC", "DESC",
  };
  return std::find(std::begin(kReserved), std::end(kReserved), w) != std::end(kReserved);
}

}  // namespace

bool Compiler::isIdentifier(size_t ahead) const {
  const Token& t = peek(ahead);
  if (t.kind == TokenKind::QuotedIdentifier) return true;
  if (t.kind != TokenKind::Word) return false;
  // CONTINUE, MOD, TYPE... are keywords only where a statement expects them.
  if (t.text == "CONTINUE" || t.text == "TYPE" || t.text == "START" || t.text == "SET" ||
      t.text == "REPLACE" || t.text == "DESC" || t.text == "ASC")
    return true;
  return !isReserved(t.text);
}

std::string Compiler::expectIdentifier() {
  if (!isIdentifier()) syntaxError("an identifier");
  return next().text;
}

std::string Compiler::tokenText(const Token& t) const {
  switch (t.kind) {
    case TokenKind::End: return "end-of-file";
    case TokenKind::String: return std::string(source_.substr(t.offset, t.length));
    case TokenKind::QuotedIdentifier: return t.text;
    case TokenKind::Bind: return ":" + t.text;
    default: return t.text;
  }
}

void Compiler::syntaxError(std::string_view expecting) {
  const Token& t = peek();
  if (lexFailed_) throw SyntaxError{};
  if (!syntaxFailed_ || errors_->empty() || errors_->back().line != t.line ||
      errors_->back().column != t.column) {
    std::string text = "PLS-00103: Encountered the symbol \"" + tokenText(t) +
                       "\" when expecting one of the following:\n\n   " + std::string(expecting);
    if (t.kind == TokenKind::Error) text = t.text;
    errors_->push_back({t.line, t.column, std::move(text), true});
  }
  syntaxFailed_ = true;
  throw SyntaxError{};
}

bool Compiler::atBlockEnd() const {
  return isWord("END") && (peek(1).isSymbol(";") || isIdentifier(1) || peek(1).kind == TokenKind::End);
}

void Compiler::skipToStatementEnd() {
  // Panic mode: drop tokens up to and including the next ';' (or stop before
  // END so that the enclosing block can still close).
  while (peek().kind != TokenKind::End && !isSymbol(";")) {
    if (atBlockEnd()) return;
    next();
  }
  acceptSymbol(";");
}

void Compiler::error(const Token& at, std::string text) { error(at.line, at.column, std::move(text)); }

void Compiler::error(uint32_t line, uint32_t column, std::string text) {
  errors_->push_back({line, column, std::move(text)});
  exprError_ = true;
}

void Compiler::enterNesting() {
  if (++nesting_ > kMaxNesting) {
    const Token& t = peek();
    if (!syntaxFailed_) errors_->push_back({t.line, t.column, "PLS-00123: program too large (Diana nodes)", true});
    syntaxFailed_ = true;
    // Give up on the rest of the text: no recovery inside such nesting.
    pos_ = tokens_.size() - 1;
    --nesting_;
    throw SyntaxError{};
  }
}

std::string Compiler::sourceBetween(size_t fromToken, size_t toToken) const {
  if (fromToken >= tokens_.size() || toToken <= fromToken) return "";
  const Token& a = tokens_[fromToken];
  const Token& b = tokens_[toToken - 1];
  return std::string(source_.substr(a.offset, b.offset + b.length - a.offset));
}

}  // namespace engine::plsql
