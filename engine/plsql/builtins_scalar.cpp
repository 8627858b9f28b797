// The hottest functions of STANDARD, run without converting values to the
// shared form: LENGTH, SUBSTR, TO_CHAR of one argument and NVL. Every other
// function, and these with other argument counts, comes from the engine's
// shared built-in library (engine/functions) through SharedBuiltinCall.

#include <algorithm>

#include "engine/functions/text.h"
#include "engine/plsql/builtins.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/interp.h"
#include "engine/plsql/numeric.h"

namespace engine::plsql {
namespace {

using R = BuiltinInfo::Result;

bool anyNull(const Value* args, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (args[i].isNull()) return true;
  return false;
}

bool integer(Interp& in, const Value& v, int64_t& out) {
  Value n;
  if (!valueToNumber(in, v, n)) return false;
  if (roundToInteger(n, out) != 0) return in.raise(ora::kNumericOverflow);
  return true;
}

bool text(Interp& in, const Value& v, std::string& out) { return valueToText(in, v, out); }

bool fnLength(Interp& in, Value* a, size_t, Value& out) {
  if (a[0].isNull()) return out.setNull(), true;
  if (a[0].tag() == Tag::Str) return out = Value::integer(static_cast<int64_t>(functions::text::charCount(a[0].asStr()))), true;
  std::string s;
  if (!text(in, a[0], s)) return false;
  out = Value::integer(static_cast<int64_t>(functions::text::charCount(s)));
  return true;
}

bool fnSubstr(Interp& in, Value* a, size_t n, Value& out) {
  if (anyNull(a, n)) return out.setNull(), true;
  std::string converted;
  const std::string* s = &converted;
  if (a[0].tag() == Tag::Str) {
    s = &a[0].asStr();
  } else if (!text(in, a[0], converted)) {
    return false;
  }
  int64_t pos, len = INT64_MAX;
  if (!integer(in, a[1], pos)) return false;
  if (n > 2 && !integer(in, a[2], len)) return false;
  size_t from, count;
  if (!substrBytes(*s, pos, len, from, count)) return out.setNull(), true;
  out = Value::text(s->substr(from, count));
  return true;
}

bool fnToChar(Interp& in, Value* a, size_t, Value& out) {
  if (a[0].isNull()) return out.setNull(), true;
  if (a[0].tag() == Tag::Str) return out = a[0], true;
  std::string s;
  if (!text(in, a[0], s)) return false;
  out = Value::text(std::move(s));
  return true;
}

bool fnNvl(Interp&, Value* a, size_t, Value& out) {
  out = a[0].isNull() ? a[1] : a[0];
  return true;
}

}  // namespace

bool substrRange(int64_t size, int64_t position, int64_t length, size_t& from, size_t& count) {
  if (position == 0) position = 1;
  if (position < 0) position = size + position + 1;
  if (position < 1 || position > size || length < 1) return false;
  from = static_cast<size_t>(position - 1);
  count = static_cast<size_t>(std::min(length, size - position + 1));
  return true;
}

bool substrBytes(std::string_view s, int64_t position, int64_t length, size_t& from, size_t& count) {
  if (functions::text::asciiPrefix(s) == s.size()) return substrRange(static_cast<int64_t>(s.size()), position, length, from, count);
  size_t first, characters;
  if (!substrRange(static_cast<int64_t>(functions::text::charCount(s)), position, length, first, characters))
    return false;
  from = functions::text::byteOffset(s, first);
  count = functions::text::byteOffset(s, first + characters) - from;
  return true;
}

BuiltinFn scalarBuiltin(std::string_view name) {
  for (const BuiltinInfo& b : scalarBuiltins())
    if (b.name == name) return b.fn;
  return nullptr;
}

const std::vector<BuiltinInfo>& scalarBuiltins() {
  static const std::vector<BuiltinInfo> table = {
      {"", "LENGTH", fnLength, 1, 1, false, R::Integer},
      {"", "SUBSTR", fnSubstr, 2, 3, false, R::Text},
      {"", "TO_CHAR", fnToChar, 1, 1, false, R::Text},
      {"", "NVL", fnNvl, 2, 2, false, R::FirstArg},
  };
  return table;
}

}  // namespace engine::plsql
