// Static SQL inside PL/SQL. The statement's text is kept as written except
// for the PL/SQL names in it, each replaced by a bind :Bn whose expression the
// statement evaluates when it runs; SELECT ... INTO targets leave the text and
// receive the row. As in Oracle, a name that is a column of a table the
// statement names is the column, even when a PL/SQL variable has that name.
#include "engine/plsql/compiler.h"

#include <algorithm>

namespace engine::plsql {
namespace {

bool isWordLike(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::QuotedIdentifier; }

// Words after which a table name follows.
bool introducesTable(const Token& t) {
  return t.isWord("FROM") || t.isWord("JOIN") || t.isWord("UPDATE") || t.isWord("INTO") || t.isWord("USING") ||
         t.isWord("TABLE") || t.isSymbol(",");
}

bool isSqlKeyword(const Token& t) {
  static const char* const kKeywords[] = {
      "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "IN", "IS", "NULL", "BY", "ON", "AS", "THEN", "ELSE",
      "WHEN", "CASE", "END", "SET", "VALUES", "INTO", "DISTINCT", "ALL", "UNION", "INTERSECT", "MINUS",
      "EXISTS", "BETWEEN", "LIKE", "HAVING", "GROUP", "ORDER", "ASC", "DESC", "JOIN", "LEFT", "RIGHT", "INNER",
      "OUTER", "FULL", "CROSS", "USING", "UPDATE", "DELETE", "INSERT", "MERGE", "WITH", "PRIOR", "CONNECT",
      "START", "NULLS", "FIRST", "LAST", "ESCAPE", "FOR", "OF", "NOWAIT", "WAIT", "TABLE", "ANY", "SOME"};
  if (t.kind != TokenKind::Word) return false;
  for (const char* k : kKeywords)
    if (t.text == k) return true;
  return false;
}

// Whether the word at tokens[i] is an alias: of a table (FROM emp e), of a
// select-list column (a.v a, avg(sal) sal, x AS y). SQL resolves those names.
bool isAlias(const std::vector<Token>& tokens, size_t i, size_t from) {
  if (i <= from || !isWordLike(tokens[i]) || isSqlKeyword(tokens[i])) return false;
  const Token& prev = tokens[i - 1];
  if (prev.isWord("AS")) return true;
  const bool endsExpression = prev.isSymbol(")") || prev.kind == TokenKind::Number || prev.kind == TokenKind::String ||
                              (isWordLike(prev) && !isSqlKeyword(prev));
  return endsExpression;
}

// INSERT's target table gives its columns only to its column list: the
// VALUES clause sees PL/SQL names. Returns the token range of that list.
std::pair<size_t, size_t> insertColumnList(const std::vector<Token>& tokens, size_t from) {
  if (from + 3 >= tokens.size() || !tokens[from].isWord("INSERT") || !tokens[from + 1].isWord("INTO")) return {0, 0};
  size_t i = from + 3;
  if (i + 1 < tokens.size() && tokens[i].isSymbol(".")) i += 2;
  if (i < tokens.size() && isWordLike(tokens[i]) && !tokens[i].isWord("VALUES") && !tokens[i].isWord("SELECT")) ++i;
  if (i >= tokens.size() || !tokens[i].isSymbol("(")) return {0, 0};
  size_t end = i;
  while (end < tokens.size() && !tokens[end].isSymbol(")")) ++end;
  return {i, end};
}

// Statements the SQL engine runs for PL/SQL; the rest stay unsupported.
bool runnableSql(const Token& first, const Token& second) {
  return first.isWord("SELECT") || first.isWord("WITH") || first.isWord("INSERT") || first.isWord("UPDATE") ||
         first.isWord("DELETE") || first.isWord("MERGE") || first.isWord("COMMIT") || first.isWord("ROLLBACK") ||
         first.isWord("SAVEPOINT") || (first.isWord("SET") && second.isWord("TRANSACTION"));
}

}  // namespace

StmtPtr Compiler::unsupportedSql(std::string what) {
  Token start = peek();
  auto s = at<Unsupported>(start);
  s->what = "SQL statement " + what;
  size_t from = pos_;
  int depth = 0;
  while (peek().kind != TokenKind::End && !(depth == 0 && isSymbol(";"))) {
    if (isSymbol("(")) ++depth;
    if (isSymbol(")")) --depth;
    next();
  }
  s->text = sourceBetween(from, pos_);
  expectSymbol(";");
  return s;
}

StmtPtr Compiler::embeddedSql(std::string what) {
  Token start = peek();
  if (start.isWord("EXECUTE")) {
    bool plain = true;  // no bulk binds, RETURNING or OUT binds yet
    for (size_t i = pos_; i < tokens_.size() && !tokens_[i].isSymbol(";"); ++i)
      plain = plain && !tokens_[i].isWord("BULK") && !tokens_[i].isWord("RETURNING") && !tokens_[i].isWord("RETURN") &&
              !tokens_[i].isWord("OUT");
    return plain ? dynamicSql() : unsupportedSql(std::move(what));
  }
  bool runnable = runnableSql(start, peek(1));
  // Forms that need more than a plain statement (bulk binds, RETURNING INTO,
  // WHERE CURRENT OF) wait for their own support.
  for (size_t i = pos_; runnable && i < tokens_.size() && !tokens_[i].isSymbol(";"); ++i)
    if (tokens_[i].isWord("BULK") || tokens_[i].isWord("RETURNING") || tokens_[i].isWord("RETURN") ||
        (tokens_[i].isWord("CURRENT") && i + 1 < tokens_.size() && tokens_[i + 1].isWord("OF")))
      runnable = false;
  if (start.isWord("OPEN") || start.isWord("FETCH") || start.isWord("CLOSE")) {
    const Symbol* c = isIdentifier(1) ? lookup(peek(1).text) : nullptr;
    if (c != nullptr && c->kind == SymbolKind::Cursor && c->cursor && !peek(2).isWord("FOR") &&
        !peek(2).isWord("BULK"))
      return cursorStatement();
  }
  if (!runnable) return unsupportedSql(std::move(what));
  const size_t from = pos_;
  auto s = at<SqlStatement>(start);
  s->query = start.isWord("SELECT") || start.isWord("WITH");
  collectSql(s->sql, s->query ? &s->into : nullptr, false);
  if (s->query && s->into.empty()) error(start, "PLS-00428: an INTO clause is expected in this SELECT statement");
  auto columns = checkSql(s->sql, from);
  if (columns && s->query && !s->into.empty() && !(s->into.size() == 1 && s->into[0]->type->base == BaseType::Record)) {
    if (s->into.size() < columns->size()) error(start, "PL/SQL: ORA-00913: too many values");
    if (s->into.size() > columns->size()) error(start, "PL/SQL: ORA-00947: not enough values");
  }
  expectSymbol(";");
  return s;
}

StmtPtr Compiler::dynamicSql() {
  Token start = next();
  expectWord("IMMEDIATE");
  auto s = at<DynamicSql>(start);
  Token textTok = peek();
  s->text = expression();
  if (s->text->type->base == BaseType::Boolean || s->text->type->base == BaseType::Record ||
      s->text->type->base == BaseType::Collection)
    error(textTok, "PLS-00382: expression is of wrong type");
  if (acceptWord("INTO")) {
    do {
      Token target = peek();
      ExprPtr e = nameExpression(false, nullptr);
      if (PlacePtr p = placeFor(e, target)) s->into.push_back(std::move(p));
    } while (acceptSymbol(","));
  }
  if (acceptWord("USING")) {
    do {
      acceptWord("IN");
      s->values.push_back(expression());
    } while (acceptSymbol(","));
  }
  expectSymbol(";");
  return s;
}

StmtPtr Compiler::cursorForLoop(const Label* label, const Token& start, const Token& indexTok,
                                const std::string& index) {
  expectSymbol("(");
  auto loop = at<SqlCursorLoop>(start);
  loop->label = label;
  const size_t from = pos_;
  collectSql(loop->sql, nullptr, true);
  expectSymbol(")");
  auto record = std::make_shared<Type>();
  record->base = BaseType::Record;
  record->name = index;
  if (auto columns = checkSql(loop->sql, from)) {
    for (const std::string& c : *columns) record->fields.push_back({c, anyType()});
    record->fieldDefaults.resize(record->fields.size());
    loop->recordType = record;
  } else {
    loop->recordType = anyType();
  }
  loop->slot = loopRecord(indexTok, index, loop->recordType);
  expectWord("LOOP");
  loopBody(loop->body);
  return loop;
}

std::optional<std::vector<std::string>> Compiler::checkSql(const SqlText& sql, size_t from) {
  if (options_.resolver == nullptr) return std::nullopt;
  std::string failure;
  auto columns = options_.resolver->describeSql(sql.text, failure);
  if (columns || failure.empty()) return columns;
  failure = failure.substr(0, failure.find('\n'));
  // Oracle points at the offending name when it knows it, and reports the
  // statement as ignored at its start; the enclosing PL/SQL statement is
  // not reported again.
  const Token& start = tokens_[from];
  const Token* culprit = &start;
  for (size_t i = from; i + 1 < pos_; ++i) {
    const Token& next = tokens_[i + 1];
    if (!isWordLike(next)) continue;
    bool missingTable = failure.rfind("ORA-00942", 0) == 0 && introducesTable(tokens_[i]) &&
                        options_.resolver->tableColumns(options_.owner, {next.text}).empty();
    bool invalidName = failure.rfind("ORA-00904", 0) == 0 && failure.find("\"" + next.text + "\"") != std::string::npos;
    if (missingTable || invalidName) {
      culprit = &next;
      break;
    }
  }
  const bool savedError = exprError_;
  error(*culprit, "PL/SQL: " + failure);
  error(start, "PL/SQL: SQL Statement ignored");
  exprError_ = savedError;
  return std::nullopt;
}

std::set<std::string> Compiler::sqlColumnNames(size_t from) {
  std::set<std::string> columns;
  if (options_.resolver == nullptr) return columns;
  int depth = 0;
  for (size_t i = from; i + 1 < tokens_.size(); ++i) {
    const Token& t = tokens_[i];
    if (t.isSymbol("(")) ++depth;
    if (t.isSymbol(")") && --depth < 0) break;
    if (depth == 0 && t.isSymbol(";")) break;
    if (isAlias(tokens_, i, from)) columns.insert(t.text);
    if (!introducesTable(t) || !isWordLike(tokens_[i + 1])) continue;
    if (t.isWord("INTO") && i == from + 1 && tokens_[from].isWord("INSERT")) continue;
    std::vector<std::string> name{tokens_[i + 1].text};
    if (i + 3 < tokens_.size() && tokens_[i + 2].isSymbol(".") && isWordLike(tokens_[i + 3]))
      name.push_back(tokens_[i + 3].text);
    std::vector<TableColumn> found = options_.resolver->tableColumns(options_.owner, name);
    if (!found.empty()) noteTable(name);
    for (TableColumn& c : found) columns.insert(std::move(c.name));
  }
  return columns;
}

bool Compiler::refersToPlsql(const Token& t, const std::set<std::string>& columns) {
  if (t.kind == TokenKind::Bind) return true;
  if (!isWordLike(t) || columns.count(t.text) != 0) return false;
  const Symbol* s = lookup(t.text);
  if (s == nullptr) return false;
  if (s->kind == SymbolKind::Variable || s->kind == SymbolKind::Constant) {
    // name.x where name is no record is a table alias's column.
    return !peek(1).isSymbol(".") || (s->type && s->type->base == BaseType::Record);
  }
  if (s->kind != SymbolKind::Unit || !s->unit || !peek(1).isSymbol(".") || !isWordLike(peek(2))) return false;
  // A package variable: pkg.name.
  auto it = s->unit->exports.find(peek(2).text);
  return it != s->unit->exports.end() &&
         (it->second->kind == SymbolKind::Variable || it->second->kind == SymbolKind::Constant);
}

// The unit depends on a table or view its SQL or declarations use.
void Compiler::noteTable(const std::vector<std::string>& name) {
  std::pair<std::string, std::string> key =
      name.size() == 1 ? std::make_pair(options_.owner, name[0]) : std::make_pair(name[0], name[1]);
  auto& tables = unit_->tables;
  if (std::find(tables.begin(), tables.end(), key) == tables.end()) tables.push_back(std::move(key));
}

// A stored function (or a package) that the SQL calls: the unit depends on
// it, so that replacing it invalidates this unit as Oracle does.
void Compiler::noteStoredUnitInSql(const Token& t) {
  if (options_.resolver == nullptr) return;
  bool invalid = false;
  auto found = options_.resolver->resolveUnit(options_.owner, t.text, invalid);
  if (found && found->kind != UnitKind::Procedure) unit_->dependsOn.push_back(std::move(found));
}

// A PL/SQL name right after VALUES. A record (INSERT ... VALUES r) gives the
// row: its fields in order, each a bind. Anything else is one bind, as
// everywhere in the statement.
void Compiler::valuesFromPlsql(SqlText& out, const Token& at) {
  const size_t start = pos_;
  ExprPtr value = nameExpression(false, nullptr);
  const TypeRef type = value->type;
  if (type->base != BaseType::Record || type->fields.empty()) {
    out.binds.push_back(std::move(value));
    out.text += ":B" + std::to_string(out.binds.size());
    return;
  }
  const size_t end = pos_;
  std::string row = "(";
  for (size_t i = 0; i < type->fields.size(); ++i) {
    pos_ = start;  // each field reads the record anew: the same name, parsed again
    auto field = node<FieldRead>(at, type->fields[i].type);
    field->record = i == 0 ? std::move(value) : nameExpression(false, nullptr);
    field->index = static_cast<int>(i);
    out.binds.push_back(std::move(field));
    row += (i > 0 ? ", :B" : ":B") + std::to_string(out.binds.size());
  }
  pos_ = end;
  out.text += row + ")";
}

void Compiler::collectSql(SqlText& out, std::vector<PlacePtr>* into, bool untilCloseParen) {
  const size_t from = pos_;
  const std::set<std::string> columns = sqlColumnNames(from);
  const auto [listFrom, listTo] = insertColumnList(tokens_, from);
  size_t copied = peek().offset;  // source bytes already in out.text
  auto copyUpTo = [&](size_t offset) {
    if (offset > copied) out.text.append(source_.substr(copied, offset - copied));
    copied = offset > copied ? offset : copied;
  };
  auto endOfPrevious = [&] {
    const Token& last = tokens_[pos_ - 1];
    return static_cast<size_t>(last.offset + last.length);
  };
  int depth = 0;
  while (peek().kind != TokenKind::End) {
    const Token t = peek();
    if (t.isSymbol("(")) ++depth;
    if (t.isSymbol(")") && depth-- == 0 && untilCloseParen) break;
    if (depth <= 0 && t.isSymbol(";")) break;
    if (into != nullptr && depth == 0 && t.isWord("INTO") && into->empty()) {
      copyUpTo(t.offset);
      next();
      do {
        Token target = peek();
        ExprPtr e = nameExpression(false, nullptr);
        if (PlacePtr p = placeFor(e, target)) into->push_back(std::move(p));
      } while (acceptSymbol(","));
      copied = peek().offset;
      continue;
    }
    const bool qualified = pos_ > from && tokens_[pos_ - 1].isSymbol(".");
    const bool insertColumn = pos_ > listFrom && pos_ < listTo;
    if (depth == 0 && pos_ > from && tokens_[pos_ - 1].isWord("VALUES") && refersToPlsql(t, columns)) {
      copyUpTo(t.offset);
      valuesFromPlsql(out, t);
      copied = endOfPrevious();
      continue;
    }
    if (!qualified && !insertColumn && refersToPlsql(t, columns)) {
      copyUpTo(t.offset);
      out.binds.push_back(nameExpression(false, nullptr));
      out.text += ":B" + std::to_string(out.binds.size());
      copied = endOfPrevious();
      continue;
    }
    if (!qualified && isWordLike(t) && columns.count(t.text) == 0) noteStoredUnitInSql(t);
    next();
  }
  if (pos_ > from) copyUpTo(endOfPrevious());
}

}  // namespace engine::plsql
