// Explicit cursors: declarations with parameters, OPEN, FETCH, CLOSE, the
// cursor attributes and FOR loops over a declared cursor.
#include "engine/plsql/compiler.h"

namespace engine::plsql {

void Compiler::cursorDeclaration(bool packageLevel) {
  expectWord("CURSOR");
  Token nameTok = peek();
  std::string name = expectIdentifier();
  auto def = std::make_shared<CursorDef>();
  def->name = name;
  // The parameters are variables only the query sees.
  Scope* params = pushScope();
  params->packageLevel = packageLevel;
  if (acceptSymbol("(")) {
    do {
      Token paramTok = peek();
      std::string paramName = expectIdentifier();
      acceptWord("IN");
      CursorParam p;
      p.type = parseType();
      if (acceptSymbol(":=") || acceptWord("DEFAULT")) p.defaultValue = expression();
      Symbol* s = declare(paramTok, paramName, SymbolKind::Variable);
      s->type = p.type;
      s->readOnly = true;
      s->slot = allocateSlot(packageLevel);
      p.ref = refFor(*s);
      if (packageLevel) p.ref.ownPackage = true;
      def->params.push_back(std::move(p));
    } while (acceptSymbol(","));
    expectSymbol(")");
  }
  TypeRef declaredRow;
  if (acceptWord("RETURN")) declaredRow = parseType();
  if (acceptWord("IS")) {
    const size_t from = pos_;
    collectSql(def->query, nullptr, false);
    auto columns = checkSql(def->query, from);
    if (columns) {
      auto record = std::make_shared<Type>();
      record->base = BaseType::Record;
      record->name = name + "%ROWTYPE";
      for (const std::string& c : *columns) record->fields.push_back({c, anyType()});
      record->fieldDefaults.resize(record->fields.size());
      def->rowType = record;
    }
  }
  popScope();
  expectSymbol(";");
  if (declaredRow) def->rowType = declaredRow;
  if (!def->rowType) def->rowType = anyType();
  Symbol* s = declare(nameTok, name, SymbolKind::Cursor);
  s->type = def->rowType;
  s->slot = allocateSlot(packageLevel);
  s->cursor = def;
  auto init = std::make_unique<InitVar>();
  init->line = nameTok.line;
  init->column = nameTok.column;
  init->ref = refFor(*s);
  init->ref.ownPackage = packageLevel;
  init->type = anyType();
  decls_->push_back(std::move(init));
}

bool Compiler::cursorArguments(const CursorDef& def, std::vector<ExprPtr>& args) {
  std::vector<ArgSyntax> given;
  Token at = peek();
  if (isSymbol("(")) given = argumentList();
  args.resize(def.params.size());
  bool ok = given.size() <= def.params.size();
  for (size_t i = 0; ok && i < given.size(); ++i) {
    if (!given[i].name.empty()) {
      ok = false;  // named notation for cursor parameters is rare; report it rather than guess
      break;
    }
    args[i] = std::move(given[i].value);
  }
  for (size_t i = given.size(); ok && i < def.params.size(); ++i) ok = def.params[i].defaultValue != nullptr;
  if (!ok) error(at, "PLS-00306: wrong number or types of arguments in call to '" + def.name + "'");
  return ok;
}

StmtPtr Compiler::cursorStatement() {
  Token start = next();
  Token nameTok = next();
  const Symbol& cursor = *lookup(nameTok.text);
  StmtPtr result;
  if (start.isWord("OPEN")) {
    auto s = at<OpenCursor>(start);
    s->cursor = refFor(cursor);
    s->def = cursor.cursor;
    cursorArguments(*cursor.cursor, s->args);
    result = std::move(s);
  } else if (start.isWord("FETCH")) {
    auto s = at<FetchCursor>(start);
    s->cursor = refFor(cursor);
    expectWord("INTO");
    do {
      Token target = peek();
      ExprPtr e = nameExpression(false, nullptr);
      if (PlacePtr p = placeFor(e, target)) s->into.push_back(std::move(p));
    } while (acceptSymbol(","));
    result = std::move(s);
  } else {
    auto s = at<CloseCursor>(start);
    s->cursor = refFor(cursor);
    result = std::move(s);
  }
  expectSymbol(";");
  return result;
}

StmtPtr Compiler::namedCursorLoop(const Label* label, const Token& start, const Token& indexTok,
                                  const std::string& index) {
  Token nameTok = next();
  const Symbol& cursor = *lookup(nameTok.text);
  auto loop = at<NamedCursorLoop>(start);
  loop->label = label;
  loop->open.line = start.line;
  loop->open.column = start.column;
  loop->open.cursor = refFor(cursor);
  loop->open.def = cursor.cursor;
  cursorArguments(*cursor.cursor, loop->open.args);
  loop->slot = loopRecord(indexTok, index, cursor.cursor->rowType);
  expectWord("LOOP");
  loopBody(loop->body);
  return loop;
}

ExprPtr Compiler::cursorAttribute(const Symbol& cursor, const Token& at) {
  auto a = std::make_unique<CursorAttribute>();
  a->line = at.line;
  a->column = at.column;
  a->cursor = refFor(cursor);
  if (!acceptSymbol("%")) {
    error(at, "PLS-00320: the declaration of the type of this expression is incomplete or malformed");
    a->type = anyType();
    return a;
  }
  Token attr = next();
  a->type = attr.isWord("ROWCOUNT") ? numberType() : booleanType();
  if (attr.isWord("ROWCOUNT")) a->which = CursorAttribute::Which::RowCount;
  else if (attr.isWord("FOUND")) a->which = CursorAttribute::Which::Found;
  else if (attr.isWord("NOTFOUND")) a->which = CursorAttribute::Which::NotFound;
  else if (attr.isWord("ISOPEN")) a->which = CursorAttribute::Which::IsOpen;
  else error(attr, "PLS-00208: identifier '" + attr.text + "' is not a legal cursor attribute");
  return a;
}

}  // namespace engine::plsql
