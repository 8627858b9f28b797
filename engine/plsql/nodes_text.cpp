#include "engine/plsql/nodes_text.h"

#include <charconv>

#include "engine/plsql/builtins.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/nodes_data.h"
#include "engine/plsql/nodes_ops.h"
#include "engine/plsql/nodes_stmt.h"
#include "engine/plsql/numeric.h"

namespace engine::plsql {

Flow AppendLocal::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value t;
  if (!tail->eval(in, t)) return Flow::Raise;
  char digits[24];
  std::string converted;
  std::string_view piece;
  if (t.tag() == Tag::Str) {
    piece = t.asStr();
  } else if (t.tag() == Tag::Int) {
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, t.asInt());
    (void)ec;  // 24 characters hold any int64
    piece = std::string_view(digits, static_cast<size_t>(end - digits));
  } else if (!valueToText(in, t, converted)) {
    return Flow::Raise;
  } else {
    piece = converted;
  }
  Value& target = in.frame->slots[slot];
  if (target.tag() == Tag::Str && !target.isShared() && type->base == BaseType::Varchar) {
    if (type->length >= 0 && target.asStr().size() + piece.size() > static_cast<size_t>(type->length)) {
      in.raise(ora::kValueError, "character string buffer too small");
      return Flow::Raise;
    }
    if (std::string* text = target.mutableStr()) text->append(piece);
    return Flow::Normal;
  }
  std::string text;
  if (!valueToText(in, target, text)) return Flow::Raise;
  text += piece;
  Value v = Value::text(std::move(text));
  if (!coerceFast(in, *type, v)) return Flow::Raise;
  in.frame->slots[slot] = std::move(v);
  return Flow::Normal;
}

namespace {

const Value* operandValue(Interp& in, int slot, const Value* constant) {
  return slot >= 0 ? &in.frame->slots[slot] : constant;
}

}  // namespace

Flow SubstrLocal::exec(Interp& in) const {
  if (!in.onStatement(this)) return Flow::Raise;
  Value& target = in.frame->slots[slot];
  const Value* p = operandValue(in, positionSlot, position);
  const Value* l = hasLength ? operandValue(in, lengthSlot, length) : nullptr;
  if (target.tag() == Tag::Str && !target.isShared() && p->tag() == Tag::Int &&
      (l == nullptr || l->tag() == Tag::Int)) {
    std::string& text = *target.mutableStr();
    size_t from, count;
    if (substrBytes(text, p->asInt(), l != nullptr ? l->asInt() : INT64_MAX, from, count)) {
      // A part of a text that fit the variable fits it too.
      text.resize(from + count);
      text.erase(0, from);
      return Flow::Normal;
    }
  }
  // NULLs, conversions, a shared text, a NULL result (NOT NULL types): as written.
  Value v;
  if (!value->eval(in, v) || !coerceFast(in, *type, v)) return Flow::Raise;
  target = std::move(v);
  return Flow::Normal;
}

namespace {

// Where a SUBSTR argument can be read without running code.
bool leafArgument(const Expr& e, int& slot, const Value*& constant) {
  if (auto* local = dynamic_cast<const LocalRead*>(&e)) return slot = local->slot, true;
  if (auto* c = dynamic_cast<const Constant*>(&e)) return constant = &c->value, true;
  return false;
}

const LocalRead* readOf(const Expr* e, int slot) {
  auto* local = dynamic_cast<const LocalRead*>(e);
  return local != nullptr && local->slot == slot ? local : nullptr;
}

}  // namespace

StmtPtr assignmentToLocal(int slot, TypeRef type, ExprPtr value) {
  static const BuiltinFn toChar = scalarBuiltin("TO_CHAR");
  static const BuiltinFn substr = scalarBuiltin("SUBSTR");
  if (type->base == BaseType::Varchar) {
    auto* concat = dynamic_cast<Concat*>(value.get());
    if (concat != nullptr && readOf(concat->left.get(), slot) != nullptr) {
      auto s = std::make_unique<AppendLocal>();
      s->slot = slot;
      s->type = std::move(type);
      s->tail = concat->right.get();
      // v || TO_CHAR(x) appends the text of x, as v || x does.
      auto* call = dynamic_cast<const BuiltinCall*>(s->tail);
      if (call != nullptr && call->fn == toChar && call->args.size() == 1 && call->args[0].value)
        s->tail = call->args[0].value.get();
      s->concat = std::move(value);
      return s;
    }
    auto* call = dynamic_cast<BuiltinCall*>(value.get());
    if (call != nullptr && call->fn == substr && call->args.size() >= 2 && call->args[0].value &&
        readOf(call->args[0].value.get(), slot) != nullptr) {
      auto s = std::make_unique<SubstrLocal>();
      s->hasLength = call->args.size() == 3;
      bool leaves = call->args[1].value && leafArgument(*call->args[1].value, s->positionSlot, s->position) &&
                    (!s->hasLength || (call->args[2].value &&
                                       leafArgument(*call->args[2].value, s->lengthSlot, s->length)));
      if (leaves) {
        s->slot = slot;
        s->type = std::move(type);
        s->value = std::move(value);
        return s;
      }
    }
  }
  auto s = std::make_unique<AssignLocal>();
  s->slot = slot;
  s->type = std::move(type);
  s->value = std::move(value);
  s->optimise();
  return s;
}

}  // namespace engine::plsql
