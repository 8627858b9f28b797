#include "engine/syntax/lexer.h"

#include <cctype>

namespace engine::syntax {
namespace {

bool isIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

bool isIdentifierPart(char c) {
  return isIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '_' ||
         c == '$' || c == '#';
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

char closingDelimiter(char open) {
  switch (open) {
    case '[': return ']';
    case '{': return '}';
    case '(': return ')';
    case '<': return '>';
    default: return open;
  }
}

}  // namespace

std::vector<Token> Lexer::tokenize(std::string_view source) {
  Lexer lexer(source);
  std::vector<Token> tokens;
  for (;;) {
    tokens.push_back(lexer.next());
    if (tokens.back().kind == TokenKind::End) break;
  }
  return tokens;
}

void Lexer::advance(size_t count) {
  for (size_t i = 0; i < count && pos_ < source_.size(); ++i) {
    if (source_[pos_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++pos_;
  }
}

Token Lexer::start() const {
  Token token;
  token.offset = static_cast<uint32_t>(pos_);
  token.line = line_;
  token.column = column_;
  return token;
}

Token Lexer::finish(Token token) const {
  token.length = static_cast<uint32_t>(pos_ - token.offset);
  return token;
}

Token Lexer::error(Token token, std::string message) {
  failed_ = true;
  token.kind = TokenKind::Error;
  token.text = std::move(message);
  return finish(std::move(token));
}

bool Lexer::skipSpaceAndComments(Token& errorToken) {
  for (;;) {
    char c = peek();
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      advance();
    } else if (c == '-' && peek(1) == '-') {
      while (pos_ < source_.size() && peek() != '\n') advance();
    } else if (c == '/' && peek(1) == '*') {
      Token begin = start();
      advance(2);
      while (pos_ < source_.size() && !(peek() == '*' && peek(1) == '/')) advance();
      if (pos_ >= source_.size()) {
        errorToken = error(begin, "ORA-01742: comment not properly terminated");
        return false;
      }
      advance(2);
    } else {
      return true;
    }
  }
}

Token Lexer::next() {
  if (failed_) {
    Token end = start();
    end.kind = TokenKind::End;
    return end;
  }
  Token commentError;
  if (!skipSpaceAndComments(commentError)) return commentError;
  Token token = start();
  if (pos_ >= source_.size()) {
    token.kind = TokenKind::End;
    return token;
  }
  char c = peek();
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if ((lower == 'q') && peek(1) == '\'') return qQuoted(token);
  if (lower == 'n' && peek(1) == '\'') {
    token.national = true;
    advance();
    return quoted(token, '\'');
  }
  if (lower == 'n' && (peek(1) == 'q' || peek(1) == 'Q') && peek(2) == '\'') {
    token.national = true;
    advance();
    return qQuoted(token);
  }
  if (isIdentifierStart(c)) return word(token);
  if (isDigit(c) || (c == '.' && isDigit(peek(1)))) return number(token);
  if (c == '\'') return quoted(token, '\'');
  if (c == '"') return quoted(token, '"');
  if (c == ':' && peek(1) != '=') return bind(token);
  return symbol(token);
}

// Oracle's limit on a name, in bytes, quoted or not.
constexpr size_t kMaxIdentifierLength = 128;

Token Lexer::word(Token token) {
  size_t begin = pos_;
  while (isIdentifierPart(peek())) advance();
  if (pos_ - begin > kMaxIdentifierLength) return error(token, "ORA-00972: identifier is too long");
  token.kind = TokenKind::Word;
  token.text = upper(source_.substr(begin, pos_ - begin));
  return finish(std::move(token));
}

Token Lexer::number(Token token) {
  size_t begin = pos_;
  while (isDigit(peek())) advance();
  // "1..10" is a range: the dot pair belongs to the symbol, not the number.
  if (peek() == '.' && peek(1) != '.') {
    advance();
    while (isDigit(peek())) advance();
  }
  if ((peek() == 'e' || peek() == 'E') &&
      (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
    advance(2);
    while (isDigit(peek())) advance();
  }
  token.kind = TokenKind::Number;
  token.text = std::string(source_.substr(begin, pos_ - begin));
  // Binary float/double suffixes are accepted and read as plain numbers.
  char suffix = peek();
  if ((suffix == 'f' || suffix == 'F' || suffix == 'd' || suffix == 'D') &&
      !isIdentifierPart(peek(1)))
    advance();
  return finish(std::move(token));
}

Token Lexer::quoted(Token token, char quote) {
  advance();  // opening quote
  std::string value;
  for (;;) {
    if (pos_ >= source_.size()) {
      return error(token, quote == '\'' ? "ORA-01756: quoted string not properly terminated"
                                        : "ORA-01740: missing double quote in identifier");
    }
    char c = peek();
    advance();
    if (c == quote) {
      if (quote == '\'' && peek() == '\'') {
        value += '\'';
        advance();
        continue;
      }
      break;
    }
    value += c;
  }
  token.kind = quote == '\'' ? TokenKind::String : TokenKind::QuotedIdentifier;
  if (token.kind == TokenKind::QuotedIdentifier && value.empty())
    return error(token, "ORA-01741: illegal zero-length identifier");
  if (token.kind == TokenKind::QuotedIdentifier && value.size() > kMaxIdentifierLength)
    return error(token, "ORA-00972: identifier is too long");
  token.text = std::move(value);
  return finish(std::move(token));
}

Token Lexer::qQuoted(Token token) {
  advance(2);  // q'
  if (pos_ >= source_.size())
    return error(token, "ORA-01756: quoted string not properly terminated");
  char open = peek();
  char close = closingDelimiter(open);
  advance();
  size_t begin = pos_;
  while (pos_ < source_.size() && !(peek() == close && peek(1) == '\'')) advance();
  if (pos_ >= source_.size())
    return error(token, "ORA-01756: quoted string not properly terminated");
  token.kind = TokenKind::String;
  token.text = std::string(source_.substr(begin, pos_ - begin));
  advance(2);
  return finish(std::move(token));
}

Token Lexer::bind(Token token) {
  advance();  // colon
  char c = peek();
  token.kind = TokenKind::Bind;
  if (c == '"') {
    Token name = quoted(start(), '"');
    if (name.kind == TokenKind::Error) return error(token, name.text);
    token.text = name.text;
    return finish(std::move(token));
  }
  if (isIdentifierStart(c) || isDigit(c)) {
    size_t begin = pos_;
    while (isIdentifierPart(peek())) advance();
    token.text = upper(source_.substr(begin, pos_ - begin));
    return finish(std::move(token));
  }
  token.kind = TokenKind::Symbol;
  token.text.assign(1, ':');
  return finish(std::move(token));
}

Token Lexer::symbol(Token token) {
  static constexpr std::string_view twoByteSymbols[] = {
      "..", "**", "||", "<>", "!=", "^=", "~=", "<=", ">=", ":=", "=>", "<<", ">>"};
  token.kind = TokenKind::Symbol;
  for (std::string_view symbol : twoByteSymbols) {
    if (peek() == symbol[0] && peek(1) == symbol[1]) {
      token.text = std::string(symbol);
      advance(2);
      return finish(std::move(token));
    }
  }
  token.text = std::string(1, peek());
  advance();
  return finish(std::move(token));
}

}  // namespace engine::syntax
