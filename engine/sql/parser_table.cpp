// CREATE TABLE and ALTER TABLE: columns, data types and constraints.
#include "engine/sql/parser.h"

namespace engine::sql {

using syntax::Token;
using syntax::TokenKind;

namespace {

int number(const Token& token) {
  try {
    return std::stoi(token.text);
  } catch (...) {
    return 0;
  }
}

}  // namespace

void Parser::dataType(ColumnDefinition& column) {
  if (peek().kind != TokenKind::Word) fail(902, "ORA-00902: invalid datatype");
  std::string type = advance().text;
  if (type == "VARCHAR") type = "VARCHAR2";
  if (type == "NVARCHAR2") type = "VARCHAR2";
  if (type == "NCHAR") type = "CHAR";
  if (type == "NCLOB") type = "CLOB";
  if (type == "INT" || type == "SMALLINT") type = "INTEGER";
  if (type == "DOUBLE") {
    expectWord("PRECISION");
    type = "FLOAT";
  }
  if (type == "LONG" && acceptWord("RAW")) type = "LONG RAW";
  static constexpr std::string_view kTypes[] = {
      "NUMBER", "VARCHAR2", "CHAR", "DATE", "TIMESTAMP", "CLOB", "BLOB", "INTEGER", "FLOAT",
      "RAW", "LONG", "LONG RAW", "DECIMAL", "NUMERIC", "REAL", "BINARY_FLOAT", "BINARY_DOUBLE",
      "BOOLEAN", "XMLTYPE", "ROWID"};
  bool known = false;
  for (std::string_view candidate : kTypes) known = known || candidate == type;
  if (!known) fail(902, "ORA-00902: invalid datatype");
  if (type == "DECIMAL" || type == "NUMERIC") type = "NUMBER";
  column.type = type;
  if (acceptSymbol("(")) {
    if (acceptSymbol("*")) {
      column.length.reset();
    } else {
      if (peek().kind != TokenKind::Number) fail(902, "ORA-00902: invalid datatype");
      column.length = number(advance());
    }
    if (acceptSymbol(",")) {
      bool negative = acceptSymbol("-");
      if (peek().kind != TokenKind::Number) fail(902, "ORA-00902: invalid datatype");
      column.scale = number(advance()) * (negative ? -1 : 1);
    }
    if (acceptWord("CHAR")) {
      column.charSemantics = true;
    } else {
      acceptWord("BYTE");
    }
    expectSymbol(")");
  }
  if (type == "TIMESTAMP" && acceptWord("WITH")) {
    acceptWord("LOCAL");
    expectWord("TIME");
    expectWord("ZONE");
  }
  if (type == "INTEGER") {
    column.type = "NUMBER";
    column.length.reset();
    column.scale = 0;
  }
  if (column.type == "VARCHAR2" && !column.length) fail(906, "ORA-00906: missing left parenthesis");
}

void Parser::createTable(Statement& s) {
  s.kind = StatementKind::CreateTable;
  s.table = qualifiedName();
  if (acceptWord("AS")) {
    s.query = query();
    return;
  }
  expectSymbol("(");
  do {
    if (atWord("CONSTRAINT") || atWord("PRIMARY") || atWord("UNIQUE") || atWord("CHECK") ||
        atWord("FOREIGN")) {
      std::string name;
      if (acceptWord("CONSTRAINT")) name = identifier();
      s.constraints.push_back(constraintClause(name, false, ""));
    } else {
      columnDefinition(s);
    }
  } while (acceptSymbol(","));
  expectSymbol(")");
  // Physical attributes (ORGANIZATION INDEX, TABLESPACE, ...) mean nothing here.
  while (peek().kind == TokenKind::Word && !atWord("AS")) advance();
  if (acceptWord("AS")) s.query = query();
}

// The expression after DEFAULT, and its text as written for the dictionary.
void Parser::defaultClause(ColumnDefinition& column) {
  uint32_t start = peek().offset;
  column.defaultValue = expression();
  const Token& last = tokens_[pos_ - 1];
  column.defaultText = std::string(sourceBetween(start, last.offset + last.length));
  column.defaultGiven = true;
}

void Parser::columnDefinition(Statement& s) {
  ColumnDefinition column;
  column.name = identifier();
  dataType(column);
  for (;;) {
    if (acceptWord("DEFAULT")) {
      defaultClause(column);
      continue;
    }
    std::string name;
    if (acceptWord("CONSTRAINT")) name = identifier();
    if (atWord("NOT") || atWord("NULL") || atWord("PRIMARY") || atWord("UNIQUE") ||
        atWord("CHECK") || atWord("REFERENCES")) {
      if (acceptWord("NULL")) continue;
      s.constraints.push_back(constraintClause(name, true, column.name));
      continue;
    }
    if (!name.empty()) failHere();
    break;
  }
  s.columnDefs.push_back(std::move(column));
}

ConstraintDefinition Parser::constraintClause(std::string name, bool columnLevel,
                                              const std::string& column) {
  ConstraintDefinition c;
  c.name = std::move(name);
  auto columnList = [&](std::vector<std::string>& into) {
    expectSymbol("(");
    do {
      into.push_back(identifier());
    } while (acceptSymbol(","));
    expectSymbol(")");
  };
  if (acceptWord("NOT")) {
    expectWord("NULL");
    c.type = 'C';
    c.notNull = true;
    c.columns = {column};
    c.checkText = "\"" + column + "\" IS NOT NULL";
  } else if (acceptWord("PRIMARY")) {
    expectWord("KEY");
    c.type = 'P';
    if (columnLevel) c.columns = {column}; else columnList(c.columns);
  } else if (acceptWord("UNIQUE")) {
    c.type = 'U';
    if (columnLevel) c.columns = {column}; else columnList(c.columns);
  } else if (acceptWord("CHECK")) {
    c.type = 'C';
    expectSymbol("(");
    uint32_t start = peek().offset;
    c.check = condition();
    const Token& last = tokens_[pos_ - 1];
    c.checkText = std::string(sourceBetween(start, last.offset + last.length));
    expectSymbol(")");
    if (columnLevel) c.columns = {column};
  } else {
    if (!columnLevel) {
      expectWord("FOREIGN");
      expectWord("KEY");
      columnList(c.columns);
    } else {
      c.columns = {column};
    }
    c.type = 'R';
    expectWord("REFERENCES");
    c.refTable = qualifiedName();
    if (atSymbol("(")) columnList(c.refColumns);
    if (acceptWord("ON")) {
      expectWord("DELETE");
      if (acceptWord("CASCADE")) {
        c.deleteRule = "CASCADE";
      } else {
        expectWord("SET");
        expectWord("NULL");
        c.deleteRule = "SET NULL";
      }
    }
  }
  // Constraint state: ENABLE/DISABLE, VALIDATE/NOVALIDATE, USING INDEX, DEFERRABLE...
  for (;;) {
    if (acceptWord("ENABLE")) {
      c.enabled = true;
    } else if (acceptWord("DISABLE")) {
      c.enabled = false;
    } else if (acceptWord("VALIDATE") || acceptWord("NOVALIDATE") || acceptWord("RELY") ||
               acceptWord("NORELY") || acceptWord("DEFERRABLE") || acceptWord("IMMEDIATE") ||
               acceptWord("DEFERRED")) {
    } else if (acceptWord("INITIALLY")) {
    } else if (atWord("NOT") && atWord("DEFERRABLE", 1)) {
      advance();
      advance();
    } else if (acceptWord("USING")) {
      expectWord("INDEX");
      if (atIdentifier() && !atWord("ENABLE") && !atWord("DISABLE")) qualifiedName();
    } else {
      break;
    }
  }
  return c;
}

void Parser::alterTable(Statement& s) {
  s.kind = StatementKind::AlterTable;
  s.table = qualifiedName();
  if (acceptWord("ADD")) {
    bool parenthesised = acceptSymbol("(");
    if (atWord("CONSTRAINT") || atWord("PRIMARY") || atWord("UNIQUE") || atWord("CHECK") ||
        atWord("FOREIGN")) {
      s.alterAction = "ADD";
      do {
        std::string name;
        if (acceptWord("CONSTRAINT")) name = identifier();
        s.constraints.push_back(constraintClause(name, false, ""));
      } while (parenthesised && acceptSymbol(","));
    } else {
      s.alterAction = "ADD COLUMN";
      do {
        columnDefinition(s);
      } while (parenthesised && acceptSymbol(","));
    }
    if (parenthesised) expectSymbol(")");
  } else if (acceptWord("DROP")) {
    if (acceptWord("CONSTRAINT")) {
      s.alterAction = "DROP";
      s.name2 = identifier();
      acceptWord("CASCADE");
    } else if (acceptWord("PRIMARY")) {
      expectWord("KEY");
      s.alterAction = "DROP PRIMARY KEY";
    } else {
      acceptWord("COLUMN");
      s.alterAction = "DROP COLUMN";
      if (acceptSymbol("(")) {
        do {
          s.columns.push_back(identifier());
        } while (acceptSymbol(","));
        expectSymbol(")");
      } else {
        s.columns.push_back(identifier());
      }
    }
  } else if (atWord("ENABLE") || atWord("DISABLE")) {
    s.alterAction = advance().text;
    acceptWord("VALIDATE");
    acceptWord("NOVALIDATE");
    if (acceptWord("CONSTRAINT")) {
      s.name2 = identifier();
    } else if (acceptWord("PRIMARY")) {
      expectWord("KEY");
      s.alterAction += " PRIMARY KEY";
    } else if (acceptWord("ALL")) {
      expectWord("TRIGGERS");
      s.alterAction += " TRIGGERS";
    } else {
      fail(922, "ORA-00922: missing or invalid option");
    }
    acceptWord("CASCADE");
  } else if (acceptWord("MODIFY")) {
    s.alterAction = "MODIFY";
    bool parenthesised = acceptSymbol("(");
    do {
      ColumnDefinition column;
      column.name = identifier();
      if (peek().kind == TokenKind::Word && !atWord("NOT") && !atWord("NULL") &&
          !atWord("DEFAULT") && !atWord("CONSTRAINT"))
        dataType(column);
      for (;;) {
        if (acceptWord("DEFAULT")) {
          defaultClause(column);
          continue;
        }
        std::string name;
        if (acceptWord("CONSTRAINT")) name = identifier();
        if (acceptWord("NOT")) {
          expectWord("NULL");
          column.nullChange = 1;
          column.notNullConstraint = name;
        } else if (acceptWord("NULL")) {
          column.nullChange = -1;
        } else if (!name.empty()) {
          failHere();
        } else {
          break;
        }
        // ENABLE, VALIDATE and the like change nothing here.
        while (acceptWord("ENABLE") || acceptWord("VALIDATE")) {
        }
      }
      s.columnDefs.push_back(std::move(column));
    } while (parenthesised && acceptSymbol(","));
    if (parenthesised) expectSymbol(")");
  } else if (acceptWord("RENAME")) {
    fail(3001, "ORA-03001: unimplemented feature");
  } else {
    fail(922, "ORA-00922: missing or invalid option");
  }
}

}  // namespace engine::sql
