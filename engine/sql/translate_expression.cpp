// Expressions: literals in the stored encodings, operators through ora_*
// functions where SQLite's own would be wrong for Oracle values.
#include <algorithm>
#include <cctype>

#include "engine/sql/translator.h"
#include "engine/sql/values.h"

namespace engine::sql {

namespace {

char resultKind(const std::string& name) {
  static const std::map<std::string, char> kKinds = {
      {"UPPER", 'S'},     {"LOWER", 'S'},   {"INITCAP", 'S'},  {"SUBSTR", 'S'},   {"TRIM", 'S'},
      {"LTRIM", 'S'},     {"RTRIM", 'S'},   {"LPAD", 'S'},     {"RPAD", 'S'},     {"REPLACE", 'S'},
      {"CONCAT", 'S'},    {"TO_CHAR", 'S'}, {"CHR", 'S'},      {"TRANSLATE", 'S'}, {"LENGTH", 'N'},
      {"INSTR", 'N'},     {"ABS", 'N'},     {"ROUND", '?'},    {"TRUNC", '?'},    {"MOD", 'N'},
      {"FLOOR", 'N'},     {"CEIL", 'N'},    {"POWER", 'N'},    {"SQRT", 'N'},     {"SIGN", 'N'},
      {"TO_NUMBER", 'N'}, {"ASCII", 'N'},   {"TO_DATE", 'D'},  {"ADD_MONTHS", 'D'}, {"LAST_DAY", 'D'},
      {"MONTHS_BETWEEN", 'N'}, {"NEXT_DAY", 'D'}, {"REMAINDER", 'N'}, {"EXP", 'N'}, {"LN", 'N'},
      {"LOG", 'N'},       {"TO_TIMESTAMP", 'T'}, {"USERENV", 'S'}, {"SYS_CONTEXT", 'S'},
      {"DUMP", 'S'},      {"VSIZE", 'N'},   {"LENGTHB", 'N'},  {"SUBSTRB", 'S'}, {"TO_NCHAR", 'S'},
      {"RAWTOHEX", 'S'},  {"NLS_UPPER", 'S'}, {"NLS_LOWER", 'S'}, {"REGEXP_REPLACE", 'S'},
      {"REGEXP_SUBSTR", 'S'}, {"REGEXP_INSTR", 'N'}, {"REGEXP_LIKE", 'B'}, {"SOUNDEX", 'S'},
      {"EXTRACT", 'N'},   {"SYS_GUID", 'S'}, {"BITAND", 'N'}, {"TO_CLOB", 'S'}, {"LISTAGG", 'S'}};
  auto it = kKinds.find(name);
  return it == kKinds.end() ? 0 : it->second;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string joinPath(const std::vector<std::string>& path) {
  std::string out;
  for (const std::string& part : path) out += (out.empty() ? "" : ".") + part;
  return out;
}

}  // namespace

std::string quoteIdentifier(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string quoteString(const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "CAST(X'";
    for (unsigned char c : text) {
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    return out + "' AS TEXT)";
  }
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string Translator::literalNumber(const std::string& text) {
  types::Number number;
  if (types::Number::parse(text, number) != 0) fail(1722, "ORA-01722: invalid number");
  std::string bytes = encodeNumber(number);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "X'";
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out + "'";
}

std::string Translator::bind(const std::string& name) {
  auto it = bindIndex_.find(name);
  int index;
  if (it == bindIndex_.end()) {
    bindNames_.push_back(name);
    index = static_cast<int>(bindNames_.size());
    bindIndex_[name] = index;
  } else {
    index = it->second;
  }
  return "?" + std::to_string(index);
}

Translator::Sql Translator::coerce(Sql value, char kind) {
  if (value.kind == kind || kind == '?' || value.kind == '?') return value;
  if (kind == 'N' && value.kind == 'S') return {"ora_to_number(" + value.text + ")", 'N'};
  if ((kind == 'D' || kind == 'T') && value.kind == 'S')
    return {"ora_to_date(" + value.text + ")", kind};
  if (kind == 'S' && (value.kind == 'N' || value.kind == 'D'))
    return {"ora_to_char(" + value.text + ")", 'S'};
  return value;
}

Translator::Sql Translator::comparison(const std::string& op, const Expr& left, const Expr& right,
                                       const Scope& scope) {
  Sql a = expr(left, scope);
  Sql b = expr(right, scope);
  // Oracle compares text with a number as numbers, text with a date as dates.
  if (a.kind == 'S' && b.kind != 'S') a = coerce(a, b.kind);
  else if (b.kind == 'S' && a.kind != 'S') b = coerce(b, a.kind);
  return {"(" + a.text + " " + op + " " + b.text + ")", 'B'};
}

Translator::Sql Translator::column(const Expr& e, const Scope& scope) {
  if (e.outerJoin && !outerJoinMarkers_) fail(30563, "ORA-30563: outer join operator (+) is not allowed here");
  const auto& path = e.path;
  for (const Scope* s = &scope; s; s = s->outer) {
    for (const Source& source : s->sources) {
      bool qualifies = path.size() == 1 ||
                       (path.size() == 2 && (source.alias == path[0] || source.tableName == path[0]));
      if (!qualifies) continue;
      const std::string& name = path.back();
      for (size_t i = 0; i < source.columns.size(); ++i) {
        if (source.columns[i] != name) continue;
        std::string prefix = s->columnPrefix.empty() ? quoteIdentifier(source.alias) + "."
                                                     : s->columnPrefix;
        return {prefix + quoteIdentifier(name), source.kinds[i],
                i < source.types.size() ? &source.types[i] : nullptr};
      }
    }
  }
  if (path.size() == 1 && scope.selectAliases) {
    for (const std::string& alias : *scope.selectAliases)
      if (alias == path[0]) return {quoteIdentifier(alias), '?'};
  }
  // Not a column: a function without arguments (USER-like names, PL/SQL functions).
  if (lookup_.isProceduralFunction(path)) {
    return {"ora_call(" + quoteString(joinPath(path)) + ")", '?'};
  }
  std::string shown;
  for (const std::string& part : path) shown += (shown.empty() ? "" : ".") + ("\"" + part + "\"");
  fail(904, "ORA-00904: " + shown + ": invalid identifier");
}

namespace {

// SQLite's parser holds every open call on a small stack, and a call takes at
// most a hundred or so arguments; what goes to it must stay shallow and narrow.
constexpr size_t kArgumentsPerCall = 100;

// `name(...)` over `items`, nested as a balanced tree of calls when there are
// more than one call takes, so that depth grows with the logarithm of the count.
std::string balancedCall(const std::string& name, std::vector<std::string> items, size_t width) {
  while (items.size() > 1) {
    std::vector<std::string> grouped;
    for (size_t i = 0; i < items.size(); i += width) {
      const size_t end = std::min(items.size(), i + width);
      if (end - i == 1) {
        grouped.push_back(std::move(items[i]));
        continue;
      }
      std::string call = name + "(";
      for (size_t j = i; j < end; ++j) call += (j > i ? "," : "") + items[j];
      grouped.push_back(call + ")");
    }
    items = std::move(grouped);
  }
  return items.empty() ? std::string() : std::move(items.front());
}

}  // namespace

// A run of one operator, as the parser builds it for a long flat chain
// (a + b + c ...): a left-leaning spine. Walked without recursion along the
// spine and handed down flat, so that only real nesting meets a limit.
Translator::Sql Translator::chain(const Expr& e, const Scope& scope) {
  const std::string& op = e.text;
  std::vector<const Expr*> operands;  // right operands from the last one back
  const Expr* node = &e;
  while (node->kind == ExprKind::Binary && node->text == op) {
    operands.push_back(node->args[1].get());
    node = node->args[0].get();
  }
  operands.push_back(node);
  std::vector<Sql> parts;
  parts.reserve(operands.size());
  for (auto it = operands.rbegin(); it != operands.rend(); ++it) parts.push_back(expr(**it, scope));

  std::vector<std::string> texts;
  texts.reserve(parts.size());
  if (op == "AND" || op == "OR") {
    // SQLite limits the depth of its expression trees, and a flat run of AND
    // is a deep one: grouped in balanced pairs instead, which the logic of
    // AND and OR (with NULL) allows.
    for (Sql& part : parts) texts.push_back(std::move(part.text));
    while (texts.size() > 1) {
      std::vector<std::string> grouped;
      for (size_t i = 0; i < texts.size(); i += 2)
        grouped.push_back(i + 1 < texts.size() ? "(" + texts[i] + " " + op + " " + texts[i + 1] + ")"
                                               : std::move(texts[i]));
      texts = std::move(grouped);
    }
    return {std::move(texts.front()), 'B'};
  }
  if (op == "||") {
    for (Sql& part : parts) texts.push_back(std::move(part.text));
    return {balancedCall("ora_concat", std::move(texts), kArgumentsPerCall), 'S'};
  }
  // + and *: regrouping is exact for numbers only; a date in the run keeps
  // the left-to-right pairs that date arithmetic needs.
  bool numeric = true;
  for (const Sql& part : parts) numeric = numeric && part.kind == 'N';
  const std::string function = op == "+" ? "ora_add" : "ora_mul";
  if (numeric) {
    for (Sql& part : parts) texts.push_back(std::move(part.text));
    return {balancedCall(function, std::move(texts), 2), 'N'};
  }
  Sql left = parts.front();
  for (size_t i = 1; i < parts.size(); ++i) {
    char kind = 'N';
    if (op == "+" && (left.kind == 'D' || left.kind == 'T' || parts[i].kind == 'D' || parts[i].kind == 'T')) kind = 'D';
    left = {function + "(" + left.text + "," + parts[i].text + ")", kind};
  }
  return left;
}

Translator::Sql Translator::expr(const Expr& e, const Scope& scope) {
  switch (e.kind) {
    case ExprKind::Column: return column(e, scope);
    case ExprKind::Number: return {literalNumber(e.text), 'N'};
    case ExprKind::String: return {quoteString(e.text), 'S'};
    case ExprKind::Null: return {"NULL", '?'};
    case ExprKind::Bind: return {bind(e.text), '?'};
    case ExprKind::Rownum:
      // A counter per execution (a statement the session runs binds a new
      // serial each time) costs far less than SQLite's window machinery; a
      // view's text has no parameters and numbers its rows with the window.
      if (rownumByWindow_) return {"ora_num(row_number() OVER ())", 'N'};
      return {"ora_rownum(" + bind(kExecutionSerial) + ")", 'N'};
    case ExprKind::Pseudo:
      if (e.text == "USER") return {quoteString(lookup_.currentSchema()), 'S'};
      if (e.text == "SYSDATE" || e.text == "CURRENT_DATE") return {"ora_sysdate()", 'D'};
      if (e.text == "SYSTIMESTAMP" || e.text == "CURRENT_TIMESTAMP")
        return {"ora_systimestamp()", 'T'};
      if (e.text == "UID") return {"ora_num(0)", 'N'};
      fail(3001, "ORA-03001: unimplemented feature");
    case ExprKind::Sequence: {
      std::string sequence = lookup_.findSequence(e.path);
      if (sequence.empty()) fail(2289, "ORA-02289: sequence does not exist");
      return {"ora_" + lower(e.text) + "(" + quoteString(sequence) + ")", 'N'};
    }
    case ExprKind::Unary: {
      Sql operand = expr(*e.args[0], scope);
      if (e.text == "NOT") return {"(NOT " + operand.text + ")", 'B'};
      if (e.text == "-") return {"ora_neg(" + operand.text + ")", 'N'};
      fail(3001, "ORA-03001: unimplemented feature");
    }
    case ExprKind::Binary: {
      const std::string& op = e.text;
      if (e.args[0]->kind == ExprKind::Binary && e.args[0]->text == op &&
          (op == "AND" || op == "OR" || op == "||" || op == "+" || op == "*"))
        return chain(e, scope);
      if (op == "AND" || op == "OR")
        return {"(" + expr(*e.args[0], scope).text + " " + op + " " + expr(*e.args[1], scope).text + ")", 'B'};
      if (op == "=" || op == "<>" || op == "<" || op == "<=" || op == ">" || op == ">=")
        return comparison(op, *e.args[0], *e.args[1], scope);
      Sql a = expr(*e.args[0], scope);
      Sql b = expr(*e.args[1], scope);
      if (op == "||") return {"ora_concat(" + a.text + "," + b.text + ")", 'S'};
      static const std::map<std::string, std::string> kArithmetic = {
          {"+", "ora_add"}, {"-", "ora_sub"}, {"*", "ora_mul"}, {"/", "ora_div"}};
      char kind = 'N';
      if ((op == "+" || op == "-") && (a.kind == 'D' || a.kind == 'T')) kind = b.kind == 'D' || b.kind == 'T' ? 'N' : 'D';
      if (op == "+" && (b.kind == 'D' || b.kind == 'T')) kind = 'D';
      return {kArithmetic.at(op) + "(" + a.text + "," + b.text + ")", kind};
    }
    case ExprKind::Function: return function(e, scope);
    case ExprKind::Case: {
      std::string out = "CASE";
      size_t i = 0;
      Sql operand;
      if (e.hasOperand) {
        operand = expr(*e.args[0], scope);
        out += " " + operand.text;
        i = 1;
      }
      size_t pairsEnd = e.args.size() - (e.hasElse ? 1 : 0);
      char kind = '?';
      for (; i + 1 < pairsEnd + 1 && i < pairsEnd; i += 2) {
        Sql when = expr(*e.args[i], scope);
        if (e.hasOperand) when = coerce(when, operand.kind);
        Sql then = expr(*e.args[i + 1], scope);
        if (kind == '?') kind = then.kind;
        out += " WHEN " + when.text + " THEN " + then.text;
      }
      if (e.hasElse) out += " ELSE " + expr(*e.args.back(), scope).text;
      return {out + " END", kind};
    }
    case ExprKind::Subquery: {
      QueryResult result = query(*e.query, &scope);
      return {"(" + result.sql + ")", result.kinds.empty() ? '?' : result.kinds[0]};
    }
    case ExprKind::Exists:
      return {"EXISTS (" + query(*e.query, &scope).sql + ")", 'B'};
    case ExprKind::InList: {
      Sql left = expr(*e.args[0], scope);
      std::string out = "(" + left.text + (e.negated ? " NOT IN (" : " IN (");
      for (size_t i = 1; i < e.args.size(); ++i) {
        Sql item = expr(*e.args[i], scope);
        if (left.kind != 'S') item = coerce(item, left.kind);
        out += (i > 1 ? "," : "") + item.text;
      }
      return {out + "))", 'B'};
    }
    case ExprKind::InQuery: {
      std::string left;
      for (size_t i = 0; i < e.args.size(); ++i)
        left += (i ? "," : "") + expr(*e.args[i], scope).text;
      if (e.args.size() > 1) left = "(" + left + ")";
      return {"(" + left + (e.negated ? " NOT IN (" : " IN (") + query(*e.query, &scope).sql + "))", 'B'};
    }
    case ExprKind::Between: {
      Sql a = expr(*e.args[0], scope);
      Sql low = expr(*e.args[1], scope);
      Sql high = expr(*e.args[2], scope);
      if (a.kind != 'S') {
        low = coerce(low, a.kind);
        high = coerce(high, a.kind);
      }
      return {"(" + a.text + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + low.text + " AND " + high.text + ")", 'B'};
    }
    case ExprKind::Like: {
      Sql a = coerce(expr(*e.args[0], scope), 'S');
      std::string out = "(" + a.text + (e.negated ? " NOT LIKE " : " LIKE ") + coerce(expr(*e.args[1], scope), 'S').text;
      if (e.args.size() > 2) out += " ESCAPE " + expr(*e.args[2], scope).text;
      return {out + ")", 'B'};
    }
    case ExprKind::IsNull:
      return {"(" + expr(*e.args[0], scope).text + (e.negated ? " IS NOT NULL)" : " IS NULL)"), 'B'};
    case ExprKind::Row: {
      std::string out = "(";
      for (size_t i = 0; i < e.args.size(); ++i) out += (i ? "," : "") + expr(*e.args[i], scope).text;
      return {out + ")", '?'};
    }
  }
  fail(3001, "ORA-03001: unimplemented feature");
}

Translator::Sql Translator::function(const Expr& e, const Scope& scope) {
  std::string name = e.path.size() == 1 ? e.path[0] : "";
  auto args = [&](size_t from = 0) {
    std::string out;
    for (size_t i = from; i < e.args.size(); ++i) out += (i > from ? "," : "") + expr(*e.args[i], scope).text;
    return out;
  };
  auto requireArgs = [&](size_t low, size_t high) {
    if (e.args.size() < low) fail(938, "ORA-00938: not enough arguments for function");
    if (e.args.size() > high) fail(939, "ORA-00939: too many arguments for function");
  };
  std::string distinct = e.distinct ? "DISTINCT " : "";
  if (name == "COUNT") {
    if (e.star) return {"ora_num(count(*))", 'N'};
    requireArgs(1, 1);
    return {"ora_num(count(" + distinct + args() + "))", 'N'};
  }
  if (name == "SUM" || name == "AVG") {
    requireArgs(1, 1);
    return {"ora_" + lower(name) + "(" + distinct + args() + ")", 'N'};
  }
  if (name == "MIN" || name == "MAX") {
    requireArgs(1, 1);
    Sql value = expr(*e.args[0], scope);
    return {lower(name) + "(" + distinct + value.text + ")", value.kind};
  }
  if (name == "GREATEST" || name == "LEAST") {
    requireArgs(1, 255);
    Sql first = expr(*e.args[0], scope);
    std::string out = (name == "GREATEST" ? "max(" : "min(") + first.text;
    for (size_t i = 1; i < e.args.size(); ++i) out += "," + coerce(expr(*e.args[i], scope), first.kind).text;
    if (e.args.size() == 1) out += "," + first.text;
    return {out + ")", first.kind};
  }
  if (name == "NVL") {
    requireArgs(2, 2);
    Sql a = expr(*e.args[0], scope);
    Sql b = expr(*e.args[1], scope);
    return {"ifnull(" + a.text + "," + coerce(b, a.kind).text + ")", a.kind != '?' ? a.kind : b.kind};
  }
  if (name == "NVL2") {
    requireArgs(3, 3);
    Sql b = expr(*e.args[1], scope);
    return {"CASE WHEN " + expr(*e.args[0], scope).text + " IS NOT NULL THEN " + b.text + " ELSE " +
                expr(*e.args[2], scope).text + " END", b.kind};
  }
  if (name == "COALESCE") {
    requireArgs(1, 255);
    Sql first = expr(*e.args[0], scope);
    return {"coalesce(" + args() + (e.args.size() == 1 ? ",NULL" : "") + ")", first.kind};
  }
  if (name == "NULLIF") {
    requireArgs(2, 2);
    return {"nullif(" + args() + ")", expr(*e.args[0], scope).kind};
  }
  if (name == "DECODE") {
    requireArgs(3, 255);
    Sql subject = expr(*e.args[0], scope);
    std::string out = "CASE";
    size_t i = 1;
    char kind = '?';
    for (; i + 1 < e.args.size(); i += 2) {
      Sql search = coerce(expr(*e.args[i], scope), subject.kind);
      Sql result = expr(*e.args[i + 1], scope);
      if (kind == '?') kind = result.kind;
      // DECODE treats two NULLs as equal: SQLite's IS is that comparison.
      out += " WHEN " + subject.text + " IS " + search.text + " THEN " + result.text;
    }
    if (i < e.args.size()) out += " ELSE " + expr(*e.args[i], scope).text;
    return {out + " END", kind};
  }
  if (name == "$DATE_LITERAL") return {"ora_date_literal(" + args() + ")", 'D'};
  if (name == "$TIMESTAMP_LITERAL") return {"ora_timestamp_literal(" + args() + ")", 'T'};
  if (name == "$ANY" || name == "$ALL") {
    Sql left = expr(*e.args[0], scope);
    QueryResult sub = query(*e.query, &scope);
    std::string alias = "$q" + std::to_string(++generated_);
    std::string column = quoteIdentifier(alias) + "." + quoteIdentifier(sub.names.at(0));
    if (name == "$ANY")
      return {"EXISTS (SELECT 1 FROM (" + sub.sql + ") AS " + quoteIdentifier(alias) + " WHERE " +
                  left.text + " " + e.text + " " + column + ")", 'B'};
    return {"NOT EXISTS (SELECT 1 FROM (" + sub.sql + ") AS " + quoteIdentifier(alias) +
                " WHERE NOT (" + left.text + " " + e.text + " " + column + "))", 'B'};
  }
  if (name == "CAST") {
    requireArgs(2, 2);
    std::string type = e.args[1]->text;
    Sql value = expr(*e.args[0], scope);
    if (type == "NUMBER" || type == "INTEGER" || type == "FLOAT") return coerce(value, 'N');
    if (type == "DATE") return coerce(value, 'D');
    return coerce(value, 'S');
  }
  if (!name.empty()) {
    char kind = resultKind(name);
    if (kind != 0) {
      if ((name == "ROUND" || name == "TRUNC") && !e.args.empty()) kind = expr(*e.args[0], scope).kind;
      if (kind == '?') kind = 'N';
      return {"ora_" + lower(name) + "(" + args() + ")", kind};
    }
  }
  if (lookup_.isProceduralFunction(e.path)) {
    std::string list = args();
    return {"ora_call(" + quoteString(joinPath(e.path)) + (list.empty() ? "" : "," + list) + ")", '?'};
  }
  std::string shown;
  for (const std::string& part : e.path) shown += (shown.empty() ? "" : ".") + ("\"" + part + "\"");
  fail(904, "ORA-00904: " + shown + ": invalid identifier");
}

}  // namespace engine::sql
