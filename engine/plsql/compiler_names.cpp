// Names in expressions and statements: variables with their fields and
// elements, collection methods, calls of user subprograms (with overloads and
// named notation), members of packages and other stored units, built-ins.

#include "engine/plsql/builtins.h"
#include "engine/plsql/compiler.h"
#include "engine/plsql/debugger/native.h"
#include "engine/plsql/nodes_collection.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/nodes_shared.h"

namespace engine::plsql {

namespace {

// Raises when run: for expressions over SQL that PL/SQL cannot run yet
// (SQL%ROWCOUNT, cursor attributes).
struct UnsupportedExpr final : Expr {
  std::string what;
  bool eval(Interp& in, Value&) const override {
    return in.raiseText(ora::kProgramError, "ORA-06501: PL/SQL: program error: " + what + " is not supported yet");
  }
};

enum class Family { Number, Text, Boolean, Date, Record, Collection, Any };

Family familyOf(const Type& t) {
  switch (t.base) {
    case BaseType::Number:
    case BaseType::PlsInteger: return Family::Number;
    case BaseType::Varchar:
    case BaseType::Char: return Family::Text;
    case BaseType::Boolean: return Family::Boolean;
    case BaseType::Date:
    case BaseType::Timestamp: return Family::Date;
    case BaseType::Record: return Family::Record;
    case BaseType::Collection: return Family::Collection;
    default: return Family::Any;
  }
}

// 0: incompatible, 1: convertible, 2: same family.
int compatibility(const Type& formal, const Type& actual) {
  Family f = familyOf(formal), a = familyOf(actual);
  if (f == Family::Any || a == Family::Any) return 1;
  if (f == a) {
    if ((f == Family::Record || f == Family::Collection) && &formal != &actual) return 0;
    return 2;
  }
  if (f == Family::Boolean || a == Family::Boolean || f == Family::Record || a == Family::Record ||
      f == Family::Collection || a == Family::Collection)
    return 0;
  return 1;
}

}  // namespace

std::vector<Compiler::ArgSyntax> Compiler::argumentList() {
  std::vector<ArgSyntax> args;
  expectSymbol("(");
  if (acceptSymbol(")")) return args;
  do {
    ArgSyntax a;
    a.at = peek();
    if (isIdentifier() && peek(1).isSymbol("=>")) {
      a.name = next().text;
      next();
      a.at = peek();
    }
    a.value = expression();
    args.push_back(std::move(a));
  } while (acceptSymbol(","));
  expectSymbol(")");
  return args;
}

// EXTRACT(field FROM source): the shared function takes the field's name
// as its first argument.
std::vector<Compiler::ArgSyntax> Compiler::extractArguments() {
  std::vector<ArgSyntax> args(2);
  expectSymbol("(");
  args[0].at = next();
  auto field = node<Constant>(args[0].at, varcharType());
  field->value = Value::text(args[0].at.text);
  args[0].value = std::move(field);
  expectWord("FROM");
  args[1].at = peek();
  args[1].value = expression();
  expectSymbol(")");
  return args;
}

ExprPtr Compiler::readVariable(Symbol& s, const Token& at) {
  VarRef ref = refFor(s);
  ExprPtr e;
  if (ref.kind == VarRef::Kind::Local) {
    auto r = node<LocalRead>(at, s.type ? s.type : anyType());
    r->slot = ref.slot;
    e = std::move(r);
  } else {
    auto r = node<VarRead>(at, s.type ? s.type : anyType());
    r->ref = ref;
    e = std::move(r);
  }
  noteVariableRead(e.get(), s, ref);
  return e;
}

const Symbol* Compiler::variableOf(const Expr* e) const {
  auto it = varOrigin_.find(e);
  if (it == varOrigin_.end()) return nullptr;
  const VarRef& want = it->second.ref;
  const VarRef* have = nullptr;
  if (auto* local = dynamic_cast<const LocalRead*>(e)) {
    return want.kind == VarRef::Kind::Local && local->slot == want.slot ? it->second.symbol : nullptr;
  }
  if (auto* read = dynamic_cast<const VarRead*>(e)) have = &read->ref;
  if (have == nullptr || have->kind != want.kind || have->slot != want.slot || have->hops != want.hops ||
      have->package != want.package)
    return nullptr;
  return it->second.symbol;
}

PlacePtr Compiler::placeFor(ExprPtr& e, const Token& at) {
  if (!e) return nullptr;
  if (const Symbol* origin = variableOf(e.get())) {
    const Symbol& s = *origin;
    if (s.readOnly) {
      error(at, "PLS-00363: expression '" + s.name + "' cannot be used as an assignment target");
      return nullptr;
    }
    auto p = std::make_unique<VarPlace>();
    p->line = e->line;
    p->column = e->column;
    p->type = e->type;
    p->ref = refFor(s);
    return p;
  }
  if (auto* f = dynamic_cast<FieldRead*>(e.get())) {
    PlacePtr base = placeFor(f->record, at);
    if (!base) return nullptr;
    auto p = std::make_unique<FieldPlace>();
    p->line = e->line;
    p->column = e->column;
    p->type = e->type;
    p->record = std::move(base);
    p->index = f->index;
    return p;
  }
  if (auto* el = dynamic_cast<ElementRead*>(e.get())) {
    PlacePtr base = placeFor(el->collection, at);
    if (!base) return nullptr;
    auto p = std::make_unique<ElementPlace>();
    p->line = e->line;
    p->column = e->column;
    p->type = e->type;
    p->collection = std::move(base);
    p->key = std::move(el->key);
    p->keyRef.bind(*p->key);
    if (auto* var = dynamic_cast<const VarPlace*>(p->collection.get()); var && var->ref.kind == VarRef::Kind::Local)
      p->localSlot = var->ref.slot;
    return p;
  }
  if (e->type->base != BaseType::Any || !exprError_)
    error(at, "PLS-00363: expression '" + std::string(source_.substr(0, 0)) +
                  tokenText(at) + "' cannot be used as an assignment target");
  return nullptr;
}

bool Compiler::bindArguments(const Routine& r, std::vector<ArgSyntax>& args, std::vector<Argument>& out,
                             bool report, const Token& at) {
  (void)at;
  std::vector<int> byParam(r.params.size(), -1);
  bool named = false;
  for (size_t i = 0; i < args.size(); ++i) {
    size_t p = i;
    if (!args[i].name.empty()) {
      named = true;
      p = r.params.size();
      for (size_t j = 0; j < r.params.size(); ++j)
        if (r.params[j].name == args[i].name) p = j;
    } else if (named) {
      return false;  // positional after named
    }
    if (p >= r.params.size() || byParam[p] >= 0) return false;
    byParam[p] = static_cast<int>(i);
  }
  for (size_t j = 0; j < r.params.size(); ++j) {
    const Param& p = r.params[j];
    if (byParam[j] < 0) {
      if (p.mode != ParamMode::In || !p.defaultValue) return false;
      continue;
    }
    const ArgSyntax& a = args[static_cast<size_t>(byParam[j])];
    if (!a.value || compatibility(*p.type, *a.value->type) == 0) return false;
    if (p.mode != ParamMode::In && variableOf(a.value.get()) == nullptr &&
        !dynamic_cast<FieldRead*>(a.value.get()) && !dynamic_cast<ElementRead*>(a.value.get()))
      return false;
  }
  if (!report) return true;
  out.clear();
  out.resize(r.params.size());
  for (size_t j = 0; j < r.params.size(); ++j) {
    if (byParam[j] < 0) {
      out[j].useDefault = true;
      continue;
    }
    ArgSyntax& a = args[static_cast<size_t>(byParam[j])];
    if (r.params[j].mode == ParamMode::In) {
      out[j].value = std::move(a.value);
    } else {
      out[j].place = placeFor(a.value, a.at);
      if (!out[j].place) return false;
    }
  }
  return true;
}

Routine* Compiler::chooseOverload(const std::vector<Routine*>& overloads, std::vector<ArgSyntax>& args,
                                  const std::string& name, const Token& at, std::vector<Argument>& bound) {
  Routine* best = nullptr;
  int bestScore = -1;
  bool tie = false;
  std::vector<Argument> scratch;
  for (Routine* r : overloads) {
    if (!bindArguments(*r, args, scratch, false, at)) continue;
    int score = 0;
    for (size_t i = 0; i < args.size() && i < r->params.size(); ++i)
      if (args[i].name.empty() && args[i].value) score += compatibility(*r->params[i].type, *args[i].value->type);
    if (score > bestScore) {
      best = r;
      bestScore = score;
      tie = false;
    } else if (score == bestScore) {
      tie = true;
    }
  }
  if (best == nullptr) {
    error(at, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
    return nullptr;
  }
  if (tie) {
    error(at, "PLS-00307: too many declarations of '" + name + "' match this call");
    return nullptr;
  }
  if (!bindArguments(*best, args, bound, true, at)) return nullptr;
  return best;
}

ExprPtr Compiler::callRoutine(const std::vector<Routine*>& overloads, std::vector<ArgSyntax> args,
                              const std::string& name, const Token& at, bool asStatement,
                              StmtPtr* statementOut) {
  for (const ArgSyntax& a : args)
    if (!a.value || a.value->type->base == BaseType::Any) {
      // Keep going on arguments that already failed to compile.
      if (a.value && exprError_) return errorExpr(at);
    }
  std::vector<Argument> bound;
  Routine* r = chooseOverload(overloads, args, name, at, bound);
  if (r == nullptr) return errorExpr(at);
  bool endsStatement = asStatement && isSymbol(";");
  if (r->returnType == nullptr) {
    if (!endsStatement) {
      error(at, "PLS-00222: no function with name '" + name + "' exists in this scope");
      return errorExpr(at);
    }
    auto call = std::make_unique<ProcedureCall>();
    call->line = at.line;
    call->column = at.column;
    call->site.routine = r;
    call->site.hops = hopsTo(*r);
    call->site.args = std::move(bound);
    call->site.optimise();
    *statementOut = std::move(call);
    return nullptr;
  }
  if (endsStatement) {
    error(at, "PLS-00221: '" + name + "' is not a procedure or is undefined");
    return errorExpr(at);
  }
  auto call = node<FunctionCall>(at, r->returnType);
  call->site.routine = r;
  call->site.hops = hopsTo(*r);
  call->site.args = std::move(bound);
  call->site.optimise();
  return call;
}

ExprPtr Compiler::builtinCall(const std::string& package, const std::string& name, const Token& at,
                              bool asStatement, StmtPtr* statementOut, bool& found) {
  if (package.empty() && name == "DECODE") {
    found = true;
    error(at, "PLS-00204: function or pseudo-column 'DECODE' may be used inside a SQL statement only");
    if (isSymbol("(")) argumentList();
    return errorExpr(at);
  }
  // Arguments are only parsed once the name is known to be a built-in.
  const BuiltinInfo* b = nullptr;
  const functions::Builtin* shared = nullptr;
  bool knownHere = findBuiltin(package, name, -1) != nullptr || (package.empty() && [&] {
                     for (const BuiltinInfo& f : scalarBuiltins())
                       if (f.name == name) return true;
                     return false;
                   }());
  functions::Lookup sharedLookup = functions::Lookup::Unknown;
  if (!knownHere && package.empty()) {
    const functions::Builtin* probe = nullptr;
    sharedLookup = functions::lookupBuiltin(name, 0, probe);
    if (sharedLookup == functions::Lookup::Unknown) sharedLookup = functions::lookupBuiltin(name, 1, probe);
  }
  found = knownHere || sharedLookup != functions::Lookup::Unknown;
  if (!found) return nullptr;
  std::vector<ArgSyntax> args;
  if (package.empty() && name == "EXTRACT" && isSymbol("(") && peek(1).kind == TokenKind::Word &&
      peek(2).isWord("FROM")) {
    args = extractArguments();
  } else if (isSymbol("(")) {
    args = argumentList();
  }
  b = findBuiltin(package, name, static_cast<int>(args.size()));
  if (b == nullptr && package.empty()) {
    if (functions::lookupBuiltin(name, static_cast<int>(args.size()), shared) != functions::Lookup::Found) {
      error(at, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
      return errorExpr(at);
    }
    if (asStatement && isSymbol(";")) {
      error(at, "PLS-00221: '" + name + "' is not a procedure or is undefined");
      return errorExpr(at);
    }
    auto call = node<SharedBuiltinCall>(at, anyType());
    for (ArgSyntax& a : args) {
      if (!a.value) return errorExpr(at);
      if (a.value->type->base == BaseType::Boolean || a.value->type->base == BaseType::Record ||
          a.value->type->base == BaseType::Collection) {
        error(a.at, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
        return errorExpr(at);
      }
    }
    if (name == "MOD" && args.size() == 2 && args[0].value->type->isNumeric() && args[1].value->type->isNumeric()) {
      auto n = node<Arith>(at, args[0].value->type->base == BaseType::PlsInteger &&
                                       args[1].value->type->base == BaseType::PlsInteger
                                   ? plsIntegerType()
                                   : numberType());
      // MOD of numbers is the infix operator: no call on the hot path.
      n->op = ArithOp::Mod;
      n->left = std::move(args[0].value);
      n->right = std::move(args[1].value);
      n->optimise();
      return n;
    }
    call->type = sharedResultType(name, args.empty() ? nullptr : args[0].value->type);
    call->builtin = shared;
    for (ArgSyntax& a : args) call->args.push_back(std::move(a.value));
    return call;
  }
  if (b == nullptr) {
    error(at, "PLS-00306: wrong number or types of arguments in call to '" + name + "'");
    return errorExpr(at);
  }
  std::string shown = package.empty() ? name : name;
  if (static_cast<int>(args.size()) < b->minArgs || (b->maxArgs >= 0 && static_cast<int>(args.size()) > b->maxArgs)) {
    error(at, "PLS-00306: wrong number or types of arguments in call to '" + shown + "'");
    return errorExpr(at);
  }
  std::vector<Argument> bound(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].value) return errorExpr(at);
    bool isOut = (b->outMask >> i) & 1;
    if (!isOut && args[i].value->type->base == BaseType::Boolean && b->fn != nullptr &&
        package != debugger::kNativePackage && name != "RAISE_APPLICATION_ERROR" && name != "NVL" && name != "COALESCE" && name != "NVL2") {
      error(args[i].at, "PLS-00306: wrong number or types of arguments in call to '" + shown + "'");
      return errorExpr(at);
    }
    if (isOut) {
      bound[i].place = placeFor(args[i].value, args[i].at);
      if (!bound[i].place) return errorExpr(at);
      bound[i].readsPlace = (b->inOutMask >> i) & 1;
    } else {
      bound[i].value = std::move(args[i].value);
    }
  }
  bool endsStatement = asStatement && isSymbol(";");
  if (b->isProcedure) {
    if (!endsStatement) {
      error(at, "PLS-00222: no function with name '" + name + "' exists in this scope");
      return errorExpr(at);
    }
    auto s = std::make_unique<BuiltinStmt>();
    s->line = at.line;
    s->column = at.column;
    s->fn = b->fn;
    s->args = std::move(bound);
    *statementOut = std::move(s);
    return nullptr;
  }
  if (endsStatement) {
    error(at, "PLS-00221: '" + name + "' is not a procedure or is undefined");
    return errorExpr(at);
  }
  TypeRef type;
  switch (b->result) {
    case BuiltinInfo::Result::Number: type = numberType(); break;
    case BuiltinInfo::Result::Integer: type = numberType(); break;
    case BuiltinInfo::Result::Text: type = varcharType(); break;
    case BuiltinInfo::Result::Boolean: type = booleanType(); break;
    case BuiltinInfo::Result::Date: type = dateType(); break;
    case BuiltinInfo::Result::FirstArg:
      type = !bound.empty() && bound[0].value ? bound[0].value->type : anyType();
      if (type->base == BaseType::PlsInteger) type = numberType();
      break;
    default: type = anyType();
  }
  auto call = node<BuiltinCall>(at, type);
  call->fn = b->fn;
  call->args = std::move(bound);
  return call;
}

ExprPtr Compiler::collectionMethod(ExprPtr coll, PlacePtr place, const std::string& method, const Token& at,
                                   bool asStatement, StmtPtr* statementOut) {
  (void)place;
  static const std::pair<const char*, CollMethod> kMethods[] = {
      {"COUNT", CollMethod::Count}, {"FIRST", CollMethod::First}, {"LAST", CollMethod::Last},
      {"NEXT", CollMethod::Next},   {"PRIOR", CollMethod::Prior}, {"EXISTS", CollMethod::Exists},
      {"LIMIT", CollMethod::Limit}, {"EXTEND", CollMethod::Extend}, {"TRIM", CollMethod::Trim},
      {"DELETE", CollMethod::Delete}};
  CollMethod m{};
  bool known = false;
  for (const auto& [n, k] : kMethods)
    if (method == n) {
      m = k;
      known = true;
    }
  if (!known) {
    error(at, "PLS-00302: component '" + method + "' must be declared");
    return errorExpr(at);
  }
  std::vector<ArgSyntax> args;
  if (isSymbol("(")) args = argumentList();
  if (m == CollMethod::Extend || m == CollMethod::Trim || m == CollMethod::Delete) {
    if (!asStatement || !isSymbol(";")) {
      error(at, "PLS-00222: no function with name '" + method + "' exists in this scope");
      return errorExpr(at);
    }
    auto s = std::make_unique<CollectionChange>();
    s->line = coll->line;
    s->column = coll->column;
    s->method = m;
    s->collection = placeFor(coll, at);
    if (!s->collection) return errorExpr(at);
    if (args.size() > 2 || (m == CollMethod::Trim && args.size() > 1)) {
      error(at, "PLS-00306: wrong number or types of arguments in call to '" + method + "'");
      return errorExpr(at);
    }
    if (!args.empty()) s->arg1 = std::move(args[0].value);
    if (args.size() > 1) s->arg2 = std::move(args[1].value);
    *statementOut = std::move(s);
    return nullptr;
  }
  bool needsArg = m == CollMethod::Next || m == CollMethod::Prior || m == CollMethod::Exists;
  if (args.size() != (needsArg ? 1u : 0u)) {
    error(at, "PLS-00306: wrong number or types of arguments in call to '" + method + "'");
    return errorExpr(at);
  }
  const Type& ct = *coll->type;
  TypeRef result = m == CollMethod::Exists ? booleanType()
                   : (m == CollMethod::Count || m == CollMethod::Limit) ? plsIntegerType()
                   : ct.collection == CollectionKind::AssocText ? varcharType() : plsIntegerType();
  auto q = node<CollectionQuery>(at, result);
  if (auto* local = dynamic_cast<const LocalRead*>(coll.get())) q->localSlot = local->slot;
  q->method = m;
  q->collection = std::move(coll);
  if (needsArg) {
    q->arg = std::move(args[0].value);
    q->argRef.bind(*q->arg);
  }
  return q;
}

ExprPtr Compiler::selectors(ExprPtr base, PlacePtr place, bool asStatement, StmtPtr* statementOut) {
  (void)place;
  for (;;) {
    if (isSymbol(".") && (peek(1).kind == TokenKind::Word || peek(1).kind == TokenKind::QuotedIdentifier)) {
      next();
      Token member = next();
      const Type& t = *base->type;
      if (t.base == BaseType::Record) {
        int f = t.fieldIndex(member.text);
        if (f < 0) {
          error(member, "PLS-00302: component '" + member.text + "' must be declared");
          return errorExpr(member);
        }
        auto r = node<FieldRead>(member, t.fields[static_cast<size_t>(f)].type);
        r->line = base->line;
        r->column = base->column;
        r->record = std::move(base);
        r->index = f;
        base = std::move(r);
        continue;
      }
      if (t.base == BaseType::Collection) {
        ExprPtr e = collectionMethod(std::move(base), nullptr, member.text, member, asStatement, statementOut);
        if (!e) return nullptr;
        base = std::move(e);
        continue;
      }
      if (t.base != BaseType::Any)
        error(member, "PLS-00302: component '" + member.text + "' must be declared");
      base = errorExpr(member);
      continue;
    }
    if (isSymbol("(") && base->type->base == BaseType::Collection) {
      Token open = next();
      ExprPtr key = expression();
      expectSymbol(")");
      auto e = node<ElementRead>(open, base->type->element ? base->type->element : anyType());
      e->line = base->line;
      e->column = base->column;
      if (auto* local = dynamic_cast<const LocalRead*>(base.get())) e->localSlot = local->slot;
      e->collection = std::move(base);
      e->key = std::move(key);
      e->keyRef.bind(*e->key);
      base = std::move(e);
      continue;
    }
    if (isSymbol("%") && (peek(1).isWord("ROWCOUNT") || peek(1).isWord("FOUND") || peek(1).isWord("NOTFOUND") ||
                          peek(1).isWord("ISOPEN"))) {
      next();
      Token attr = next();
      auto u = node<UnsupportedExpr>(attr, attr.text == "ROWCOUNT" ? numberType() : booleanType());
      u->what = "the cursor attribute %" + attr.text;
      return u;
    }
    return base;
  }
}

ExprPtr Compiler::unitMember(const std::shared_ptr<const CompiledUnit>& unit, const Token& at, bool asStatement,
                             StmtPtr* statementOut) {
  if (unit->kind == UnitKind::Procedure || unit->kind == UnitKind::Function) {
    std::vector<ArgSyntax> args;
    if (isSymbol("(")) args = argumentList();
    ExprPtr e = callRoutine({unit->main.get()}, std::move(args), unit->identity.name, at, asStatement, statementOut);
    if (!e) return nullptr;
    return selectors(std::move(e), nullptr, asStatement, statementOut);
  }
  if (!acceptSymbol(".")) {
    error(at, "PLS-00221: '" + unit->identity.name + "' is not a procedure or is undefined");
    return errorExpr(at);
  }
  Token member = peek();
  std::string name = expectIdentifier();
  auto it = unit->exports.find(name);
  if (it == unit->exports.end()) {
    error(member, "PLS-00302: component '" + name + "' must be declared");
    if (isSymbol("(")) argumentList();
    return errorExpr(member);
  }
  Symbol& s = *it->second;
  switch (s.kind) {
    case SymbolKind::Variable:
    case SymbolKind::Constant: {
      auto r = node<VarRead>(at, s.type ? s.type : anyType());
      r->ref.kind = VarRef::Kind::Package;
      r->ref.package = s.package;
      r->ref.slot = s.slot;
      r->ref.ownPackage = false;
      noteVariableRead(r.get(), s, r->ref);
      return selectors(std::move(r), nullptr, asStatement, statementOut);
    }
    case SymbolKind::Routines: {
      std::vector<ArgSyntax> args;
      if (isSymbol("(")) args = argumentList();
      ExprPtr e = callRoutine(s.routines, std::move(args), name, member, asStatement, statementOut);
      if (!e) return nullptr;
      return selectors(std::move(e), nullptr, asStatement, statementOut);
    }
    default:
      error(member, "PLS-00320: the declaration of the type of this expression is incomplete or malformed");
      return errorExpr(member);
  }
}

ExprPtr Compiler::nameExpression(bool asStatement, StmtPtr* statementOut) {
  Token first = next();
  // SYS.DBMS_OUTPUT.PUT_LINE: the built-in packages belong to SYS.
  if (first.isWord("SYS") && isSymbol(".") && peek(1).kind == TokenKind::Word && isBuiltinPackage(peek(1).text) &&
      lookup("SYS") == nullptr) {
    next();
    first = next();
  }
  if (first.kind == TokenKind::Bind) {
    Symbol* s = bindSymbol(first.text);
    return selectors(readVariable(*s, first), nullptr, asStatement, statementOut);
  }
  const std::string& name = first.text;
  Symbol* s = lookup(name);
  if (s == nullptr && first.kind == TokenKind::Word && name == "SQL" && isSymbol("%")) {
    next();
    Token attr = next();
    auto a = node<SqlAttribute>(attr, attr.text == "ROWCOUNT" ? numberType() : booleanType());
    if (attr.isWord("ROWCOUNT")) a->which = SqlAttribute::Which::RowCount;
    else if (attr.isWord("FOUND")) a->which = SqlAttribute::Which::Found;
    else if (attr.isWord("NOTFOUND")) a->which = SqlAttribute::Which::NotFound;
    else if (attr.isWord("ISOPEN")) a->which = SqlAttribute::Which::IsOpen;
    else error(attr, "PLS-00208: identifier '" + attr.text + "' is not a legal cursor attribute");
    return a;
  }
  // outer.x: a variable of an enclosing labelled block or subprogram, also
  // where an inner declaration hides it.
  if ((s == nullptr || s->kind == SymbolKind::Routines) && first.kind == TokenKind::Word && isSymbol(".") &&
      isIdentifier(1)) {
    Symbol* member = lookupQualified(name, peek(1).text);
    if (member != nullptr && (member->kind == SymbolKind::Variable || member->kind == SymbolKind::Constant)) {
      next();
      const Token at = next();
      return selectors(readVariable(*member, at), nullptr, asStatement, statementOut);
    }
  }
  if (s != nullptr) {
    switch (s->kind) {
      case SymbolKind::Variable:
      case SymbolKind::Constant:
        return selectors(readVariable(*s, first), nullptr, asStatement, statementOut);
      case SymbolKind::Routines: {
        std::vector<ArgSyntax> args;
        if (isSymbol("(")) args = argumentList();
        ExprPtr e = callRoutine(s->routines, std::move(args), name, first, asStatement, statementOut);
        if (!e) return nullptr;
        return selectors(std::move(e), nullptr, asStatement, statementOut);
      }
      case SymbolKind::Type: {
        const Type& t = *s->type;
        if (t.base == BaseType::Collection && (t.collection == CollectionKind::Nested || t.collection == CollectionKind::Varray)) {
          auto c = node<CollectionConstructor>(first, s->type);
          c->collectionType = s->type;
          if (isSymbol("(")) {
            for (ArgSyntax& a : argumentList()) c->elements.push_back(std::move(a.value));
          }
          return selectors(std::move(c), nullptr, asStatement, statementOut);
        }
        error(first, "PLS-00330: invalid use of type name or subtype name");
        if (isSymbol("(")) argumentList();
        return errorExpr(first);
      }
      case SymbolKind::Unit:
        return unitMember(s->unit, first, asStatement, statementOut);
      case SymbolKind::Cursor:
        return cursorAttribute(*s, first);
      case SymbolKind::Exception:
        error(first, "PLS-00321: expression '" + name + "' is inappropriate as the left hand side of an assignment statement");
        return errorExpr(first);
    }
  }
  // Built-in packages and functions, then other stored units.
  if (first.kind == TokenKind::Word && isSymbol(".") &&
      (isBuiltinPackage(name) || (options_.systemUnit && name == debugger::kNativePackage))) {
    next();
    Token member = peek();
    std::string m = expectIdentifier();
    bool found = false;
    ExprPtr e = builtinCall(name, m, member, asStatement, statementOut, found);
    if (found) return e ? selectors(std::move(e), nullptr, asStatement, statementOut) : nullptr;
    error(member, "PLS-00302: component '" + m + "' must be declared");
    if (isSymbol("(")) argumentList();
    return errorExpr(member);
  }
  if (first.kind == TokenKind::Word) {
    bool found = false;
    ExprPtr e = builtinCall("", name, first, asStatement, statementOut, found);
    if (found) return e ? selectors(std::move(e), nullptr, asStatement, statementOut) : nullptr;
  }
  size_t errorsBefore = errors_->size();
  if (auto unit = findUnit(options_.owner, name, first)) return unitMember(unit, first, asStatement, statementOut);
  if (errors_->size() > errorsBefore) {
    // The unit exists but is invalid (already reported): skip the reference.
    while (isSymbol(".") || isSymbol("(")) {
      if (acceptSymbol(".")) next();
      else argumentList();
    }
    return errorExpr(first);
  }
  if (isSymbol(".") && !exprError_) {
    // owner.unit
    Token second = peek(1);
    if (second.kind == TokenKind::Word || second.kind == TokenKind::QuotedIdentifier) {
      bool invalid = false;
      std::shared_ptr<const CompiledUnit> u;
      if (options_.resolver != nullptr) u = options_.resolver->resolveUnit(name, second.text, invalid);
      if (u || invalid) {
        next();
        next();
        if (invalid) {
          error(second, "PLS-00905: object " + name + "." + second.text + " is invalid");
          return errorExpr(first);
        }
        unit_->dependsOn.push_back(u);
        return unitMember(u, second, asStatement, statementOut);
      }
    }
  }
  if (!exprError_ || true) {
    std::string shown = name;
    if (isSymbol(".") && (peek(1).kind == TokenKind::Word || peek(1).kind == TokenKind::QuotedIdentifier)) {
      // Oracle names the dotted reference up to the member that failed.
      shown += "." + peek(1).text;
    }
    error(first, "PLS-00201: identifier '" + shown + "' must be declared");
  }
  // Skip the rest of the reference.
  while (isSymbol(".") || isSymbol("(")) {
    if (acceptSymbol(".")) {
      next();
    } else {
      argumentList();
    }
  }
  return errorExpr(first);
}

}  // namespace engine::plsql
