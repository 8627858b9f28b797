#pragma once
// Implicit conversions and declared-type constraints, applied when a value is
// stored into a variable, parameter, field or element of a declared type.

#include <string>

#include "engine/plsql/interp.h"

namespace engine::plsql {

// Converts v to t and checks t's constraints (length, precision, range, NOT
// NULL), raising VALUE_ERROR / numeric overflow as Oracle does.
bool coerce(Interp& in, const Type& t, Value& v);

// coerce() with the common case inline: an integer into PLS_INTEGER within
// range or into an unconstrained NUMBER needs no work.
inline bool integerFits(const Type& t, int64_t v) {
  return (t.base == BaseType::PlsInteger && v >= t.low && v <= t.high) ||
         (t.base == BaseType::Number && t.precision < 0 && !t.scaleGiven) || t.base == BaseType::Any;
}
inline bool coerceFast(Interp& in, const Type& t, Value& v) {
  if (v.tag() == Tag::Int && integerFits(t, v.asInt())) return true;
  return coerce(in, t, v);
}

// The text of a scalar for concatenation and text parameters. Numbers in
// Oracle's default format, booleans are an error (raised), NULL is "".
bool valueToText(Interp& in, const Value& v, std::string& out);
// A number from a number or a text that reads as one (VALUE_ERROR otherwise).
bool valueToNumber(Interp& in, const Value& v, Value& out);

// A fresh value for a variable of type t: NULL for scalars, a record of NULL
// fields, an empty associative array, an atomically NULL nested table.
Value initialValue(const Type& t);

// Three-valued comparison of two non-NULL scalars: -1, 0, 1. Texts compare
// blank-padded when both are CHAR. Raises when a text is not a number.
bool compareValues(Interp& in, const Value& a, const Value& b, int& result);

}  // namespace engine::plsql
