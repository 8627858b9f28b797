#include "engine/plsql/numeric.h"

#include <charconv>

namespace engine::plsql {

using types::Number;

namespace {

template <typename Op>
int viaNumber(const Value& a, const Value& b, Value& out, Op op) {
  Number r;
  int code = op(a.asNumber(), b.asNumber(), r);
  if (code != 0) return code;
  out = Value::number(r);
  return 0;
}

}  // namespace

int add(const Value& a, const Value& b, Value& out) {
  int64_t r;
  if (a.tag() == Tag::Int && b.tag() == Tag::Int && !__builtin_add_overflow(a.asInt(), b.asInt(), &r))
    return out.setInt(r), 0;
  return viaNumber(a, b, out, Number::add);
}

int subtract(const Value& a, const Value& b, Value& out) {
  int64_t r;
  if (a.tag() == Tag::Int && b.tag() == Tag::Int && !__builtin_sub_overflow(a.asInt(), b.asInt(), &r))
    return out.setInt(r), 0;
  return viaNumber(a, b, out, Number::subtract);
}

int multiply(const Value& a, const Value& b, Value& out) {
  int64_t r;
  if (a.tag() == Tag::Int && b.tag() == Tag::Int && !__builtin_mul_overflow(a.asInt(), b.asInt(), &r))
    return out.setInt(r), 0;
  return viaNumber(a, b, out, Number::multiply);
}

int divide(const Value& a, const Value& b, Value& out) {
  if (a.tag() == Tag::Int && b.tag() == Tag::Int && b.asInt() > 0 && a.asInt() % b.asInt() == 0)
    return out.setInt(a.asInt() / b.asInt()), 0;
  return viaNumber(a, b, out, Number::divide);
}

int modulo(const Value& a, const Value& b, Value& out) {
  if (a.tag() == Tag::Int && b.tag() == Tag::Int) {
    if (b.asInt() == 0) return out = a, 0;
    if (b.asInt() == -1) return out.setInt(0), 0;
    return out.setInt(a.asInt() % b.asInt()), 0;
  }
  return viaNumber(a, b, out, Number::mod);
}

int power(const Value& a, const Value& b, Value& out) {
  if (a.tag() == Tag::Int && b.tag() == Tag::Int && b.asInt() >= 0 && b.asInt() < 64) {
    int64_t r = 1;
    bool overflow = false;
    for (int64_t i = 0; i < b.asInt() && !overflow; ++i) overflow = __builtin_mul_overflow(r, a.asInt(), &r);
    if (!overflow) return out.setInt(r), 0;
  }
  return viaNumber(a, b, out, Number::power);
}

Value negate(const Value& a) {
  if (a.tag() == Tag::Int && a.asInt() != INT64_MIN) return Value::integer(-a.asInt());
  return Value::number(a.asNumber().negated());
}

int compareNumbers(const Value& a, const Value& b) {
  if (a.tag() == Tag::Int && b.tag() == Tag::Int)
    return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
  return Number::compare(a.asNumber(), b.asNumber());
}

int fitNumber(Value& v, int precision, int scale) {
  if (v.isNull()) return 0;
  if (v.tag() == Tag::Int && scale >= 0 && precision - scale >= 19) return 0;
  Number r;
  int code = Number::fitPrecision(v.asNumber(), precision, scale, r);
  if (code != 0) return code;
  v = Value::number(r);
  return 0;
}

int roundToInteger(const Value& v, int64_t& out) {
  if (v.tag() == Tag::Int) return out = v.asInt(), 0;
  return v.asNumber().toInt64(out);
}

void appendInteger(std::string& text, int64_t v) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  (void)ec;  // 24 characters hold any int64
  text.append(digits, end);
}

std::string numberToText(const Value& v) {
  if (v.tag() == Tag::Int) return std::to_string(v.asInt());
  return v.asNumber().toString();
}

bool textToNumber(std::string_view text, Value& out) {
  Number n;
  if (Number::parse(text, n) != 0) return false;
  out = Value::number(n);
  return true;
}

}  // namespace engine::plsql
