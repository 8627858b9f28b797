// SELECT: WITH, set operations, query blocks, FROM with joins, ORDER BY.
#include <charconv>
#include <cstdint>

#include "engine/sql/parser.h"

namespace engine::sql {

using syntax::TokenKind;

std::shared_ptr<Select> Parser::subqueryInParens() {
  expectSymbol("(");
  auto select = query();
  expectSymbol(")");
  return select;
}

std::shared_ptr<Select> Parser::query() {
  NestingGuard nesting(*this);
  std::vector<std::pair<std::string, std::shared_ptr<Select>>> with;
  if (acceptWord("WITH")) {
    do {
      std::string name = identifier();
      expectWord("AS");
      with.emplace_back(name, subqueryInParens());
    } while (acceptSymbol(","));
  }
  std::shared_ptr<Select> left = queryTerm();
  for (;;) {
    std::string op;
    if (acceptWord("UNION")) {
      op = acceptWord("ALL") ? "UNION ALL" : "UNION";
    } else if (acceptWord("INTERSECT")) {
      op = "INTERSECT";
    } else if (acceptWord("MINUS") || acceptWord("EXCEPT")) {
      op = "MINUS";
    } else {
      break;
    }
    auto combined = std::make_shared<Select>();
    combined->setOperator = op;
    combined->left = std::move(left);
    combined->right = queryTerm();
    left = std::move(combined);
  }
  if (atWord("ORDER")) {
    if (!left->orderBy.empty() && left->setOperator.empty()) failHere();
    orderBy(left->orderBy);
  }
  if (acceptWord("FETCH")) {
    if (!acceptWord("FIRST")) expectWord("NEXT");
    if (peek().kind != TokenKind::Number) failHere();
    // A count too large for 64 bits returns every row, as any count beyond the rows does.
    const std::string& count = advance().text;
    int64_t rows = 0;
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), rows);
    (void)end;
    left->fetchFirst = ec == std::errc::result_out_of_range ? INT64_MAX : rows;
    if (!acceptWord("ROWS")) expectWord("ROW");
    expectWord("ONLY");
  }
  if (acceptWord("FOR")) {
    expectWord("UPDATE");
    left->forUpdate = true;
    if (acceptWord("OF")) qualifiedName();
    if (!acceptWord("NOWAIT") && acceptWord("WAIT")) advance();
  }
  left->with = std::move(with);
  return left;
}

std::shared_ptr<Select> Parser::queryTerm() {
  if (atSymbol("(")) {
    advance();
    auto inner = query();
    expectSymbol(")");
    return inner;
  }
  return queryBlock();
}

std::shared_ptr<Select> Parser::queryBlock() {
  if (!acceptWord("SELECT")) failHere();
  auto select = std::make_shared<Select>();
  if (acceptWord("DISTINCT") || acceptWord("UNIQUE")) {
    select->distinct = true;
  } else {
    acceptWord("ALL");
  }
  selectList(*select);
  if (acceptWord("INTO")) fail(905, "ORA-00905: missing keyword");
  expectWord("FROM");
  fromClause(*select);
  if (acceptWord("WHERE")) select->where = condition();
  for (;;) {
    if (atWord("START") && atWord("WITH", 1)) {
      advance();
      advance();
      select->startWith = condition();
    } else if (atWord("CONNECT") && atWord("BY", 1)) {
      advance();
      advance();
      acceptWord("NOCYCLE");
      select->connectBy = condition();
    } else {
      break;
    }
  }
  if (acceptWord("GROUP")) {
    expectWord("BY");
    do {
      select->groupBy.push_back(expression());
    } while (acceptSymbol(","));
  }
  if (acceptWord("HAVING")) select->having = condition();
  if (atWord("ORDER")) orderBy(select->orderBy);
  return select;
}

void Parser::selectList(Select& select) {
  do {
    SelectItem item;
    if (atSymbol("*")) {
      advance();
      item.star = true;
    } else if ((peek().kind == TokenKind::Word || peek().kind == TokenKind::QuotedIdentifier) &&
               atSymbol(".", 1) && atSymbol("*", 2)) {
      item.star = true;
      item.starQualifier.push_back(advance().text);
      advance();
      advance();
    } else if ((peek().kind == TokenKind::Word || peek().kind == TokenKind::QuotedIdentifier) &&
               atSymbol(".", 1) && peek(2).kind == TokenKind::Word && atSymbol(".", 3) &&
               atSymbol("*", 4)) {
      item.star = true;
      item.starQualifier.push_back(advance().text);
      advance();
      item.starQualifier.push_back(advance().text);
      advance();
      advance();
    } else {
      item.expr = expression();
      if (acceptWord("AS")) {
        item.alias = identifier();
      } else if (atIdentifier() && !atWord("FROM")) {
        item.alias = identifier();
      }
    }
    select.items.push_back(std::move(item));
  } while (acceptSymbol(","));
}

void Parser::fromClause(Select& select) {
  do {
    select.from.push_back(tableReference());
  } while (acceptSymbol(","));
}

TableRef Parser::tablePrimary() {
  TableRef ref;
  if (atSymbol("(")) {
    advance();
    if (atWord("SELECT") || atWord("WITH")) {
      ref.subquery = query();
      expectSymbol(")");
    } else {
      ref = tableReference();
      expectSymbol(")");
      return ref;
    }
  } else {
    if (peek().kind == TokenKind::End) fail(903, "ORA-00903: invalid table name");
    if (peek().kind == TokenKind::Word && isReservedWord(peek().text))
      fail(903, "ORA-00903: invalid table name");
    ref.name = qualifiedName();
    if (atSymbol("@")) fail(3001, "ORA-03001: unimplemented feature");
  }
  static constexpr std::string_view kNotAlias[] = {"WHERE", "GROUP", "ORDER", "CONNECT", "START",
                                                   "UNION", "MINUS", "INTERSECT", "JOIN", "INNER",
                                                   "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL",
                                                   "ON", "USING", "HAVING", "FETCH", "FOR",
                                                   "EXCEPT", "SET", "VALUES", "LOG", "RETURNING"};
  bool aliasAllowed = atIdentifier();
  for (std::string_view word : kNotAlias)
    if (atWord(word)) aliasAllowed = false;
  if (aliasAllowed) ref.alias = identifier();
  return ref;
}

TableRef Parser::tableReference() {
  TableRef left = tablePrimary();
  for (;;) {
    JoinType type = JoinType::None;
    bool natural = acceptWord("NATURAL");
    if (acceptWord("JOIN")) {
      type = JoinType::Inner;
    } else if (acceptWord("INNER")) {
      expectWord("JOIN");
      type = JoinType::Inner;
    } else if (atWord("LEFT") || atWord("RIGHT") || atWord("FULL")) {
      std::string side = advance().text;
      acceptWord("OUTER");
      expectWord("JOIN");
      type = side == "LEFT" ? JoinType::Left : side == "RIGHT" ? JoinType::Right : JoinType::Full;
    } else if (acceptWord("CROSS")) {
      expectWord("JOIN");
      type = JoinType::Cross;
    } else {
      if (natural) failHere();
      return left;
    }
    TableRef join;
    join.join = type;
    join.natural = natural;
    join.left = std::make_unique<TableRef>(std::move(left));
    join.right = std::make_unique<TableRef>(tablePrimary());
    if (type != JoinType::Cross && !natural) {
      if (acceptWord("ON")) {
        join.on = condition();
      } else if (acceptWord("USING")) {
        expectSymbol("(");
        do {
          join.usingColumns.push_back(identifier());
        } while (acceptSymbol(","));
        expectSymbol(")");
      } else {
        fail(905, "ORA-00905: missing keyword");
      }
    }
    left = std::move(join);
  }
}

void Parser::orderBy(std::vector<OrderItem>& items) {
  expectWord("ORDER");
  acceptWord("SIBLINGS");
  expectWord("BY");
  do {
    OrderItem item;
    item.expr = expression();
    if (acceptWord("DESC")) {
      item.descending = true;
    } else {
      acceptWord("ASC");
    }
    if (acceptWord("NULLS")) {
      if (acceptWord("FIRST")) {
        item.nulls = 1;
      } else {
        expectWord("LAST");
        item.nulls = 2;
      }
    }
    items.push_back(std::move(item));
  } while (acceptSymbol(","));
}

}  // namespace engine::sql
