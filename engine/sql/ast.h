#pragma once
// The parsed form of an Oracle SQL statement. The parser builds it from tokens;
// the translator turns it into SQLite SQL. Names are kept as Oracle resolves
// them: unquoted identifiers upper case, quoted ones as written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::sql {

struct Select;

enum class ExprKind {
  Column,     // path: [schema.]table.column or column; also a bare function-less name
  Number,     // text: the literal as written
  String,     // text: the value
  Null,
  Bind,       // text: the bind name
  Unary,      // text: "-", "+", "NOT", "PRIOR"; args[0]
  Binary,     // text: operator (+ - * / || = <> < <= > >= AND OR); args[0], args[1]
  Function,   // path: [package.]name; args; distinct for aggregates; star for COUNT(*)
  Case,       // args: [operand or Null-kind placeholder], when, then, when, then, ..., [else]
  Subquery,   // query
  Exists,     // query
  InList,     // args[0] IN (args[1..]); negated
  InQuery,    // args[0..n-2] IN (query); negated
  Between,    // args[0] BETWEEN args[1] AND args[2]; negated
  Like,       // args[0] LIKE args[1] [ESCAPE args[2]]; negated
  IsNull,     // args[0] IS [NOT] NULL; negated
  Rownum,
  Pseudo,     // text: USER, SYSDATE, SYSTIMESTAMP, CURRENT_DATE, ROWID, LEVEL
  Sequence,   // path: [schema.]sequence; text: NEXTVAL or CURRVAL
  Row,        // (a, b) in a multi-column IN
};

struct Expr {
  Expr() = default;
  Expr(Expr&&) = default;
  Expr& operator=(Expr&&) = default;
  // Frees a long chain (a + b + c ...: a deep left spine) without one call
  // per level, which a chain of many thousand terms would not survive.
  ~Expr() {
    std::vector<std::unique_ptr<Expr>> pending;
    for (auto& arg : args) pending.push_back(std::move(arg));
    while (!pending.empty()) {
      std::unique_ptr<Expr> next = std::move(pending.back());
      pending.pop_back();
      if (!next) continue;
      for (auto& arg : next->args) pending.push_back(std::move(arg));
    }
  }

  ExprKind kind = ExprKind::Null;
  std::string text;
  std::vector<std::string> path;
  std::vector<std::unique_ptr<Expr>> args;
  std::shared_ptr<Select> query;
  bool negated = false;
  bool distinct = false;
  bool star = false;       // COUNT(*)
  bool outerJoin = false;  // column(+)
  bool hasElse = false;    // Case
  bool hasOperand = false; // Case: simple CASE x WHEN ...
  uint32_t line = 0, column = 0;
  std::string sourceText;  // the expression's text, upper-cased, for column headings
};
using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem {
  ExprPtr expr;           // null for * or t.*
  std::string alias;      // empty when none
  bool star = false;
  std::vector<std::string> starQualifier;  // t.* -> {"T"}
};

enum class JoinType { None, Inner, Left, Right, Full, Cross };

struct TableRef {
  std::vector<std::string> name;   // [schema.]table; empty for a subquery
  std::shared_ptr<Select> subquery;
  std::string alias;
  // A join node: left and right are the joined operands.
  JoinType join = JoinType::None;
  std::unique_ptr<TableRef> left, right;
  ExprPtr on;
  std::vector<std::string> usingColumns;
  bool natural = false;
};

struct OrderItem {
  ExprPtr expr;
  bool descending = false;
  int nulls = 0;  // 0 default, 1 first, 2 last
};

struct Select {
  // Either a query block, or a set operation over left and right.
  std::string setOperator;  // "", "UNION", "UNION ALL", "INTERSECT", "MINUS"
  std::shared_ptr<Select> left, right;

  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<TableRef> from;
  ExprPtr where;
  std::vector<ExprPtr> groupBy;
  ExprPtr having;
  ExprPtr startWith, connectBy;
  std::vector<OrderItem> orderBy;
  std::optional<int64_t> fetchFirst;
  bool forUpdate = false;
  std::vector<std::pair<std::string, std::shared_ptr<Select>>> with;  // WITH name AS (...)
};

struct Assignment {
  std::vector<std::string> columns;  // one, or several for (a, b) = (subquery)
  ExprPtr value;
  std::shared_ptr<Select> query;
};

struct ColumnDefinition {
  std::string name;
  std::string type;          // NUMBER, VARCHAR2, CHAR, DATE, TIMESTAMP, CLOB, ...
  std::optional<int> length;  // VARCHAR2(n), CHAR(n); precision for NUMBER
  std::optional<int> scale;
  bool charSemantics = false;
  ExprPtr defaultValue;
  std::string defaultText;
  // ALTER TABLE ... MODIFY: what the clause changes.
  bool defaultGiven = false;
  int nullChange = 0;              // 1 NOT NULL, -1 NULL, 0 unchanged
  std::string notNullConstraint;   // CONSTRAINT name NOT NULL
};

struct ConstraintDefinition {
  std::string name;          // empty: generated SYS_Cnnnnnn
  char type = 0;             // 'P', 'U', 'C' (check or not null), 'R'
  std::vector<std::string> columns;
  ExprPtr check;
  std::string checkText;
  std::vector<std::string> refTable;  // [schema.]table
  std::vector<std::string> refColumns;
  std::string deleteRule;  // "CASCADE", "SET NULL" or empty
  bool enabled = true;
  bool notNull = false;    // a NOT NULL column constraint
};

// MERGE INTO target USING source ON (condition) WHEN MATCHED ... WHEN NOT MATCHED ...
struct MergeClauses {
  TableRef source;
  ExprPtr on;
  bool matched = false;  // WHEN MATCHED THEN UPDATE SET ... [WHERE] [DELETE WHERE]
  std::vector<Assignment> set;
  ExprPtr updateWhere, deleteWhere;
  bool notMatched = false;  // WHEN NOT MATCHED THEN INSERT [(columns)] VALUES (...) [WHERE]
  std::vector<std::string> insertColumns;
  std::vector<ExprPtr> values;
  ExprPtr insertWhere;
};

enum class StatementKind {
  Select, Insert, Update, Delete, Merge,
  CreateTable, CreateView, CreateSequence, CreateIndex, CreateSynonym, CreateUser,
  AlterUser, AlterTable, AlterSession, AlterCompile, AlterSequence,
  Drop, Truncate, Comment, Grant,
  Commit, Rollback, Savepoint, SetTransaction,
  CreateUnit,  // a PL/SQL unit: procedure, function, package, package body, trigger, type
  Block,       // an anonymous PL/SQL block
  Call,
};

struct Statement {
  StatementKind kind = StatementKind::Select;
  std::shared_ptr<Select> query;

  // DML
  std::vector<std::string> table;   // target [schema.]name (also DDL object name)
  std::string alias;
  std::vector<std::string> columns;  // INSERT column list; index columns
  std::vector<std::vector<ExprPtr>> rows;  // INSERT ... VALUES
  std::vector<Assignment> assignments;     // UPDATE SET
  ExprPtr where;
  std::shared_ptr<MergeClauses> merge;

  // DDL
  bool orReplace = false;
  std::string objectType;  // DROP/ALTER/COMMENT target type, unit type ("PACKAGE BODY")
  std::vector<ColumnDefinition> columnDefs;
  std::vector<ConstraintDefinition> constraints;
  std::string alterAction;  // ADD, DROP, ENABLE, DISABLE, MODIFY, ADD COLUMN, DROP COLUMN
  std::string name2;        // second name: constraint, savepoint, synonym target, password
  bool cascade = false;
  bool unique = false;
  bool debug = false;       // ALTER ... COMPILE DEBUG
  bool ifExists = false;
  std::string text;         // COMMENT text; view text; unit source
  std::vector<std::pair<std::string, std::string>> options;  // SEQUENCE options, SESSION settings
  uint32_t textLine = 1;    // CreateUnit: line of the unit's first source character
};

}  // namespace engine::sql
