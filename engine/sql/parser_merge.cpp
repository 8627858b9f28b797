// MERGE INTO target [alias] USING table-or-subquery [alias] ON (condition)
//   WHEN MATCHED THEN UPDATE SET ... [WHERE ...] [DELETE WHERE ...]
//   WHEN NOT MATCHED THEN INSERT [(columns)] VALUES (...) [WHERE ...]
// Either WHEN clause may be left out, and they may come in either order.
#include "engine/sql/parser.h"

namespace engine::sql {

void Parser::merge(Statement& s) {
  s.kind = StatementKind::Merge;
  expectWord("INTO");
  s.table = qualifiedName();
  if (atIdentifier() && !atWord("USING")) s.alias = identifier();
  expectWord("USING");
  auto clauses = std::make_shared<MergeClauses>();
  clauses->source = tablePrimary();
  expectWord("ON");
  expectSymbol("(");
  clauses->on = condition();
  expectSymbol(")");
  while (acceptWord("WHEN")) {
    if (acceptWord("MATCHED")) {
      if (clauses->matched) fail(905, "ORA-00905: missing keyword");
      clauses->matched = true;
      expectWord("THEN");
      expectWord("UPDATE");
      expectWord("SET");
      setList(clauses->set);
      if (acceptWord("WHERE")) clauses->updateWhere = condition();
      if (acceptWord("DELETE")) {
        expectWord("WHERE");
        clauses->deleteWhere = condition();
      }
      continue;
    }
    expectWord("NOT");
    expectWord("MATCHED");
    if (clauses->notMatched) fail(905, "ORA-00905: missing keyword");
    clauses->notMatched = true;
    expectWord("THEN");
    expectWord("INSERT");
    if (acceptSymbol("(")) {
      do {
        clauses->insertColumns.push_back(qualifiedName().back());
      } while (acceptSymbol(","));
      expectSymbol(")");
    }
    expectWord("VALUES");
    expectSymbol("(");
    do {
      clauses->values.push_back(valueOrDefault());
    } while (acceptSymbol(","));
    expectSymbol(")");
    if (acceptWord("WHERE")) clauses->insertWhere = condition();
  }
  if (!clauses->matched && !clauses->notMatched) fail(905, "ORA-00905: missing keyword");
  s.merge = std::move(clauses);
}

}  // namespace engine::sql
