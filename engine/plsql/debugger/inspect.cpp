#include "engine/plsql/debugger/inspect.h"

#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/debug_view.h"
#include "engine/plsql/debugger/codes.h"
#include "engine/plsql/nodes_stmt.h"
#include "engine/plsql/numeric.h"
#include "engine/syntax/lexer.h"
#include "engine/types/date_format.h"
#include "engine/types/value_convert.h"

namespace engine::plsql::debugger {

namespace {

using syntax::Token;
using syntax::TokenKind;

// One step from a variable to a part of it.
struct Selector {
  bool isField = false;
  std::string field;
  Token key;  // a Number or String token
};

struct ParsedName {
  std::string base;
  std::vector<Selector> selectors;
};

// Parses a name from tokens[pos]; false when it is not one.
bool parseName(const std::vector<Token>& tokens, size_t& pos, ParsedName& out) {
  auto at = [&](size_t i) -> const Token& { return tokens[i < tokens.size() ? i : tokens.size() - 1]; };
  if (at(pos).kind != TokenKind::Word && at(pos).kind != TokenKind::QuotedIdentifier) return false;
  out.base = at(pos++).text;
  for (;;) {
    if (at(pos).isSymbol(".")) {
      const Token& member = at(pos + 1);
      if (member.kind != TokenKind::Word && member.kind != TokenKind::QuotedIdentifier) return false;
      Selector s;
      s.isField = true;
      s.field = member.text;
      out.selectors.push_back(std::move(s));
      pos += 2;
      continue;
    }
    if (at(pos).isSymbol("(")) {
      size_t i = pos + 1;
      bool negative = false;
      if (at(i).isSymbol("-")) {
        negative = true;
        ++i;
      }
      const Token& key = at(i);
      if ((key.kind != TokenKind::Number && key.kind != TokenKind::String) || !at(i + 1).isSymbol(")")) return false;
      Selector s;
      s.key = key;
      if (negative) {
        if (key.kind != TokenKind::Number) return false;
        s.key.text = "-" + key.text;
      }
      out.selectors.push_back(std::move(s));
      pos = i + 2;
      continue;
    }
    return true;
  }
}

// A variable or a part of it, with its type; status says why there is none.
struct Located {
  int status = status::kSuccess;
  Value* value = nullptr;
  TypeRef type;
};

Located failed(int status) {
  Located l;
  l.status = status;
  return l;
}

Located base(StopContext& ctx, const VariableSite& site, const std::string& name) {
  Located found;
  if (site.inPackage) {
    const Package* code = nullptr;
    PackageState* state = ctx.session.findPackageNamed(site.owner, site.package, code);
    if (state == nullptr || code == nullptr) return failed(status::kNoSuchObject);
    const UnitIdentity& unit = site.nameSpace == ns::kPackageBody ? code->body : code->spec;
    if (!unit.debugInfo) return failed(status::kNoSuchObject);
    VariableView v = lookupPackageVariable(*code, *state, name);
    if (v.value == nullptr) return failed(status::kNoSuchObject);
    return {status::kSuccess, v.value, v.type};
  }
  const int depth = static_cast<int>(ctx.frames.size());
  if (depth == 0) return failed(status::kNoDebugInfo);  // stopped before the program's first line
  const int index = site.frame == 0 ? depth - 1 : site.frame - 1;
  if (index < 0 || index >= depth) return failed(status::kBogusFrame);
  const Frame& frame = *ctx.frames[static_cast<size_t>(index)];
  if (frame.routine == nullptr || frame.routine->unit == nullptr || !frame.routine->unit->debugInfo)
    return failed(status::kNoDebugInfo);
  VariableView v = lookupVariable(frame, name);
  if (v.value == nullptr) return failed(status::kNoSuchObject);
  return {status::kSuccess, v.value, v.type};
}

// Follows the selectors. `create` makes a missing element of an index-by
// table (an assignment); reading one is error_illegal_index.
Located follow(StopContext& ctx, Located at, const std::vector<Selector>& selectors, bool create) {
  for (const Selector& s : selectors) {
    if (!at.type) return failed(status::kUnknownType);
    const Type& t = *at.type;
    if (s.isField) {
      if (t.base != BaseType::Record) return failed(status::kNoSuchObject);
      const int field = t.fieldIndex(s.field);
      if (field < 0) return failed(status::kNoSuchObject);
      if (create && at.value->isNull()) {
        // A new element of a table of records becomes a record, as PL/SQL makes it.
        Value fresh = initialValue(t);
        if (!applyFieldDefaults(ctx.in, t, fresh)) return failed(status::kIllegalValue);
        *at.value = std::move(fresh);
      }
      if (at.value->tag() != Tag::Rec) return failed(status::kNullValue);
      if (create && at.value->isShared()) *at.value = Value::adopt(at.value->asRec()->clone());
      at.value = &at.value->asRec()->fields[static_cast<size_t>(field)];
      at.type = t.fields[static_cast<size_t>(field)].type;
      continue;
    }
    if (t.base != BaseType::Collection) return failed(status::kNoSuchObject);
    if (at.value->tag() != Tag::Coll) return failed(status::kNullCollection);
    if (create && at.value->isShared()) *at.value = Value::adopt(at.value->asColl()->clone());
    CollObject& coll = *at.value->asColl();
    Value* element = nullptr;
    if (coll.kind == CollectionKind::AssocText) {
      if (s.key.kind != TokenKind::String) return failed(status::kIllegalIndex);
      auto it = coll.texts.find(s.key.text);
      if (it != coll.texts.end()) element = &it->second;
      else if (create) element = &coll.texts[s.key.text];
    } else {
      Value key;
      int64_t k = 0;
      if (s.key.kind != TokenKind::Number || !textToNumber(s.key.text, key) || roundToInteger(key, k) != 0)
        return failed(status::kIllegalIndex);
      element = coll.ints.find(k);
      if (element == nullptr && create && coll.kind == CollectionKind::AssocInt) element = &coll.ints.insert(k);
    }
    if (element == nullptr) return failed(status::kIllegalIndex);
    at.value = element;
    at.type = t.element;
  }
  return at;
}

Located locate(StopContext& ctx, const VariableSite& site, const std::string& name, bool create,
               ParsedName* parsedOut = nullptr) {
  std::vector<Token> tokens = syntax::Lexer::tokenize(name);
  size_t pos = 0;
  ParsedName parsed;
  if (!parseName(tokens, pos, parsed) || (pos < tokens.size() && tokens[pos].kind != TokenKind::End))
    return failed(status::kNoSuchObject);
  Located at = base(ctx, site, parsed.base);
  if (at.status != status::kSuccess) return at;
  at = follow(ctx, at, parsed.selectors, create);
  if (parsedOut != nullptr) *parsedOut = std::move(parsed);
  return at;
}

bool render(StopContext& ctx, const Value& v, const std::string& format, std::string& out) {
  switch (v.tag()) {
    case Tag::Bool: out = v.asBool() ? "TRUE" : "FALSE"; return true;
    case Tag::Date:
      if (!format.empty()) {
        types::NlsSettings nls = ctx.session.nls;
        nls.dateFormat = format;
        types::DateFormat check;
        if (types::DateFormat::compile(format, check) == 0) return types::toText(v.asDate(), nls, out) == 0;
      }
      return valueToText(ctx.in, v, out);
    default: return valueToText(ctx.in, v, out);
  }
}

// The value of a literal of the assignment's right-hand side.
bool literal(const std::vector<Token>& tokens, size_t& pos, Value& out) {
  const Token& t = tokens[pos];
  if (t.isSymbol("-") && pos + 1 < tokens.size() && tokens[pos + 1].kind == TokenKind::Number) {
    pos += 2;
    return textToNumber("-" + tokens[pos - 1].text, out);
  }
  ++pos;
  switch (t.kind) {
    case TokenKind::Number: return textToNumber(t.text, out);
    case TokenKind::String: out = Value::text(t.text); return true;
    case TokenKind::Word:
      if (t.text == "NULL") return out = Value(), true;
      if (t.text == "TRUE" || t.text == "FALSE") return out = Value::boolean(t.text == "TRUE"), true;
      return false;
    default: return false;
  }
}

}  // namespace

ValueText readVariable(StopContext& ctx, const VariableSite& site, const std::string& name,
                       const std::string& format) {
  Located at = locate(ctx, site, name, false);
  if (at.status != status::kSuccess) return {at.status, {}};
  const Value& v = *at.value;
  if (at.type && at.type->base == BaseType::Collection)
    return {v.tag() == Tag::Coll ? status::kIndexedTable : status::kNullCollection, {}};
  if (v.tag() == Tag::Rec || (at.type && at.type->base == BaseType::Record)) return {status::kUnknownType, {}};
  if (v.tag() == Tag::Coll) return {status::kIndexedTable, {}};
  if (v.isNull()) return {status::kNullValue, {}};
  ValueText result;
  if (!render(ctx, v, format, result.text)) return {status::kUnknownType, {}};
  return result;
}

int assignVariable(StopContext& ctx, const VariableSite& site, const std::string& assignment) {
  std::vector<Token> tokens = syntax::Lexer::tokenize(assignment);
  size_t pos = 0;
  ParsedName parsed;
  if (!parseName(tokens, pos, parsed) || pos >= tokens.size() || !tokens[pos].isSymbol(":="))
    return status::kValueMalformed;
  const size_t nameEnd = tokens[pos].offset;
  ++pos;
  Value value;
  if (pos >= tokens.size() || !literal(tokens, pos, value)) return status::kValueMalformed;
  if (pos >= tokens.size() || !tokens[pos].isSymbol(";") ||
      (pos + 1 < tokens.size() && tokens[pos + 1].kind != TokenKind::End))
    return status::kValueMalformed;
  Located at = locate(ctx, site, assignment.substr(0, nameEnd), true);
  if (at.status != status::kSuccess) return at.status;
  if (!at.type) return status::kUnknownType;
  if (at.type->base == BaseType::Record) return status::kNameIncomplete;
  if (at.type->base == BaseType::Collection) return status::kIndexedTable;
  if (value.isNull() && at.type->notNull) return status::kIllegalNull;
  if (!coerce(ctx.in, *at.type, value)) return status::kIllegalValue;
  *at.value = std::move(value);
  return status::kSuccess;
}

int indexesOf(StopContext& ctx, const VariableSite& site, const std::string& name, std::vector<int64_t>& keys) {
  keys.clear();
  Located at = locate(ctx, site, name, false);
  if (at.status != status::kSuccess) return at.status;
  if (!at.type || at.type->base != BaseType::Collection || at.type->collection == CollectionKind::AssocText)
    return status::kNoSuchObject;
  if (at.value->tag() != Tag::Coll) return status::kNullCollection;
  const IntKeyedStore& ints = at.value->asColl()->ints;
  for (std::optional<int64_t> k = ints.first(); k; k = ints.next(*k)) keys.push_back(*k);
  return status::kSuccess;
}

std::vector<ProgramPoint> backtrace(const StopContext& ctx) {
  std::vector<ProgramPoint> points;
  for (const Frame* f : ctx.frames) {
    const uint32_t line = f->current != nullptr ? f->current->line : f->routine->line;
    points.push_back(pointOf(*f->routine, line));
  }
  return points;
}

namespace {

int libunitTypeOf(const UnitIdentity& unit) {
  if (unit.type == "PROCEDURE") return libunit::kProcedure;
  if (unit.type == "FUNCTION") return libunit::kFunction;
  if (unit.type == "PACKAGE") return libunit::kPackage;
  if (unit.type == "PACKAGE BODY") return libunit::kPackageBody;
  if (unit.type == "TRIGGER") return libunit::kTrigger;
  return unit.name.empty() ? libunit::kCursor : libunit::kUnknown;
}

}  // namespace

ProgramPoint pointOf(const Routine& routine, uint32_t line) {
  ProgramPoint p;
  if (const UnitIdentity* unit = routine.unit) {
    p.nameSpace = unit->nameSpace;
    p.owner = unit->owner;
    p.name = unit->name;
    p.libunitType = libunitTypeOf(*unit);
  }
  p.line = line;
  // Package subprograms are named by their package alone; nested ones by their name.
  if (routine.level > 0) p.entrypoint = routine.name;
  return p;
}

}  // namespace engine::plsql::debugger
