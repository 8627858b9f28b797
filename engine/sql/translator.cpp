// Queries and DML. ROWNUM filters become LIMITs (Oracle numbers rows before
// ORDER BY, so a LIMIT on the unsorted rows, sorted afterwards, is the same).
#include "engine/sql/translator.h"

#include <algorithm>

#include "engine/sql/parser.h"

namespace engine::sql {

char ColumnInfo::kind() const {
  if (type == "NUMBER" || type == "FLOAT" || type == "INTEGER" || type == "BINARY_FLOAT" ||
      type == "BINARY_DOUBLE")
    return 'N';
  if (type == "VARCHAR2" || type == "CHAR" || type == "CLOB" || type == "LONG") return 'S';
  if (type == "DATE") return 'D';
  if (type == "TIMESTAMP") return 'T';
  return '?';
}

std::string storeSpec(const TableInfo& table, const ColumnInfo& column, bool updating) {
  // kind|length|precision|scale|char semantics|not null|updating|"OWNER"."TABLE"."COLUMN"
  std::string spec(1, column.kind());
  if (column.type == "CHAR") spec = "C";
  spec += "|" + std::to_string(column.length);
  spec += "|" + (column.precision ? std::to_string(*column.precision) : std::string("*"));
  spec += "|" + (column.scale ? std::to_string(*column.scale) : std::string("*"));
  spec += column.charSemantics ? "|C" : "|B";
  spec += column.notNull ? "|1" : "|0";
  spec += updating ? "|1|" : "|0|";
  spec += "\"" + table.owner + "\".\"" + table.name + "\".\"" + column.name + "\"";
  return spec;
}

void Translator::fail(int code, std::string text) const { throw Failure{code, std::move(text)}; }

bool Translator::translate(const Statement& s, Translation& out, Error& error) {
  try {
    switch (s.kind) {
      case StatementKind::Select: {
        QueryResult result = query(*s.query, nullptr);
        out.sql = std::move(result.sql);
        out.columnNames = std::move(result.names);
        out.columnKinds = std::move(result.kinds);
        out.columnTypes = std::move(result.types);
        break;
      }
      case StatementKind::Insert: insert(s, out); break;
      case StatementKind::Update: update(s, out); break;
      case StatementKind::Delete: remove(s, out); break;
      case StatementKind::Merge: merge(s, out); break;
      default: fail(3001, "ORA-03001: unimplemented feature");
    }
    out.bindNames = bindNames_;
    return true;
  } catch (const Failure& failure) {
    error.code = failure.code;
    error.text = failure.text;
    return false;
  }
}

bool Translator::translateCheck(const Expr& condition, const TableInfo& table, std::string& sql,
                                Error& error) {
  try {
    Scope scope;
    Source source;
    source.alias = table.name;
    source.tableName = table.name;
    for (const ColumnInfo& c : table.columns) {
      source.columns.push_back(c.name);
      source.kinds.push_back(c.kind());
    }
    scope.sources.push_back(std::move(source));
    scope.columnPrefix = "NEW.";
    sql = expr(condition, scope).text;
    return true;
  } catch (const Failure& failure) {
    error.code = failure.code;
    error.text = failure.text;
    return false;
  }
}

bool Translator::translateStandalone(const Expr& e, std::string& sql, Error& error) {
  try {
    Scope scope;
    sql = expr(e, scope).text;
    return true;
  } catch (const Failure& failure) {
    error.code = failure.code;
    error.text = failure.text;
    return false;
  }
}

std::shared_ptr<const TableInfo> Translator::requireTable(const std::vector<std::string>& name) {
  auto table = lookup_.findTable(name);
  if (!table) fail(942, "ORA-00942: table or view does not exist");
  return table;
}

Translator::Source Translator::tableSource(const std::vector<std::string>& name,
                                           const std::string& alias, std::string& sqlName) {
  Source source;
  if (name.size() == 1) {
    auto cte = ctes_.find(name[0]);
    if (cte != ctes_.end()) {
      source.alias = alias.empty() ? name[0] : alias;
      source.tableName = name[0];
      source.columns = cte->second.names;
      source.kinds = cte->second.kinds;
      source.types = cte->second.types;
      sqlName = quoteIdentifier(name[0]) + " AS " + quoteIdentifier(source.alias);
      return source;
    }
  }
  auto table = requireTable(name);
  source.alias = alias.empty() ? table->name : alias;
  source.tableName = table->name;
  for (const ColumnInfo& c : table->columns) {
    source.columns.push_back(c.name);
    source.kinds.push_back(c.kind());
  }
  source.types = table->columns;
  // USER_ views arrive as a filtered subquery of their ALL_ view.
  std::string stored = table->storageName[0] == '(' ? table->storageName
                                                     : quoteIdentifier(table->storageName);
  sqlName = stored + " AS " + quoteIdentifier(source.alias);
  return source;
}

void Translator::nullable(Scope& scope, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    for (ColumnInfo& type : scope.sources[i].types) type.notNull = false;
}

std::string Translator::fromItem(const TableRef& ref, Scope& scope) {
  if (ref.join != JoinType::None) {
    size_t leftStart = scope.sources.size();
    std::string left = fromItem(*ref.left, scope);
    size_t rightStart = scope.sources.size();
    std::string right = fromItem(*ref.right, scope);
    // The side that may be missing can give NULLs whatever its columns say.
    if (ref.join == JoinType::Right || ref.join == JoinType::Full) nullable(scope, leftStart, rightStart);
    if (ref.join == JoinType::Left || ref.join == JoinType::Full) nullable(scope, rightStart, scope.sources.size());
    static const char* kJoins[] = {"", " JOIN ", " LEFT JOIN ", " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
    std::string out = left + (ref.natural ? " NATURAL" : "") + kJoins[static_cast<int>(ref.join)] + right;
    if (ref.on) out += " ON " + expr(*ref.on, scope).text;
    if (!ref.usingColumns.empty()) {
      out += " USING (";
      for (size_t i = 0; i < ref.usingColumns.size(); ++i)
        out += (i ? "," : "") + quoteIdentifier(ref.usingColumns[i]);
      out += ")";
    }
    return out;
  }
  if (ref.subquery) {
    QueryResult inner = query(*ref.subquery, scope.outer);
    Source source;
    source.alias = ref.alias.empty() ? "$s" + std::to_string(++generated_) : ref.alias;
    source.columns = inner.names;
    source.kinds = inner.kinds;
    source.types = inner.types;
    scope.sources.push_back(source);
    return "(" + inner.sql + ") AS " + quoteIdentifier(source.alias);
  }
  std::string sqlName;
  scope.sources.push_back(tableSource(ref.name, ref.alias, sqlName));
  return sqlName;
}

namespace {

// The type a CREATE TABLE ... AS gives a column computed by an expression.
ColumnInfo expressionType(char kind, const Expr* e) {
  ColumnInfo type;
  switch (kind) {
    case 'N': type.type = "NUMBER"; type.length = 22; break;
    case 'D': type.type = "DATE"; type.length = 7; break;
    case 'T': type.type = "TIMESTAMP"; type.length = 11; break;
    default:
      if (e && e->kind == ExprKind::String) {
        type.type = "CHAR";  // a text literal is CHAR of its length, as in Oracle
        type.length = static_cast<int>(std::max<size_t>(e->text.size(), 1));
      } else {
        type.type = "VARCHAR2";
        type.length = 4000;
      }
  }
  return type;
}

// Whether an expression aggregates rows (COUNT, SUM, AVG, MIN, MAX) outside
// a subquery of its own.
bool aggregates(const Expr& e) {
  if (e.kind == ExprKind::Function && e.path.size() == 1) {
    const std::string& name = e.path[0];
    if (name == "COUNT" || name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX") return true;
  }
  for (const ExprPtr& a : e.args)
    if (a && aggregates(*a)) return true;
  return false;
}

// Splits ROWNUM <= n / < n / = n / > n / >= n out of a WHERE clause's top-level ANDs.
bool takeRownumLimit(ExprPtr& where, int64_t& limit) {
  if (!where) return false;
  if (where->kind == ExprKind::Binary && where->text == "AND") {
    bool found = takeRownumLimit(where->args[0], limit) || takeRownumLimit(where->args[1], limit);
    if (!where->args[0]) where = std::move(where->args[1]);
    else if (!where->args[1]) where = std::move(where->args[0]);
    return found;
  }
  if (where->kind != ExprKind::Binary) return false;
  const Expr* left = where->args[0].get();
  const Expr* right = where->args[1].get();
  std::string op = where->text;
  if (right->kind == ExprKind::Rownum && left->kind == ExprKind::Number) {
    std::swap(left, right);
    op = op == "<" ? ">" : op == ">" ? "<" : op == "<=" ? ">=" : op == ">=" ? "<=" : op;
  }
  if (left->kind != ExprKind::Rownum || right->kind != ExprKind::Number) return false;
  int64_t n = 0;
  try {
    const double value = std::stod(right->text);
    // Beyond these the limit means "every row" or "none"; a cast would be undefined.
    if (!(value > -1e18 && value < 1e18)) return false;
    n = static_cast<int64_t>(value);
  } catch (...) {
    return false;
  }
  if (op == "<=") limit = n;
  else if (op == "<") limit = n - 1;
  else if (op == "=") limit = n == 1 ? 1 : 0;
  else if (op == ">" || op == ">=") {
    // The first row is numbered 1; when it fails, no row is ever numbered 2.
    // ROWNUM > 0 and ROWNUM >= 1 hold for every row.
    if (op == ">" ? n >= 1 : n > 1) limit = 0;
    where.reset();
    return true;
  }
  else return false;
  if (limit < 0) limit = 0;
  where.reset();
  return true;
}

}  // namespace

Translator::QueryResult Translator::query(const Select& select, const Scope* outer,
                                          bool positionalNames) {
  std::string with;
  for (const auto& [name, cte] : select.with) {
    QueryResult result = query(*cte, outer);
    with += (with.empty() ? "WITH " : ", ") + quoteIdentifier(name) + " AS (" + result.sql + ")";
    ctes_[name] = result;
  }
  QueryResult result;
  if (select.setOperator.empty()) {
    result = queryBlock(select, outer, positionalNames);
  } else {
    QueryResult left = query(*select.left, outer, positionalNames);
    QueryResult right = query(*select.right, outer, positionalNames);
    if (left.names.size() != right.names.size())
      fail(1789, "ORA-01789: query block has incorrect number of result columns");
    auto member = [](const Select& s, const std::string& sql) {
      bool plain = s.setOperator.empty() && s.orderBy.empty() && !s.fetchFirst;
      return plain ? sql : "SELECT * FROM (" + sql + ")";
    };
    std::string op = select.setOperator == "MINUS" ? "EXCEPT" : select.setOperator;
    // SQLite takes at most 500 SELECTs in one compound: a longer run of set
    // operators goes on from a subquery over the terms so far, which reads
    // the same since they apply left to right.
    constexpr size_t kCompoundTerms = 400;
    bool leftPlain = select.left->orderBy.empty() && !select.left->fetchFirst && left.compoundTerms < kCompoundTerms;
    result.sql = (leftPlain ? left.sql : "SELECT * FROM (" + left.sql + ")") + " " + op + " " +
                 member(*select.right, right.sql);
    result.compoundTerms = (leftPlain ? left.compoundTerms : 1) + 1;
    result.names = left.names;
    result.kinds = left.kinds;
    result.types = left.types;
    if (!select.orderBy.empty()) {
      std::string order;
      for (const OrderItem& item : select.orderBy) {
        std::string term;
        if (item.expr->kind == ExprKind::Number) {
          term = item.expr->text;
        } else if (item.expr->kind == ExprKind::Column) {
          auto it = std::find(result.names.begin(), result.names.end(), item.expr->path.back());
          if (it == result.names.end()) fail(904, "ORA-00904: \"" + item.expr->path.back() + "\": invalid identifier");
          term = std::to_string(it - result.names.begin() + 1);
        } else {
          fail(1785, "ORA-01785: ORDER BY item must be the number of a SELECT-list expression");
        }
        bool nullsFirst = item.nulls == 1 || (item.nulls == 0 && item.descending);
        order += (order.empty() ? " ORDER BY " : ", ") + term + (item.descending ? " DESC" : "") +
                 (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
      }
      result.sql += order;
    }
    if (select.fetchFirst) result.sql += " LIMIT " + std::to_string(*select.fetchFirst);
  }
  result.sql = with.empty() ? result.sql : with + " " + result.sql;
  return result;
}

Translator::QueryResult Translator::queryBlock(const Select& select, const Scope* outer,
                                               bool positionalNames) {
  if (select.connectBy || select.startWith) fail(3001, "ORA-03001: unimplemented feature");
  Scope scope;
  scope.outer = outer;
  std::vector<std::string> fromItems;
  std::vector<size_t> firstSource;
  for (const TableRef& ref : select.from) {
    firstSource.push_back(scope.sources.size());
    fromItems.push_back(fromItem(ref, scope));
  }
  firstSource.push_back(scope.sources.size());
  std::string from;
  for (const std::string& item : fromItems) from += (from.empty() ? "" : ", ") + item;

  // WHERE first: an outer join makes the columns of its optional side nullable.
  int64_t limit = -1;
  std::string whereSql;
  if (select.where) {
    // Expressions are not copyable; split ROWNUM conditions off a shallow view.
    auto& mutableWhere = const_cast<ExprPtr&>(select.where);
    ExprPtr taken = std::move(mutableWhere);
    takeRownumLimit(taken, limit);
    try {
      if (taken && hasOuterJoinMarker(*taken))
        from = outerJoins(select, fromItems, firstSource, *taken, scope, whereSql);
      else if (taken)
        whereSql = expr(*taken, scope).text;
    } catch (...) {
      mutableWhere = std::move(taken);
      throw;
    }
    mutableWhere = std::move(taken);
  }

  QueryResult result;
  std::string items;
  std::vector<std::string> written;  // the select list's own names, for ORDER BY
  auto addItem = [&](const std::string& sql, const std::string& name, char kind,
                     const ColumnInfo* declared, const Expr* e) {
    written.push_back(name);
    std::string shown = positionalNames ? "C" + std::to_string(result.names.size() + 1) : name;
    items += (items.empty() ? "" : ", ") + sql + " AS " + quoteIdentifier(shown);
    result.names.push_back(shown);
    result.kinds.push_back(kind);
    result.types.push_back(declared ? *declared : expressionType(kind, e));
    result.types.back().name = shown;
  };
  for (const SelectItem& item : select.items) {
    if (item.star) {
      bool matched = false;
      for (const Source& source : scope.sources) {
        if (!item.starQualifier.empty() && item.starQualifier.back() != source.alias &&
            item.starQualifier.back() != source.tableName)
          continue;
        matched = true;
        for (size_t i = 0; i < source.columns.size(); ++i)
          addItem(quoteIdentifier(source.alias) + "." + quoteIdentifier(source.columns[i]),
                  source.columns[i], source.kinds[i], i < source.types.size() ? &source.types[i] : nullptr,
                  nullptr);
      }
      if (!matched) fail(904, "ORA-00904: \"" + item.starQualifier.back() + "\": invalid identifier");
      continue;
    }
    Sql value = expr(*item.expr, scope);
    std::string name = !item.alias.empty() ? item.alias
                       : item.expr->kind == ExprKind::Column ? item.expr->path.back()
                       : item.expr->kind == ExprKind::Sequence ? item.expr->text
                       : item.expr->sourceText;
    if (value.kind == 'B') value.text = "CASE WHEN " + value.text + " THEN 1 END";
    addItem(value.text, name, value.kind, value.declared, item.expr.get());
  }

  std::string sql = "SELECT " + std::string(select.distinct ? "DISTINCT " : "") + items;
  if (!from.empty()) sql += " FROM " + from;
  if (!whereSql.empty()) sql += " WHERE " + whereSql;
  if (!select.groupBy.empty()) {
    sql += " GROUP BY ";
    for (size_t i = 0; i < select.groupBy.size(); ++i)
      sql += (i ? ", " : "") + expr(*select.groupBy[i], scope).text;
  }
  if (select.having) sql += " HAVING " + expr(*select.having, scope).text;

  std::string order;
  scope.selectAliases = &result.names;
  for (const OrderItem& item : select.orderBy) {
    std::string term;
    if (item.expr->kind == ExprKind::Number) {
      term = item.expr->text;
    } else if (auto alias = std::find(written.begin(), written.end(),
                                      item.expr->kind == ExprKind::Column && item.expr->path.size() == 1
                                          ? item.expr->path[0]
                                          : std::string());
               alias != written.end()) {
      term = quoteIdentifier(result.names[static_cast<size_t>(alias - written.begin())]);
    } else {
      term = expr(*item.expr, scope).text;
    }
    bool nullsFirst = item.nulls == 1 || (item.nulls == 0 && item.descending);
    order += (order.empty() ? " ORDER BY " : ", ") + term + (item.descending ? " DESC" : "") +
             (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  }
  // ROWNUM numbers the rows before grouping, but a LIMIT cuts the groups:
  // refuse rather than count the wrong rows.
  bool grouped = !select.groupBy.empty() || select.having != nullptr;
  for (const SelectItem& item : select.items) grouped = grouped || (item.expr && aggregates(*item.expr));
  if (limit >= 0 && grouped) fail(3001, "ORA-03001: unimplemented feature");
  if (limit >= 0 && !order.empty()) {
    // Number (and cut) the rows first, then sort what is left.
    // OFFSET keeps SQLite from merging the two levels, which would number
    // the rows after the sort.
    sql = "SELECT * FROM (" + sql + " LIMIT " + std::to_string(limit) + " OFFSET 0)";
    std::string outerOrder;
    for (const OrderItem& item : select.orderBy) {
      std::string term;
      if (item.expr->kind == ExprKind::Number) term = item.expr->text;
      else if (item.expr->kind == ExprKind::Column &&
               std::find(result.names.begin(), result.names.end(), item.expr->path.back()) != result.names.end())
        term = quoteIdentifier(item.expr->path.back());
      else fail(3001, "ORA-03001: unimplemented feature");
      bool nullsFirst = item.nulls == 1 || (item.nulls == 0 && item.descending);
      outerOrder += (outerOrder.empty() ? " ORDER BY " : ", ") + term + (item.descending ? " DESC" : "") +
                    (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }
    sql += outerOrder;
  } else {
    sql += order;
    if (limit >= 0) sql += " LIMIT " + std::to_string(limit);
  }
  if (select.fetchFirst) sql = "SELECT * FROM (" + sql + ") LIMIT " + std::to_string(*select.fetchFirst);
  result.sql = std::move(sql);
  return result;
}

std::string Translator::valueOrDefault(const Expr& value, const ColumnInfo& column, const Scope& scope) {
  if (value.kind != ExprKind::Pseudo || value.text != "DEFAULT") return expr(value, scope).text;
  if (column.defaultText.empty()) return "NULL";
  Statement parsed;
  Error error;
  if (!parseStatement("SELECT " + column.defaultText + " FROM DUAL", parsed, error)) fail(error.code, error.text);
  return expr(*parsed.query->items.at(0).expr, Scope{}).text;
}

// Columns an INSERT does not name get their DEFAULT, and NOT NULL ones are checked too.
std::vector<std::pair<const ColumnInfo*, std::string>> Translator::implicitColumns(
    const TableInfo& table, const std::vector<const ColumnInfo*>& targets) {
  std::vector<std::pair<const ColumnInfo*, std::string>> implicit;
  Expr useDefault;
  useDefault.kind = ExprKind::Pseudo;
  useDefault.text = "DEFAULT";
  for (const ColumnInfo& c : table.columns) {
    if (std::find(targets.begin(), targets.end(), &c) != targets.end()) continue;
    if (c.defaultText.empty() && !c.notNull) continue;
    implicit.emplace_back(&c, valueOrDefault(useDefault, c, Scope{}));
  }
  return implicit;
}

std::vector<const ColumnInfo*> Translator::insertTargets(const TableInfo& table,
                                                          const std::vector<std::string>& names) {
  std::vector<const ColumnInfo*> targets;
  if (names.empty()) {
    for (const ColumnInfo& c : table.columns) targets.push_back(&c);
    return targets;
  }
  for (const std::string& name : names) {
    const ColumnInfo* c = table.column(name);
    if (!c) fail(904, "ORA-00904: \"" + name + "\": invalid identifier");
    if (std::find(targets.begin(), targets.end(), c) != targets.end()) fail(957, "ORA-00957: duplicate column name");
    targets.push_back(c);
  }
  return targets;
}

void Translator::insert(const Statement& s, Translation& out) {
  auto table = requireTable(s.table);
  if (table->objectType != "TABLE") fail(1732, "ORA-01732: data manipulation operation not legal on this view");
  std::vector<const ColumnInfo*> targets = insertTargets(*table, s.columns);
  auto implicit = implicitColumns(*table, targets);
  std::string columns;
  for (const ColumnInfo* c : targets) columns += (columns.empty() ? "" : ",") + quoteIdentifier(c->name);
  for (auto& [c, value] : implicit) columns += (columns.empty() ? "" : ",") + quoteIdentifier(c->name);
  auto store = [&](const std::string& value, const ColumnInfo& c) {
    return "ora_store(" + value + "," + quoteString(storeSpec(*table, c, false)) + ")";
  };
  std::string sql = "INSERT INTO " + quoteIdentifier(table->storageName) + "(" + columns + ") ";
  if (!s.rows.empty()) {
    const auto& row = s.rows[0];
    if (row.size() < targets.size()) fail(947, "ORA-00947: not enough values");
    if (row.size() > targets.size()) fail(913, "ORA-00913: too many values");
    std::string values;
    Scope scope;
    for (size_t i = 0; i < row.size(); ++i) {
      std::string value = valueOrDefault(*row[i], *targets[i], scope);
      values += (i ? "," : "") + store(value, *targets[i]);
    }
    for (auto& [c, value] : implicit) values += "," + store(value, *c);
    sql += "VALUES (" + values + ")";
  } else {
    QueryResult source = query(*s.query, nullptr, true);
    if (source.names.size() < targets.size()) fail(947, "ORA-00947: not enough values");
    if (source.names.size() > targets.size()) fail(913, "ORA-00913: too many values");
    std::string items;
    for (size_t i = 0; i < targets.size(); ++i)
      items += (i ? "," : "") + store("\"$i\"." + quoteIdentifier(source.names[i]), *targets[i]);
    for (auto& [c, value] : implicit) items += "," + store(value, *c);
    sql += "SELECT " + items + " FROM (" + source.sql + ") AS \"$i\" WHERE true";
  }
  out.sql = std::move(sql);
}

void Translator::update(const Statement& s, Translation& out) {
  auto table = requireTable(s.table);
  if (table->objectType != "TABLE") fail(1732, "ORA-01732: data manipulation operation not legal on this view");
  Scope scope;
  std::string sqlName;
  scope.sources.push_back(tableSource(s.table, s.alias, sqlName));
  std::string sets;
  for (const Assignment& a : s.assignments) {
    for (const std::string& name : a.columns)
      if (!table->column(name)) fail(904, "ORA-00904: \"" + name + "\": invalid identifier");
    if (a.query) {
      std::string names;
      for (const std::string& name : a.columns) names += (names.empty() ? "" : ",") + quoteIdentifier(name);
      sets += (sets.empty() ? "" : ", ") + ("(" + names + ") = (" + query(*a.query, &scope).sql + ")");
      continue;
    }
    const ColumnInfo& c = *table->column(a.columns[0]);
    std::string value = valueOrDefault(*a.value, c, scope);
    sets += (sets.empty() ? "" : ", ") + quoteIdentifier(c.name) + " = ora_store(" + value + "," +
            quoteString(storeSpec(*table, c, true)) + ")";
  }
  out.sql = "UPDATE " + sqlName + " SET " + sets;
  if (s.where) out.sql += " WHERE " + expr(*s.where, scope).text;
}

void Translator::remove(const Statement& s, Translation& out) {
  auto table = requireTable(s.table);
  if (table->objectType != "TABLE") fail(1732, "ORA-01732: data manipulation operation not legal on this view");
  Scope scope;
  std::string sqlName;
  scope.sources.push_back(tableSource(s.table, s.alias, sqlName));
  out.sql = "DELETE FROM " + sqlName;
  if (s.where) out.sql += " WHERE " + expr(*s.where, scope).text;
}

}  // namespace engine::sql
