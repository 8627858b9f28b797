#pragma once
// Number arithmetic and number/text conversion for run-time values.
//
// Int values (integral, int64 range) are computed inline with overflow checks;
// anything else goes through the engine's exact decimal Number, and results
// that come out integral in int64 range become Int again.
// Functions return an Oracle error number (0 = success), never throw.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/plsql/value.h"

namespace engine::plsql {

int add(const Value& a, const Value& b, Value& out);
int subtract(const Value& a, const Value& b, Value& out);
int multiply(const Value& a, const Value& b, Value& out);
int divide(const Value& a, const Value& b, Value& out);
// MOD(a, b) as Oracle defines it: a - b * TRUNC(a / b); MOD(a, 0) = a.
int modulo(const Value& a, const Value& b, Value& out);
int power(const Value& a, const Value& b, Value& out);
Value negate(const Value& a);

// -1, 0, 1; both arguments are non-NULL numbers.
int compareNumbers(const Value& a, const Value& b);

// Rounds to NUMBER(p,s); an Oracle error number when it does not fit.
int fitNumber(Value& v, int precision, int scale);
// Rounds to the nearest integer (PLS_INTEGER assignment, loop bounds,
// subscripts); ORA-01426 outside int64.
int roundToInteger(const Value& v, int64_t& out);

// Oracle's default text for a number: 10, -3.5, .25, 1.2E+50 ...
std::string numberToText(const Value& v);
// Appends the decimal digits of an integer (what numberToText gives an Int).
void appendInteger(std::string& text, int64_t v);
// Parses a number as PL/SQL converts text implicitly; false on anything else.
bool textToNumber(std::string_view text, Value& out);

}  // namespace engine::plsql
