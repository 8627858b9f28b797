#include "engine/functions/builtins.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/types/date_format.h"

namespace engine::functions {
namespace {

using types::Value;

Value N(const char* text) {
  types::Number n;
  EXPECT_EQ(types::Number::parse(text, n), 0) << text;
  return Value::number(n);
}
Value S(const char* text) { return Value::varchar(text); }
Value D(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
  types::Date out;
  EXPECT_EQ(types::Date::fromParts({y, m, d, h, mi, s, 0}, out), 0);
  return Value::date(out);
}
const Value NUL;

// The result as text: NULL, 'text', a number, a date as YYYY-MM-DD HH24:MI:SS,
// TRUE/FALSE, or the error text.
std::string call(const char* name, std::vector<Value> args) {
  types::NlsSettings nls;
  Context context(nls);
  Value out;
  if (ErrorCode e = callBuiltin(name, args, context, out)) return context.error(e).text;
  std::string text;
  switch (out.kind()) {
    case types::ValueKind::Null: return "NULL";
    case types::ValueKind::Number: return out.asNumber().toString();
    case types::ValueKind::Boolean: return out.asBoolean() ? "TRUE" : "FALSE";
    case types::ValueKind::Date:
      EXPECT_EQ(types::toCharDate(out.asDate(), "YYYY-MM-DD HH24:MI:SS", text), 0);
      return text;
    case types::ValueKind::Timestamp: return "TIMESTAMP";
    case types::ValueKind::IntervalDaySecond: return out.asInterval().toString();
    default: return "'" + out.asText() + "'";
  }
}

struct Case {
  const char* name;
  std::vector<Value> args;
  const char* expected;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(call(c.name, c.args), c.expected) << c.name << " case";
}

TEST(StringFunctions, MatchOracle) {
  check({
      {"SUBSTR", {S("abcdef"), N("3")}, "'cdef'"},
      {"SUBSTR", {S("abcdef"), N("-2")}, "'ef'"},
      {"SUBSTR", {S("abcdef"), N("0"), N("2")}, "'ab'"},
      {"SUBSTR", {S("abcdef"), N("2.9"), N("2")}, "'bc'"},
      {"SUBSTR", {S("abcdef"), N("7")}, "NULL"},
      {"SUBSTR", {S("abcdef"), N("-7")}, "NULL"},
      {"SUBSTR", {S("abcdef"), N("2"), N("0")}, "NULL"},
      {"SUBSTR", {S("h\xC3\xA9llo"), N("2"), N("2")}, "'\xC3\xA9l'"},
      {"SUBSTR", {N("12345"), N("2"), N("3")}, "'234'"},
      {"INSTR", {S("CORPORATE FLOOR"), S("OR"), N("3"), N("2")}, "14"},
      {"INSTR", {S("CORPORATE FLOOR"), S("OR"), N("-3"), N("2")}, "2"},
      {"INSTR", {S("aaa"), S("aa"), N("1"), N("2")}, "2"},
      {"INSTR", {S("abc"), S("z")}, "0"},
      {"INSTR", {S("abc"), S("b"), N("0")}, "0"},
      {"INSTR", {S("abc"), S("b"), N("1"), N("0")}, "ORA-01428: argument '0' is out of range"},
      {"INSTR", {S("abc"), NUL}, "NULL"},
      {"LENGTH", {S("h\xC3\xA9llo")}, "5"},
      {"LENGTHB", {S("h\xC3\xA9llo")}, "6"},
      {"LENGTH", {NUL}, "NULL"},
      {"LENGTH", {N("-1.5")}, "4"},
      {"UPPER", {S("MiXed 1")}, "'MIXED 1'"},
      {"LOWER", {S("MiXed")}, "'mixed'"},
      {"INITCAP", {S("the qUICK-brown fox_1a")}, "'The Quick-Brown Fox_1a'"},
      {"LPAD", {S("7"), N("3"), S("0")}, "'007'"},
      {"LPAD", {S("abc"), N("5")}, "'  abc'"},
      {"LPAD", {S("abcdef"), N("3")}, "'abc'"},
      {"LPAD", {S("ab"), N("7"), S("xy")}, "'xyxyxab'"},
      {"RPAD", {S("ab"), N("5"), S("*")}, "'ab***'"},
      {"RPAD", {S("ab"), N("0")}, "NULL"},
      {"LPAD", {S("ab"), N("5"), NUL}, "NULL"},
      {"TRIM", {S("  a b  ")}, "'a b'"},
      {"TRIM", {S("xxaxx"), S("LEADING"), S("x")}, "'axx'"},
      {"TRIM", {S("xxaxx"), S("TRAILING"), S("x")}, "'xxa'"},
      {"TRIM", {S("xxaxx"), S("BOTH"), S("xy")}, "ORA-30001: trim set should have only one character"},
      {"TRIM", {S("   ")}, "NULL"},
      {"LTRIM", {S("xyxzabc"), S("xy")}, "'zabc'"},
      {"RTRIM", {S("abc  ")}, "'abc'"},
      {"REPLACE", {S("JACK and JUE"), S("J"), S("BL")}, "'BLACK and BLUE'"},
      {"REPLACE", {S("abcabc"), S("b")}, "'acac'"},
      {"REPLACE", {S("abc"), NUL, S("x")}, "'abc'"},
      {"REPLACE", {S("aaa"), S("aaa")}, "NULL"},
      {"TRANSLATE", {S("2KRW229"), S("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), S("9999999999XXXXXXXXXXXXXXXXXXXXXXXXXX")}, "'9XXX999'"},
      {"TRANSLATE", {S("abc"), S("ab"), S("x")}, "'xc'"},
      {"CHR", {N("65")}, "'A'"},
      {"CHR", {N("50089")}, "'\xC3\xA9'"},
      {"ASCII", {S("Abc")}, "65"},
      {"ASCII", {S("\xC3\xA9")}, "50089"},
      {"CONCAT", {S("a"), NUL}, "'a'"},
      {"CONCAT", {NUL, NUL}, "NULL"},
      {"CONCAT", {S("n="), N("1.5")}, "'n=1.5'"},
      {"REVERSE", {S("abc")}, "'cba'"},
  });
}

TEST(RegexpFunctions, MatchOracle) {
  check({
      {"REGEXP_LIKE", {S("abc123"), S("^[a-z]+\\d+$")}, "TRUE"},
      {"REGEXP_LIKE", {S("ABC"), S("abc")}, "FALSE"},
      {"REGEXP_LIKE", {S("ABC"), S("abc"), S("i")}, "TRUE"},
      {"REGEXP_LIKE", {S("ABC"), S("abc"), S("ic")}, "FALSE"},
      {"REGEXP_LIKE", {S("a\n"), S("a$")}, "FALSE"},
      {"REGEXP_LIKE", {S("a\nb"), S("^b"), S("m")}, "TRUE"},
      {"REGEXP_LIKE", {S("a\nb"), S("a.b")}, "FALSE"},
      {"REGEXP_LIKE", {S("a\nb"), S("a.b"), S("n")}, "TRUE"},
      {"REGEXP_LIKE", {S("ab"), S("[[:alpha:]]{2}")}, "TRUE"},
      {"REGEXP_LIKE", {NUL, S("a")}, "NULL"},
      {"REGEXP_SUBSTR", {S("500 Oracle Parkway, Redwood Shores, CA"), S(",[^,]+,")}, "', Redwood Shores,'"},
      {"REGEXP_SUBSTR", {S("a1b22c333"), S("\\d+"), N("1"), N("3")}, "'333'"},
      {"REGEXP_SUBSTR", {S("a1b22c333"), S("\\d+"), N("1"), N("4")}, "NULL"},
      {"REGEXP_SUBSTR", {S("key=value"), S("(\\w+)=(\\w+)"), N("1"), N("1"), NUL, N("2")}, "'value'"},
      {"REGEXP_SUBSTR", {S("<a><b>"), S("<.+?>")}, "'<a>'"},
      {"REGEXP_INSTR", {S("a1b22c333"), S("\\d+"), N("1"), N("2")}, "4"},
      {"REGEXP_INSTR", {S("a1b22c333"), S("\\d+"), N("1"), N("2"), N("1")}, "6"},
      {"REGEXP_INSTR", {S("abc"), S("z")}, "0"},
      {"REGEXP_REPLACE", {S("a1b22c333"), S("\\d+"), S("#")}, "'a#b#c#'"},
      {"REGEXP_REPLACE", {S("a1b22c333"), S("\\d+"), S("#"), N("1"), N("2")}, "'a1b#c333'"},
      {"REGEXP_REPLACE", {S("John Smith"), S("(\\w+) (\\w+)"), S("\\2, \\1")}, "'Smith, John'"},
      {"REGEXP_REPLACE", {S("a  b   c"), S(" +"), S(" ")}, "'a b c'"},
      {"REGEXP_REPLACE", {S("abc"), S("b")}, "'ac'"},
      {"REGEXP_REPLACE", {S("abc"), S("x*"), S("-")}, "'-a-b-c-'"},
      {"REGEXP_COUNT", {S("a1b22c333"), S("\\d+")}, "3"},
      {"REGEXP_COUNT", {S("a1b22c333"), S("\\d+"), N("5")}, "2"},
      {"REGEXP_LIKE", {S("a"), S("(a")}, "ORA-12725: unmatched parentheses in regular expression"},
      {"REGEXP_LIKE", {S("a"), S("[a")}, "ORA-12726: unmatched bracket in regular expression"},
      {"REGEXP_LIKE", {S("a"), S("a"), S("q")}, "ORA-01760: illegal argument for function"},
      {"REGEXP_SUBSTR", {S("a"), S("a"), N("0")}, "ORA-01428: argument '0' is out of range"},
  });
}

TEST(NumberFunctions, MatchOracle) {
  check({
      {"ABS", {N("-1.5")}, "1.5"},
      {"SIGN", {N("-3")}, "-1"},
      {"SIGN", {N("0")}, "0"},
      {"CEIL", {N("1.2")}, "2"},
      {"FLOOR", {N("-1.2")}, "-2"},
      {"ROUND", {N("15.193"), N("-1")}, "20"},
      {"ROUND", {N("2.5")}, "3"},
      {"ROUND", {N("1.955"), N("2.9")}, "1.96"},
      {"TRUNC", {N("15.79"), N("1")}, "15.7"},
      {"TRUNC", {S("15.79")}, "15"},
      {"MOD", {N("11"), N("4")}, "3"},
      {"MOD", {N("-11"), N("4")}, "-3"},
      {"MOD", {N("11"), N("0")}, "11"},
      {"MOD", {S("x"), N("2")}, "ORA-01722: invalid number"},
      {"MOD", {NUL, N("2")}, "NULL"},
      {"REMAINDER", {N("11"), N("4")}, "-1"},
      {"POWER", {N("2"), N("64")}, "18446744073709551616"},
      {"POWER", {N("-2"), N("3")}, "-8"},
      {"POWER", {N("-2"), N(".5")}, "ORA-01428: argument '-2' is out of range"},
      {"SQRT", {N("-4")}, "ORA-01428: argument '-4' is out of range"},
      {"SQRT", {N("16")}, "4"},
      {"EXP", {N("0")}, "1"},
      {"LN", {N("1")}, "0"},
      {"LOG", {N("10"), N("100")}, "2"},
      {"LOG", {N("1"), N("100")}, "ORA-01428: argument '1' is out of range"},
      {"BITAND", {N("6"), N("3")}, "2"},
      {"ACOS", {N("-1")}, "3.1415926535897932384626433832795028842"},
      {"SIN", {N("1")}, ".8414709848078965066525023216302989996226"},
      {"COS", {N("0")}, "1"},
      {"TAN", {N("0")}, "0"},
      {"ATAN", {N("1")}, ".7853981633974483096156608458198757210493"},
      {"TANH", {N("1")}, ".7615941559557648881194582826047935904128"},
      {"ASIN", {N("1.5")}, "ORA-01428: argument '1.5' is out of range"},
      {"ATAN2", {N("0"), N("0")}, "ORA-01428: argument '0' is out of range"},
      {"ATAN2", {N("1"), N("0")}, "1.5707963267948966192313216916397514421"},
  });
}

TEST(ConversionFunctions, MatchOracle) {
  check({
      {"TO_CHAR", {N("1.5"), S("99990.99")}, "'     1.50'"},
      {"TO_CHAR", {N("-0.25")}, "'-.25'"},
      {"TO_CHAR", {S("1666"), S("RN")}, "'        MDCLXVI'"},
      {"TO_CHAR", {S("abc")}, "'abc'"},
      {"TO_CHAR", {S("abc"), S("999")}, "ORA-01722: invalid number"},
      {"TO_CHAR", {N("1"), S("RC")}, "ORA-01481: invalid number format model"},
      {"TO_CHAR", {N("1234.5"), S("9G999D99"), S("NLS_NUMERIC_CHARACTERS = ',.'")}, "' 1.234,50'"},
      {"TO_CHAR", {D(2024, 8, 7)}, "'07-AUG-24'"},
      {"TO_CHAR", {D(2024, 8, 7, 13), S("HH24 \"h\" Day")}, "'13 h Wednesday'"},
      {"TO_CHAR", {N("1"), NUL}, "NULL"},
      {"TO_NUMBER", {S("2E2")}, "200"},
      {"TO_NUMBER", {NUL}, "NULL"},
      {"TO_NUMBER", {S("abc")}, "ORA-01722: invalid number"},
      {"TO_NUMBER", {S("$1,234.50"), S("$9,999.99")}, "1234.5"},
      {"TO_DATE", {S("07-06-2012"), S("dd-MM-yyyy")}, "2012-06-07 00:00:00"},
      {"TO_DATE", {S("07-JUN-12")}, "2012-06-07 00:00:00"},
      {"TO_DATE", {S("31-02-2012"), S("dd-MM-yyyy")}, "ORA-01839: date not valid for month specified"},
      {"TO_DATE", {S("2012-06-07"), S("YYYY-MM-DD HH24:MI")}, "2012-06-07 00:00:00"},
  });
  // A number read with a year-only model takes the current month, day 1.
  std::string text = call("TO_DATE", {N("2012"), S("YYYY")});
  EXPECT_EQ(text.substr(0, 5), "2012-");
  EXPECT_EQ(text.substr(7), "-01 00:00:00");
}

TEST(DateFunctions, MatchOracle) {
  check({
      {"ADD_MONTHS", {D(2024, 1, 31), N("1")}, "2024-02-29 00:00:00"},
      {"ADD_MONTHS", {S("31-JAN-24"), N("-1")}, "2023-12-31 00:00:00"},
      {"MONTHS_BETWEEN", {D(1995, 2, 2), D(1995, 1, 1)}, "1.03225806451612903225806451612903225806"},
      {"LAST_DAY", {D(2023, 2, 10, 8)}, "2023-02-28 08:00:00"},
      {"NEXT_DAY", {D(2000, 1, 1), S("monday")}, "2000-01-03 00:00:00"},
      {"NEXT_DAY", {D(2000, 1, 1), S("funday")}, "ORA-01846: not a valid day of the week"},
      {"TRUNC", {D(2024, 8, 17, 14, 35), S("MM")}, "2024-08-01 00:00:00"},
      {"TRUNC", {D(2024, 8, 17, 14, 35)}, "2024-08-17 00:00:00"},
      {"ROUND", {D(2024, 8, 17, 14, 35)}, "2024-08-18 00:00:00"},
      {"ROUND", {D(2024, 8, 17), S("YEAR")}, "2025-01-01 00:00:00"},
      {"TRUNC", {D(2024, 8, 17), S("nonsense")}, "ORA-01821: date format not recognized"},
      {"ADD_MONTHS", {NUL, N("1")}, "NULL"},
      {"EXTRACT", {S("year"), D(2024, 8, 17, 14, 35)}, "2024"},
      {"EXTRACT", {S("DAY"), S("17-AUG-24")}, "17"},
      {"EXTRACT", {S("HOUR"), D(2024, 8, 17, 14, 35)}, "ORA-30076: invalid extract field for extract source"},
  });
  EXPECT_EQ(call("SYSDATE", {}).size(), 19u);
  EXPECT_EQ(call("SYSTIMESTAMP", {}), "TIMESTAMP");
  types::Timestamp ts(D(2024, 1, 2, 3, 4, 5).asDate(), 250000000);
  EXPECT_EQ(call("EXTRACT", {S("SECOND"), Value::timestamp(ts)}), "5.25");
  EXPECT_EQ(call("EXTRACT", {S("MINUTE"), Value::timestamp(ts)}), "4");
  check({
      {"NUMTODSINTERVAL", {N("36"), S("hour")}, "+000000001 12:00:00.000000000"},
      {"NUMTODSINTERVAL", {N("1"), S("fortnight")}, "ORA-01760: illegal argument for function"},
      {"TO_DSINTERVAL", {S("-2 03:04:05.5")}, "-000000002 03:04:05.500000000"},
      {"TO_DSINTERVAL", {S("2 days")}, "ORA-01867: the interval is invalid"},
      {"EXTRACT", {S("SECOND"), Value()}, "NULL"},
  });
  types::IntervalDS i;
  ASSERT_EQ(types::IntervalDS::parse("-2 03:04:05.5", i), 0);
  EXPECT_EQ(call("EXTRACT", {S("DAY"), Value::interval(i)}), "-2");
  EXPECT_EQ(call("EXTRACT", {S("SECOND"), Value::interval(i)}), "-5.5");
  EXPECT_EQ(call("TO_CHAR", {Value::interval(i)}), "'-000000002 03:04:05.500000000'");
}

TEST(ChoiceFunctions, MatchOracle) {
  check({
      {"NVL", {NUL, N("5")}, "5"},
      {"NVL", {S("a"), N("5")}, "'a'"},
      {"NVL", {S(""), S("empty")}, "'empty'"},
      {"NVL2", {N("1"), S("set"), S("unset")}, "'set'"},
      {"NVL2", {NUL, S("set"), S("unset")}, "'unset'"},
      {"COALESCE", {NUL, NUL, N("3"), N("4")}, "3"},
      {"COALESCE", {NUL}, "NULL"},
      {"NULLIF", {N("1"), N("1")}, "NULL"},
      {"NULLIF", {N("1"), N("2")}, "1"},
      {"DECODE", {N("2"), N("1"), S("one"), N("2"), S("two"), S("many")}, "'two'"},
      {"DECODE", {N("9"), N("1"), S("one"), S("many")}, "'many'"},
      {"DECODE", {N("9"), N("1"), S("one")}, "NULL"},
      {"DECODE", {NUL, NUL, S("null matched"), S("no")}, "'null matched'"},
      {"DECODE", {S("1"), N("1"), S("as number")}, "'as number'"},
      {"DECODE", {N("1"), S("01"), S("as text"), S("no")}, "'no'"},
      {"DECODE", {N("2"), N("1"), N("10"), N("2"), S("20")}, "20"},
      {"DECODE", {N("2"), N("1"), N("10"), N("2"), S("x")}, "ORA-01722: invalid number"},
      {"DECODE", {N("2"), N("1"), NUL, N("2"), N("20")}, "'20'"},
      {"GREATEST", {N("1"), S("10"), N("9")}, "10"},
      {"GREATEST", {S("1"), N("10"), S("9")}, "'9'"},
      {"LEAST", {N("3"), N("1"), N("2")}, "1"},
      {"LEAST", {N("3"), NUL}, "NULL"},
      {"GREATEST", {N("1"), S("x")}, "ORA-01722: invalid number"},
  });
}

TEST(Registry, ResolvesByNameAndArgumentCount) {
  const Builtin* b = nullptr;
  EXPECT_EQ(lookupBuiltin("substr", 2, b), Lookup::Found);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->name, "SUBSTR");
  EXPECT_EQ(lookupBuiltin("SUBSTR", 4, b), Lookup::WrongArgumentCount);
  EXPECT_EQ(lookupBuiltin("NO_SUCH", 1, b), Lookup::Unknown);
  EXPECT_EQ(lookupBuiltin("decode", 40, b), Lookup::Found);
  for (const Builtin& each : allBuiltins()) {
    const Builtin* found = nullptr;
    ASSERT_EQ(lookupBuiltin(each.name, each.minArgs, found), Lookup::Found) << each.name;
    EXPECT_EQ(found->name, each.name);
  }
  EXPECT_EQ(call("NO_SUCH", {N("1")}), "ORA-00904: \"NO_SUCH\": invalid identifier");
  EXPECT_EQ(call("UPPER", {}), "ORA-00909: invalid number of arguments");
}

}  // namespace
}  // namespace engine::functions
