#include "engine/plsql/convert.h"

#include <cmath>

#include "engine/plsql/bridge.h"
#include "engine/plsql/collection.h"
#include "engine/types/value_convert.h"
#include "engine/plsql/numeric.h"

namespace engine::plsql {

bool valueToText(Interp& in, const Value& v, std::string& out) {
  switch (v.tag()) {
    case Tag::Null: out.clear(); return true;
    case Tag::Str: out = v.asStr(); return true;
    case Tag::Int:
    case Tag::Dec: out = numberToText(v); return true;
    case Tag::Date:
      if (types::toText(v.asDate(), in.session.nls, out) != 0) return in.raise(ora::kValueError);
      return true;
    case Tag::Bool: return in.raise(ora::kValueError);
    default: return in.raise(ora::kValueError);
  }
}

bool valueToNumber(Interp& in, const Value& v, Value& out) {
  if (v.isNumber() || v.isNull()) {
    out = v;
    return true;
  }
  if (v.tag() == Tag::Str && textToNumber(v.asStr(), out)) return true;
  return in.raise(ora::kValueError, "character to number conversion error");
}

namespace {

bool coerceInteger(Interp& in, const Type& t, Value& v) {
  if (v.tag() != Tag::Int) {
    Value n;
    if (!valueToNumber(in, v, n)) return false;
    int64_t i;
    if (roundToInteger(n, i) != 0) return in.raise(ora::kNumericOverflow);
    v = Value::integer(i);
  }
  int64_t x = v.asInt();
  if (x < t.low || x > t.high) {
    if (t.wraps) {
      v.setInt(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))));
      return true;
    }
    if (t.low == -2147483648LL && t.high == 2147483647LL) return in.raise(ora::kNumericOverflow);
    return in.raise(ora::kValueError);
  }
  return true;
}

}  // namespace

bool coerce(Interp& in, const Type& t, Value& v) {
  if (v.isNull()) {
    if (t.notNull) return in.raise(ora::kValueError);
    return true;
  }
  switch (t.base) {
    case BaseType::PlsInteger:
      return coerceInteger(in, t, v);
    case BaseType::Number:
      if (v.tag() != Tag::Int && v.tag() != Tag::Dec && !valueToNumber(in, v, v)) return false;
      if ((t.precision > 0 || t.scaleGiven) && fitNumber(v, t.precision > 0 ? t.precision : 38, t.scale) != 0)
        return in.raise(ora::kValueError, "number precision too large");
      return true;
    case BaseType::Varchar:
    case BaseType::Char: {
      if (v.tag() != Tag::Str) {
        std::string s;
        if (!valueToText(in, v, s)) return false;
        v = Value::text(std::move(s));
        if (v.isNull()) return true;
      }
      if (t.length >= 0) {
        size_t len = v.asStr().size();
        if (len > static_cast<size_t>(t.length))
          return in.raise(ora::kValueError, "character string buffer too small");
        if (t.base == BaseType::Char && len < static_cast<size_t>(t.length)) {
          if (std::string* padded = v.mutableStr()) padded->append(static_cast<size_t>(t.length) - len, ' ');
        }
      }
      return true;
    }
    case BaseType::Boolean:
      if (v.tag() != Tag::Bool) return in.raise(ora::kValueError);
      return true;
    case BaseType::Date:
    case BaseType::Timestamp: {
      if (v.tag() == Tag::Date && (t.base == BaseType::Timestamp) == (v.asDate().kind() == types::ValueKind::Timestamp))
        return true;
      types::TypeSpec spec;
      spec.kind = t.base == BaseType::Date ? types::ValueKind::Date : types::ValueKind::Timestamp;
      types::Value converted;
      const char* detail = nullptr;
      int code = types::coerce(toShared(v), spec, in.session.nls, true, converted, &detail);
      if (code != 0) return in.raise(code, detail != nullptr ? detail : "");
      v = fromShared(converted);
      return true;
    }
    case BaseType::Collection:
      // A built-in (DBMS_OUTPUT.GET_LINES) hands its lines back as an array
      // keyed 1..n; a nested table or varray target holds them as elements.
      if (v.tag() == Tag::Coll && v.asColl()->kind == CollectionKind::AssocInt &&
          (t.collection == CollectionKind::Nested || t.collection == CollectionKind::Varray)) {
        CollObject* c = v.isShared() ? v.asColl()->clone() : nullptr;
        if (c != nullptr) v = Value::adopt(c);
        c = v.asColl();
        c->kind = t.collection;
        c->limit = t.limit;
        c->extent = static_cast<int64_t>(c->count());
      }
      return true;
    default:
      return true;
  }
}

Value initialValue(const Type& t) {
  if (t.base == BaseType::Record) {
    auto* rec = new RecObject;
    rec->fields.reserve(t.fields.size());
    for (const RecordField& f : t.fields) rec->fields.push_back(initialValue(*f.type));
    return Value::adopt(rec);
  }
  if (t.base == BaseType::Collection &&
      (t.collection == CollectionKind::AssocInt || t.collection == CollectionKind::AssocText)) {
    auto* c = new CollObject;
    c->kind = t.collection;
    return Value::adopt(c);
  }
  if (t.base == BaseType::PlsInteger && t.wraps) return Value::integer(0);
  return Value();
}

bool compareValues(Interp& in, const Value& a, const Value& b, int& result) {
  if (a.isNumber() && b.isNumber()) {
    result = compareNumbers(a, b);
    return true;
  }
  if (a.tag() == Tag::Str && b.tag() == Tag::Str) {
    int c = a.asStr().compare(b.asStr());
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return true;
  }
  if (a.tag() == Tag::Bool && b.tag() == Tag::Bool) {
    result = a.asBool() == b.asBool() ? 0 : (a.asBool() ? 1 : -1);
    return true;
  }
  if (a.tag() == Tag::Date || b.tag() == Tag::Date) {
    int code = types::compareValues(toShared(a), toShared(b), in.session.nls, result);
    return code == 0 || in.raise(code == 6502 ? ora::kValueError : code);
  }
  if (a.isNumber() || b.isNumber()) {
    Value x, y;
    if (!valueToNumber(in, a, x) || !valueToNumber(in, b, y)) return false;
    result = compareNumbers(x, y);
    return true;
  }
  return in.raise(ora::kValueError);
}

}  // namespace engine::plsql
