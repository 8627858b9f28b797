// Oracle's old outer-join syntax: a (+) after the columns of the table whose
// rows may be missing. Every top-level AND term of the WHERE clause that
// carries (+) moves into the ON clause of a LEFT JOIN of that table; the
// joined tables follow the tables they depend on.
#include <algorithm>
#include <set>

#include "engine/sql/translator.h"

namespace engine::sql {

namespace {

void conjuncts(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == ExprKind::Binary && e.text == "AND") {
    conjuncts(*e.args[0], out);
    conjuncts(*e.args[1], out);
  } else {
    out.push_back(&e);
  }
}

}  // namespace

bool hasOuterJoinMarker(const Expr& e) {
  if (e.kind == ExprKind::Column && e.outerJoin) return true;
  for (const auto& arg : e.args)
    if (arg && hasOuterJoinMarker(*arg)) return true;
  return false;
}

int Translator::localSource(const Expr& column, const Scope& scope) const {
  const auto& path = column.path;
  for (size_t i = 0; i < scope.sources.size(); ++i) {
    const Source& source = scope.sources[i];
    bool qualifies = path.size() == 1 ||
                     (path.size() == 2 && (source.alias == path[0] || source.tableName == path[0]));
    if (qualifies && std::find(source.columns.begin(), source.columns.end(), path.back()) != source.columns.end())
      return static_cast<int>(i);
  }
  return -1;
}

// The columns of one WHERE term, split by whether they carry (+). Subqueries
// are their own query blocks and are not entered.
void Translator::markedColumns(const Expr& e, bool underOr, std::vector<const Expr*>& marked,
                               std::vector<const Expr*>& plain) const {
  switch (e.kind) {
    case ExprKind::Column:
      if (e.outerJoin) {
        if (underOr) fail(1719, "ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
        marked.push_back(&e);
      } else {
        plain.push_back(&e);
      }
      return;
    case ExprKind::Subquery:
    case ExprKind::Exists:
      return;
    case ExprKind::InQuery:
      for (const auto& arg : e.args)
        if (hasOuterJoinMarker(*arg)) fail(1799, "ORA-01799: a column may not be outer-joined to a subquery");
      for (const auto& arg : e.args) markedColumns(*arg, underOr, marked, plain);
      return;
    case ExprKind::InList:
      markedColumns(*e.args[0], underOr || e.args.size() > 2, marked, plain);
      for (size_t i = 1; i < e.args.size(); ++i) markedColumns(*e.args[i], underOr, marked, plain);
      return;
    default:
      for (const auto& arg : e.args)
        if (arg) markedColumns(*arg, underOr || (e.kind == ExprKind::Binary && e.text == "OR"), marked, plain);
  }
}

std::string Translator::outerJoins(const Select& select, const std::vector<std::string>& items,
                                   const std::vector<size_t>& firstSource, const Expr& where,
                                   Scope& scope, std::string& whereSql) {
  auto itemOf = [&](int source) {
    size_t item = 0;
    while (item + 1 < firstSource.size() && firstSource[item + 1] <= static_cast<size_t>(source)) ++item;
    return item;
  };
  struct Joined {
    bool outer = false;
    std::vector<const Expr*> on;
    std::set<size_t> drivers;
  };
  std::vector<Joined> joined(items.size());
  std::vector<const Expr*> terms, remaining;
  conjuncts(where, terms);
  for (const Expr* term : terms) {
    std::vector<const Expr*> marked, plain;
    markedColumns(*term, false, marked, plain);
    if (marked.empty()) {
      remaining.push_back(term);
      continue;
    }
    std::set<size_t> outerItems;
    for (const Expr* column : marked) {
      int source = localSource(*column, scope);
      if (source >= 0) outerItems.insert(itemOf(source));
    }
    if (outerItems.size() > 1) fail(1468, "ORA-01468: a predicate may reference only one outer-joined table");
    if (outerItems.empty()) {
      remaining.push_back(term);
      continue;
    }
    size_t outer = *outerItems.begin();
    if (select.from[outer].join != JoinType::None)
      fail(25156, "ORA-25156: old style outer join (+) cannot be used with ANSI joins");
    joined[outer].outer = true;
    joined[outer].on.push_back(term);
    for (const Expr* column : plain) {
      int source = localSource(*column, scope);
      if (source >= 0 && itemOf(source) != outer) joined[outer].drivers.insert(itemOf(source));
    }
  }
  for (size_t i = 0; i < joined.size(); ++i) {
    if (!joined[i].outer) continue;
    if (select.from[i].join != JoinType::None || std::any_of(select.from.begin(), select.from.end(),
                                                             [](const TableRef& r) { return r.join != JoinType::None; }))
      fail(25156, "ORA-25156: old style outer join (+) cannot be used with ANSI joins");
    // Only constants on the other side: the terms simply filter the table.
    if (joined[i].drivers.empty()) {
      joined[i].outer = false;
      remaining.insert(remaining.end(), joined[i].on.begin(), joined[i].on.end());
    }
    if (joined[i].outer) nullable(scope, firstSource[i], firstSource[i + 1]);
  }

  // The inner tables first, in their order, then each outer-joined table
  // once every table it depends on is in.
  std::string from;
  std::vector<bool> placed(items.size(), false);
  for (size_t i = 0; i < items.size(); ++i) {
    if (joined[i].outer) continue;
    from += (from.empty() ? "" : ", ") + items[i];
    placed[i] = true;
  }
  bool saved = outerJoinMarkers_;
  outerJoinMarkers_ = true;
  for (bool progress = true; progress;) {
    progress = false;
    for (size_t i = 0; i < items.size(); ++i) {
      if (placed[i] || !std::all_of(joined[i].drivers.begin(), joined[i].drivers.end(),
                                    [&](size_t d) { return placed[d]; }))
        continue;
      std::string on;
      for (const Expr* term : joined[i].on) on += (on.empty() ? "" : " AND ") + expr(*term, scope).text;
      from += " LEFT JOIN " + items[i] + " ON " + on;
      placed[i] = progress = true;
    }
  }
  outerJoinMarkers_ = saved;
  if (std::find(placed.begin(), placed.end(), false) != placed.end())
    fail(1416, "ORA-01416: two tables cannot be outer-joined to each other");
  for (const Expr* term : remaining) whereSql += (whereSql.empty() ? "" : " AND ") + expr(*term, scope).text;
  return from;
}

}  // namespace engine::sql
