// Type references in declarations: predefined types with their lengths and
// precisions, %TYPE, %ROWTYPE, user-declared types, TYPE and SUBTYPE.

#include "engine/plsql/builtins.h"
#include "engine/plsql/compiler.h"
#include "engine/plsql/integer_literal.h"

namespace engine::plsql {

TypeRef Compiler::parseType() {
  Token at = peek();
  if (at.kind != TokenKind::Word && at.kind != TokenKind::QuotedIdentifier) syntaxError("a type name");
  std::string name = next().text;
  if (name == "DOUBLE" && acceptWord("PRECISION")) name = "DOUBLE PRECISION";
  if (name == "LONG" && acceptWord("RAW")) name = "RAW";
  if (name == "SYS_REFCURSOR") return anyType();
  if (at.kind == TokenKind::Word) {
    if (TypeRef t = standardType(name)) {
      if (name == "TIMESTAMP" || name == "INTERVAL") {
        // TIMESTAMP [(n)] [WITH [LOCAL] TIME ZONE]; INTERVAL ... TO ...
        while (isSymbol("(") || isWord("WITH") || isWord("LOCAL") || isWord("TIME") || isWord("ZONE") ||
               isWord("DAY") || isWord("YEAR") || isWord("TO") || isWord("MONTH") || isWord("SECOND")) {
          if (acceptSymbol("(")) {
            next();
            expectSymbol(")");
          } else {
            next();
          }
        }
        return t;
      }
      return parseTypeSuffix(t);
    }
  }
  // A declared name, possibly qualified (pkg.type), with %TYPE / %ROWTYPE.
  std::vector<std::pair<std::string, Token>> parts{{name, at}};
  while (isSymbol(".") && (peek(1).kind == TokenKind::Word || peek(1).kind == TokenKind::QuotedIdentifier)) {
    next();
    Token t = next();
    parts.emplace_back(t.text, t);
  }
  std::string attribute;
  if (acceptSymbol("%")) {
    Token a = peek();
    if (a.isWord("TYPE") || a.isWord("ROWTYPE")) {
      attribute = next().text;
    } else {
      syntaxError("type rowtype");
    }
  }
  if (parts.size() == 3 && parts[0].first == "SYS" && isBuiltinPackage(parts[1].first) && lookup("SYS") == nullptr)
    parts.erase(parts.begin());
  Symbol* s = lookup(parts[0].first);
  if (s == nullptr && parts.size() == 2 && attribute.empty() && isBuiltinPackage(parts[0].first)) {
    if (TypeRef t = builtinPackageType(parts[0].first, parts[1].first)) return t;
  }
  size_t used = 1;
  if (s == nullptr || s->kind == SymbolKind::Unit) {
    std::shared_ptr<const CompiledUnit> u;
    if (s != nullptr) {
      u = s->unit;
    } else if (parts.size() > 1) {
      u = findUnit(options_.owner, parts[0].first, parts[0].second);
      if (!u && parts.size() > 2) {
        u = findUnit(parts[0].first, parts[1].first, parts[1].second);
        if (u) used = 2;
      }
    }
    s = nullptr;
    if (u && used < parts.size()) {
      auto it = u->exports.find(parts[used].first);
      if (it != u->exports.end()) s = it->second;
      ++used;
    }
  }
  if (s == nullptr && !attribute.empty()) {
    if (TypeRef t = tableAttributeType(parts, attribute)) return t;
  }
  if (s == nullptr) {
    error(at, "PLS-00201: identifier '" + parts[0].first + "' must be declared");
    return anyType();
  }
  // Record fields of a %TYPE reference: rec.field%TYPE.
  TypeRef t = s->type ? s->type : anyType();
  for (; used < parts.size(); ++used) {
    if (t->base != BaseType::Record) {
      error(parts[used].second, "PLS-00302: component '" + parts[used].first + "' must be declared");
      return anyType();
    }
    int f = t->fieldIndex(parts[used].first);
    if (f < 0) {
      error(parts[used].second, "PLS-00302: component '" + parts[used].first + "' must be declared");
      return anyType();
    }
    t = t->fields[static_cast<size_t>(f)].type;
  }
  if (attribute.empty()) {
    if (s->kind != SymbolKind::Type) {
      error(at, "PLS-00488: '" + parts.back().first + "' must be a type");
      return anyType();
    }
    return parseTypeSuffix(t);
  }
  if (attribute == "TYPE") {
    if (s->kind != SymbolKind::Variable && s->kind != SymbolKind::Constant) {
      error(at, "PLS-00206: %TYPE must be applied to a variable, column, field or attribute, not to \"" +
                    parts.back().first + "\"");
      return anyType();
    }
    if (!t->notNull) return t;
    auto copy = std::make_shared<Type>(*t);
    copy->notNull = false;  // %TYPE of a NOT NULL variable does not inherit the constraint
    return copy;
  }
  return t;  // %ROWTYPE of a cursor or record
}

namespace {

TypeRef columnType(const TableColumn& c) {
  TypeRef base = standardType(c.type.empty() ? std::string("VARCHAR2") : c.type);
  if (!base) return anyType();
  if (c.type == "NUMBER" && c.precision >= 0)
    return withPrecision(base, c.precision, c.scale < 0 ? 0 : c.scale, c.scale >= 0);
  if ((c.type == "VARCHAR2" || c.type == "CHAR") && c.length > 0) return withLength(base, c.length);
  return base;
}

}  // namespace

// table.column%TYPE and table%ROWTYPE ([owner.] before the table); null when
// the name is not a table or view.
TypeRef Compiler::tableAttributeType(const std::vector<std::pair<std::string, Token>>& parts,
                                     const std::string& attribute) {
  if (options_.resolver == nullptr) return nullptr;
  const size_t tableParts = attribute == "ROWTYPE" ? parts.size() : parts.size() - 1;
  if (tableParts < 1 || tableParts > 2) return nullptr;
  std::vector<std::string> table;
  for (size_t i = 0; i < tableParts; ++i) table.push_back(parts[i].first);
  std::vector<TableColumn> columns = options_.resolver->tableColumns(options_.owner, table);
  if (columns.empty()) return nullptr;
  noteTable(table);
  if (attribute == "ROWTYPE") {
    auto record = std::make_shared<Type>();
    record->base = BaseType::Record;
    record->name = table.back() + "%ROWTYPE";
    for (const TableColumn& c : columns) record->fields.push_back({c.name, columnType(c)});
    record->fieldDefaults.resize(record->fields.size());
    return record;
  }
  for (const TableColumn& c : columns)
    if (c.name == parts.back().first) return columnType(c);
  error(parts.back().second, "PLS-00302: component '" + parts.back().first + "' must be declared");
  return anyType();
}

TypeRef Compiler::parseTypeSuffix(TypeRef base) {
  if (!isSymbol("(")) return base;
  next();
  if (base->isNumeric()) {
    int precision = -1, scale = 0;
    bool scaleGiven = false;
    if (acceptSymbol("*")) {
      precision = 38;
    } else {
      if (peek().kind != TokenKind::Number) syntaxError("an integer");
      Token precisionTok = next();
      int64_t given = 0;
      if (!leadingInteger(precisionTok.text, given) || given < 1 || (given > 38 && base->name == "NUMBER") ||
          given > 126) {
        error(precisionTok, "PLS-00216: NUMBER precision constraint must be in range (1 .. 38)");
        given = 38;
      }
      precision = static_cast<int>(given);
    }
    if (acceptSymbol(",")) {
      bool negative = acceptSymbol("-");
      if (peek().kind != TokenKind::Number) syntaxError("an integer");
      Token scaleTok = next();
      int64_t given = 0;
      if (!leadingInteger(scaleTok.text, given) || given > 127 || (negative && given > 84)) {
        error(scaleTok, "PLS-00217: NUMBER scale constraint must be in range (-84 .. 127)");
        given = 0;
      }
      scale = static_cast<int>(given) * (negative ? -1 : 1);
      scaleGiven = true;
    }
    expectSymbol(")");
    if (base->base != BaseType::Number) return base;
    return withPrecision(base, precision, scale, scaleGiven || precision > 0);
  }
  if (peek().kind != TokenKind::Number) syntaxError("an integer");
  Token lenTok = next();
  int64_t length = 0;
  const bool fits = leadingInteger(lenTok.text, length);
  if (isWord("BYTE") || isWord("CHAR")) next();
  expectSymbol(")");
  if (!fits || length < 1 || length > 32767) {
    error(lenTok, "PLS-00215: String length constraints must be in range (1 .. 32767)");
    return base;
  }
  if (!base->isText()) return base;
  return withLength(base, static_cast<int32_t>(length));
}

void Compiler::typeDeclaration(bool packageLevel) {
  (void)packageLevel;
  expectWord("TYPE");
  Token nameTok = peek();
  std::string name = expectIdentifier();
  if (!acceptWord("IS")) expectWord("AS");
  auto t = std::make_shared<Type>();
  t->name = name;
  if (acceptWord("RECORD")) {
    t->base = BaseType::Record;
    expectSymbol("(");
    do {
      Token fieldTok = peek();
      std::string field = expectIdentifier();
      TypeRef ft = parseType();
      if (acceptWord("NOT")) {
        expectWord("NULL");
        auto c = std::make_shared<Type>(*ft);
        c->notNull = true;
        ft = c;
      }
      if (acceptSymbol(":=") || acceptWord("DEFAULT")) {
        // Field defaults: evaluated where a variable of the type is declared.
        ExprPtr d = expression();
        t->fieldDefaults.resize(t->fields.size() + 1);
        t->fieldDefaults.back() = std::shared_ptr<const Expr>(std::move(d));
      }
      if (t->fieldIndex(field) >= 0) error(fieldTok, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted");
      t->fields.push_back({field, ft});
    } while (acceptSymbol(","));
    expectSymbol(")");
  } else if (acceptWord("TABLE")) {
    expectWord("OF");
    t->base = BaseType::Collection;
    t->collection = CollectionKind::Nested;
    t->element = parseType();
    if (acceptWord("NOT")) expectWord("NULL");
    if (acceptWord("INDEX")) {
      expectWord("BY");
      TypeRef key = parseType();
      t->collection = key->isText() ? CollectionKind::AssocText : CollectionKind::AssocInt;
    }
  } else if (acceptWord("VARRAY") || (acceptWord("VARYING") && (expectWord("ARRAY"), true))) {
    t->base = BaseType::Collection;
    t->collection = CollectionKind::Varray;
    expectSymbol("(");
    if (peek().kind != TokenKind::Number) syntaxError("an integer");
    Token limitTok = next();
    int64_t limit = 0;
    if (!leadingInteger(limitTok.text, limit) || limit < 1 || limit > INT32_MAX) {
      error(limitTok, "PLS-00537: A VARRAY must have a positive limit");
      limit = 1;
    }
    t->limit = static_cast<int>(limit);
    expectSymbol(")");
    expectWord("OF");
    t->element = parseType();
    if (acceptWord("NOT")) expectWord("NULL");
  } else if (acceptWord("REF")) {
    expectWord("CURSOR");
    t->base = BaseType::Any;
    if (acceptWord("RETURN")) parseType();
  } else {
    syntaxError("RECORD TABLE VARRAY REF");
  }
  expectSymbol(";");
  t->fieldDefaults.resize(t->fields.size());
  Symbol* s = declare(nameTok, name, SymbolKind::Type);
  s->type = t;
}

void Compiler::subtypeDeclaration() {
  expectWord("SUBTYPE");
  Token nameTok = peek();
  std::string name = expectIdentifier();
  expectWord("IS");
  TypeRef base = parseType();
  if (acceptWord("RANGE")) {
    // SUBTYPE s IS PLS_INTEGER RANGE lo .. hi
    auto t = std::make_shared<Type>(*base);
    // Bounds beyond 64 bits can never be PLS_INTEGER values either.
    auto bound = [&] {
      const bool negative = acceptSymbol("-");
      if (peek().kind != TokenKind::Number) syntaxError("an integer");
      Token boundTok = next();
      int64_t value = 0;
      if (!leadingInteger(boundTok.text, value)) {
        error(boundTok, "ORA-01426: numeric overflow");
        return int64_t{0};
      }
      return negative ? -value : value;
    };
    t->low = bound();
    expectSymbol("..");
    t->high = bound();
    base = t;
  }
  if (acceptWord("NOT")) {
    expectWord("NULL");
    auto t = std::make_shared<Type>(*base);
    t->notNull = true;
    base = t;
  }
  expectSymbol(";");
  Symbol* s = declare(nameTok, name, SymbolKind::Type);
  s->type = base;
}

}  // namespace engine::plsql
