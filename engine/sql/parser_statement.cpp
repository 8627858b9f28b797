// Statements other than queries: DML, transaction control, DDL, PL/SQL units.
#include "engine/sql/parser.h"

namespace engine::sql {

using syntax::Token;
using syntax::TokenKind;

void Parser::statement(Statement& s) {
  const Token& first = peek();
  if (first.kind == TokenKind::Symbol && first.text == "(") {
    s.kind = StatementKind::Select;
    s.query = query();
  } else if (first.kind != TokenKind::Word) {
    fail(900, "ORA-00900: invalid SQL statement");
  } else if (first.text == "SELECT" || first.text == "WITH") {
    s.kind = StatementKind::Select;
    s.query = query();
  } else if (first.text == "DECLARE" || first.text == "BEGIN" ||
             (first.kind == TokenKind::Symbol && first.text == "<<")) {
    s.kind = StatementKind::Block;
    s.text = std::string(text_);
    skipToEnd();
    return;
  } else if (acceptWord("INSERT")) {
    insert(s);
  } else if (acceptWord("UPDATE")) {
    update(s);
  } else if (acceptWord("DELETE")) {
    deleteStatement(s);
  } else if (acceptWord("CREATE")) {
    create(s);
    if (s.kind == StatementKind::CreateUnit) return;
  } else if (acceptWord("ALTER")) {
    alter(s);
  } else if (acceptWord("DROP")) {
    drop(s);
  } else if (acceptWord("COMMIT")) {
    s.kind = StatementKind::Commit;
    acceptWord("WORK");
  } else if (acceptWord("ROLLBACK")) {
    s.kind = StatementKind::Rollback;
    acceptWord("WORK");
    if (acceptWord("TO")) {
      acceptWord("SAVEPOINT");
      s.name2 = identifier();
    }
  } else if (acceptWord("SAVEPOINT")) {
    s.kind = StatementKind::Savepoint;
    s.name2 = identifier();
  } else if (acceptWord("TRUNCATE")) {
    s.kind = StatementKind::Truncate;
    expectWord("TABLE");
    s.table = qualifiedName();
  } else if (acceptWord("COMMENT")) {
    s.kind = StatementKind::Comment;
    expectWord("ON");
    if (acceptWord("TABLE")) {
      s.objectType = "TABLE";
    } else {
      expectWord("COLUMN");
      s.objectType = "COLUMN";
    }
    s.table = qualifiedName();
    // A column is table.column or owner.table.column; nothing else names one.
    if (s.objectType == "COLUMN" && (s.table.size() < 2 || s.table.size() > 3))
      fail(1747, "ORA-01747: invalid user.table.column, table.column, or column specification");
    expectWord("IS");
    if (peek().kind != TokenKind::String) failHere();
    s.text = advance().text;
  } else if (acceptWord("GRANT") || acceptWord("REVOKE")) {
    s.kind = StatementKind::Grant;
    skipToEnd();
    return;
  } else if (acceptWord("SET")) {
    s.kind = StatementKind::SetTransaction;
    expectWord("TRANSACTION");
    skipToEnd();
    return;
  } else if (acceptWord("CALL")) {
    s.kind = StatementKind::Call;
    s.text = std::string(text_);
    skipToEnd();
    return;
  } else if (acceptWord("MERGE")) {
    merge(s);
  } else if (first.text == "LOCK" || first.text == "EXPLAIN" ||
             first.text == "RENAME" || first.text == "ANALYZE" || first.text == "AUDIT" ||
             first.text == "FLASHBACK" || first.text == "PURGE") {
    fail(3001, "ORA-03001: unimplemented feature");
  } else {
    fail(900, "ORA-00900: invalid SQL statement");
  }
  acceptSymbol(";");
  if (peek().kind != TokenKind::End) failHere();
}

// Passwords keep their case: the source text of the word, or a quoted name.
std::string Parser::password() {
  const Token& token = peek();
  if (token.kind == TokenKind::QuotedIdentifier) return advance().text;
  if (token.kind != TokenKind::Word && token.kind != TokenKind::Number)
    fail(988, "ORA-00988: missing or invalid password(s)");
  advance();
  return std::string(sourceBetween(token.offset, token.offset + token.length));
}

void Parser::insert(Statement& s) {
  s.kind = StatementKind::Insert;
  expectWord("INTO");
  s.table = qualifiedName();
  if (atIdentifier() && !atWord("VALUES")) s.alias = identifier();
  if (atSymbol("(") && !atWord("SELECT", 1) && !atWord("WITH", 1)) {
    advance();
    do {
      s.columns.push_back(identifier());
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  if (acceptWord("VALUES")) {
    expectSymbol("(");
    std::vector<ExprPtr> row;
    do {
      row.push_back(valueOrDefault());
    } while (acceptSymbol(","));
    expectSymbol(")");
    s.rows.push_back(std::move(row));
  } else if (atWord("SELECT") || atWord("WITH") || atSymbol("(")) {
    s.query = query();
  } else {
    fail(926, "ORA-00926: missing VALUES keyword");
  }
  if (atWord("RETURNING")) fail(3001, "ORA-03001: unimplemented feature");
}

void Parser::update(Statement& s) {
  s.kind = StatementKind::Update;
  s.table = qualifiedName();
  if (atIdentifier() && !atWord("SET")) s.alias = identifier();
  expectWord("SET");
  setList(s.assignments);
  if (acceptWord("WHERE")) s.where = condition();
  if (atWord("RETURNING")) fail(3001, "ORA-03001: unimplemented feature");
}

ExprPtr Parser::valueOrDefault() {
  if (!atWord("DEFAULT")) return expression();
  advance();
  auto value = std::make_unique<Expr>();
  value->kind = ExprKind::Pseudo;
  value->text = "DEFAULT";
  return value;
}

void Parser::setList(std::vector<Assignment>& assignments) {
  do {
    Assignment assignment;
    if (acceptSymbol("(")) {
      do {
        assignment.columns.push_back(qualifiedName().back());
      } while (acceptSymbol(","));
      expectSymbol(")");
      if (!acceptSymbol("=")) failHere();
      assignment.query = subqueryInParens();
    } else {
      assignment.columns.push_back(qualifiedName().back());
      if (!acceptSymbol("=")) failHere();
      assignment.value = valueOrDefault();
    }
    assignments.push_back(std::move(assignment));
  } while (acceptSymbol(","));
}

void Parser::deleteStatement(Statement& s) {
  s.kind = StatementKind::Delete;
  acceptWord("FROM");
  s.table = qualifiedName();
  if (atIdentifier() && !atWord("WHERE")) s.alias = identifier();
  if (acceptWord("WHERE")) s.where = condition();
  if (atWord("RETURNING")) fail(3001, "ORA-03001: unimplemented feature");
}

void Parser::create(Statement& s) {
  size_t afterCreate = pos_;
  if (acceptWord("OR")) {
    expectWord("REPLACE");
    s.orReplace = true;
  }
  if (acceptWord("EDITIONABLE") || acceptWord("NONEDITIONABLE")) {
  }
  if (acceptWord("FORCE") || (acceptWord("NO") && acceptWord("FORCE"))) {
  }
  const Token& kind = peek();
  if (kind.isWord("PROCEDURE") || kind.isWord("FUNCTION") || kind.isWord("PACKAGE") ||
      kind.isWord("TRIGGER") || kind.isWord("TYPE") || kind.isWord("LIBRARY")) {
    createUnit(s, kind.offset);
    return;
  }
  (void)afterCreate;
  if (acceptWord("GLOBAL")) {
    expectWord("TEMPORARY");
  }
  if (acceptWord("TABLE")) {
    createTable(s);
  } else if (acceptWord("VIEW")) {
    s.kind = StatementKind::CreateView;
    s.table = qualifiedName();
    if (acceptSymbol("(")) {
      do {
        s.columns.push_back(identifier());
      } while (acceptSymbol(","));
      expectSymbol(")");
    }
    expectWord("AS");
    uint32_t start = peek().offset;
    s.query = query();
    s.text = std::string(sourceBetween(start, peek().offset));
    while (!s.text.empty() && (s.text.back() == ' ' || s.text.back() == '\n')) s.text.pop_back();
    if (acceptWord("WITH")) {
      if (acceptWord("READ")) {
        expectWord("ONLY");
      } else {
        expectWord("CHECK");
        expectWord("OPTION");
      }
    }
  } else if (acceptWord("SEQUENCE")) {
    createSequence(s);
  } else if (atWord("UNIQUE") || atWord("INDEX") || atWord("BITMAP")) {
    s.kind = StatementKind::CreateIndex;
    s.unique = acceptWord("UNIQUE");
    acceptWord("BITMAP");
    expectWord("INDEX");
    s.name2 = identifier();
    if (acceptSymbol(".")) s.name2 = identifier();
    expectWord("ON");
    s.table = qualifiedName();
    expectSymbol("(");
    do {
      s.columns.push_back(identifier());
      if (!acceptWord("ASC")) acceptWord("DESC");
    } while (acceptSymbol(","));
    expectSymbol(")");
    skipToEnd();
  } else if (acceptWord("PUBLIC") || atWord("SYNONYM")) {
    s.kind = StatementKind::CreateSynonym;
    expectWord("SYNONYM");
    s.table = qualifiedName();
    expectWord("FOR");
    s.columns = qualifiedName();
  } else if (acceptWord("USER")) {
    s.kind = StatementKind::CreateUser;
    s.table = {identifier()};
    expectWord("IDENTIFIED");
    expectWord("BY");
    s.name2 = password();
    skipToEnd();
  } else {
    fail(901, "ORA-00901: invalid CREATE command");
  }
}

void Parser::createUnit(Statement& s, uint32_t unitStart) {
  s.kind = StatementKind::CreateUnit;
  std::string type = advance().text;
  if ((type == "PACKAGE" || type == "TYPE") && acceptWord("BODY")) type += " BODY";
  s.objectType = type;
  s.textLine = peek().line;
  s.table = qualifiedName();
  // The stored source runs from the unit's kind word to the end of the text,
  // without the trailing blank lines a client leaves before its '/'.
  std::string source(text_.substr(unitStart));
  while (!source.empty() && (source.back() == '\n' || source.back() == '\r' ||
                             source.back() == ' ' || source.back() == '\t'))
    source.pop_back();
  s.text = std::move(source);
  skipToEnd();
}

void Parser::createSequence(Statement& s) {
  s.kind = StatementKind::CreateSequence;
  s.table = qualifiedName();
  for (;;) {
    if (acceptWord("START")) {
      expectWord("WITH");
    } else if (acceptWord("INCREMENT")) {
      expectWord("BY");
      std::string sign = acceptSymbol("-") ? "-" : "";
      s.options.emplace_back("INCREMENT", sign + advance().text);
      continue;
    } else if (atWord("MAXVALUE") || atWord("MINVALUE") || atWord("CACHE")) {
      std::string option = advance().text;
      std::string sign = acceptSymbol("-") ? "-" : "";
      s.options.emplace_back(option, sign + advance().text);
      continue;
    } else if (atWord("NOCACHE") || atWord("NOCYCLE") || atWord("CYCLE") || atWord("ORDER") ||
               atWord("NOORDER") || atWord("NOMAXVALUE") || atWord("NOMINVALUE")) {
      s.options.emplace_back(advance().text, "");
      continue;
    } else {
      break;
    }
    std::string sign = acceptSymbol("-") ? "-" : "";
    if (peek().kind != TokenKind::Number) failHere();
    s.options.emplace_back("START", sign + advance().text);
  }
}

void Parser::alter(Statement& s) {
  if (acceptWord("TABLE")) {
    alterTable(s);
  } else if (acceptWord("SESSION")) {
    s.kind = StatementKind::AlterSession;
    expectWord("SET");
    while (peek().kind == TokenKind::Word) {
      std::string name = advance().text;
      if (!acceptSymbol("=")) fail(922, "ORA-00922: missing or invalid option");
      const Token& value = advance();
      if (value.kind == TokenKind::End) fail(922, "ORA-00922: missing or invalid option");
      s.options.emplace_back(name, value.text);
    }
    if (s.options.empty()) fail(922, "ORA-00922: missing or invalid option");
  } else if (acceptWord("USER")) {
    s.kind = StatementKind::AlterUser;
    s.table = {identifier()};
    if (acceptWord("IDENTIFIED")) {
      expectWord("BY");
      s.name2 = password();
    }
    skipToEnd();
  } else if (acceptWord("SEQUENCE")) {
    s.kind = StatementKind::AlterSequence;
    s.table = qualifiedName();
    skipToEnd();
  } else if (atWord("PROCEDURE") || atWord("FUNCTION") || atWord("PACKAGE") ||
             atWord("TRIGGER") || atWord("TYPE") || atWord("VIEW")) {
    s.kind = StatementKind::AlterCompile;
    s.objectType = advance().text;
    s.table = qualifiedName();
    if (s.objectType == "TRIGGER" && (atWord("ENABLE") || atWord("DISABLE"))) {
      s.alterAction = advance().text;
    } else {
      expectWord("COMPILE");
      s.debug = acceptWord("DEBUG");
      if (acceptWord("BODY")) s.objectType += " BODY";
      if (acceptWord("SPECIFICATION")) {
      }
      acceptWord("REUSE");
      acceptWord("SETTINGS");
    }
  } else {
    fail(940, "ORA-00940: invalid ALTER command");
  }
}

void Parser::drop(Statement& s) {
  s.kind = StatementKind::Drop;
  std::string type = advance().text;
  if (type == "PUBLIC") type = advance().text;
  if ((type == "PACKAGE" || type == "TYPE") && acceptWord("BODY")) type += " BODY";
  if (type == "TABLE" || type == "VIEW" || type == "SEQUENCE" || type == "INDEX" ||
      type == "SYNONYM" || type == "USER" || type == "PROCEDURE" || type == "FUNCTION" ||
      type == "PACKAGE" || type == "PACKAGE BODY" || type == "TRIGGER" || type == "TYPE" ||
      type == "TYPE BODY") {
    s.objectType = type;
  } else {
    fail(950, "ORA-00950: invalid DROP option");
  }
  s.table = qualifiedName();
  if (acceptWord("CASCADE")) {
    s.cascade = true;
    acceptWord("CONSTRAINTS");
  }
  acceptWord("PURGE");
  acceptWord("FORCE");
}

}  // namespace engine::sql
