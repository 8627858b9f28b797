#include "engine/sql/sql_functions.h"

#include <charconv>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/functions/text.h"
#include "engine/sql/values.h"
#include "engine/types/error.h"

namespace engine::sql {

using types::Number;

namespace {

FunctionHost* hostOf(sqlite3_context* context) {
  return static_cast<FunctionHost*>(sqlite3_user_data(context));
}

std::optional<std::string> textOf(sqlite3_context* context, sqlite3_value* value) {
  return displayText(value, hostOf(context)->dateFormat());
}

bool anyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
  return false;
}

bool numberArg(sqlite3_context* context, sqlite3_value* value, Number& out) {
  types::ErrorCode code = readNumber(value, out);
  if (code != 0) {
    resultError(context, code);
    return false;
  }
  return true;
}

void numberResult(sqlite3_context* context, types::ErrorCode code, const Number& value) {
  if (code != 0) resultError(context, code);
  else resultNumber(context, value);
}

// ----- conversions and literals

void oraNum(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  Number number;
  if (numberArg(context, argv[0], number)) resultNumber(context, number);
}

void oraDateIso(sqlite3_context* context, int, sqlite3_value** argv) {
  auto text = textOf(context, argv[0]);
  if (!text) return sqlite3_result_null(context);
  DateTime d;
  if (parseDate(*text, "YYYY-MM-DD HH24:MI:SS", d) != 0) return sqlite3_result_null(context);
  resultDate(context, d);
}

void oraDateLiteral(sqlite3_context* context, int, sqlite3_value** argv) {
  auto text = textOf(context, argv[0]);
  DateTime d;
  if (!text || parseDate(*text, "YYYY-MM-DD", d) != 0) return resultError(context, "ORA-01861: literal does not match format string");
  resultDate(context, d);
}

void oraTimestampLiteral(sqlite3_context* context, int, sqlite3_value** argv) {
  auto text = textOf(context, argv[0]);
  DateTime d;
  if (!text || parseDate(*text, text->size() > 19 ? "YYYY-MM-DD HH24:MI:SS.FF" : "YYYY-MM-DD HH24:MI:SS", d) != 0)
    return resultError(context, "ORA-01861: literal does not match format string");
  resultDate(context, d, true);
}

void oraSysdate(sqlite3_context* context, int, sqlite3_value**) { resultDate(context, now()); }
void oraSystimestamp(sqlite3_context* context, int, sqlite3_value**) { resultDate(context, now(), true); }

// ----- arithmetic

void arithmetic(sqlite3_context* context, sqlite3_value** argv, char op) {
  if (anyNull(2, argv)) return sqlite3_result_null(context);
  ValueKind a = kindOf(argv[0]), b = kindOf(argv[1]);
  bool aDate = a == ValueKind::Date || a == ValueKind::Timestamp;
  bool bDate = b == ValueKind::Date || b == ValueKind::Timestamp;
  if (aDate || bDate) {
    DateTime left, right;
    if (aDate && bDate && op == '-') {
      readDate(argv[0], left);
      readDate(argv[1], right);
      return resultNumber(context, daysBetween(left, right));
    }
    Number days;
    DateTime moved;
    if (aDate && (op == '+' || op == '-')) {
      readDate(argv[0], left);
      if (!numberArg(context, argv[1], days)) return;
      types::ErrorCode code = addDays(left, op == '-' ? days.negated() : days, moved);
      return code != 0 ? resultError(context, code) : resultDate(context, moved);
    }
    if (bDate && op == '+') {
      readDate(argv[1], right);
      if (!numberArg(context, argv[0], days)) return;
      types::ErrorCode code = addDays(right, days, moved);
      return code != 0 ? resultError(context, code) : resultDate(context, moved);
    }
    return resultError(context, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE");
  }
  Number x, y, out;
  if (!numberArg(context, argv[0], x) || !numberArg(context, argv[1], y)) return;
  types::ErrorCode code = op == '+' ? Number::add(x, y, out)
                          : op == '-' ? Number::subtract(x, y, out)
                          : op == '*' ? Number::multiply(x, y, out)
                                      : Number::divide(x, y, out);
  numberResult(context, code, out);
}

void oraAdd(sqlite3_context* c, int, sqlite3_value** v) { arithmetic(c, v, '+'); }
void oraSub(sqlite3_context* c, int, sqlite3_value** v) { arithmetic(c, v, '-'); }
void oraMul(sqlite3_context* c, int, sqlite3_value** v) { arithmetic(c, v, '*'); }
void oraDiv(sqlite3_context* c, int, sqlite3_value** v) { arithmetic(c, v, '/'); }

void oraNeg(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  Number x;
  if (numberArg(context, argv[0], x)) resultNumber(context, x.negated());
}

void oraConcat(sqlite3_context* context, int argc, sqlite3_value** argv) {
  std::string out;
  for (int i = 0; i < argc; ++i) {
    auto text = textOf(context, argv[i]);
    if (text) out += *text;
  }
  resultText(context, out);
}

// ----- aggregates

struct SumState {
  Number total;
  int64_t count = 0;
  types::ErrorCode error = 0;
};

void sumStep(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* state = static_cast<SumState*>(sqlite3_aggregate_context(context, sizeof(SumState)));
  if (!state || sqlite3_value_type(argv[0]) == SQLITE_NULL || state->error) return;
  if (state->count == 0) new (state) SumState();
  Number value;
  state->error = readNumber(argv[0], value);
  if (state->error) return;
  Number total;
  state->error = Number::add(state->total, value, total);
  state->total = total;
  ++state->count;
}

void sumFinal(sqlite3_context* context) {
  auto* state = static_cast<SumState*>(sqlite3_aggregate_context(context, 0));
  if (state && state->error) return resultError(context, state->error);
  if (!state || state->count == 0) return sqlite3_result_null(context);
  resultNumber(context, state->total);
}

void avgFinal(sqlite3_context* context) {
  auto* state = static_cast<SumState*>(sqlite3_aggregate_context(context, 0));
  if (state && state->error) return resultError(context, state->error);
  if (!state || state->count == 0) return sqlite3_result_null(context);
  Number out;
  numberResult(context, Number::divide(state->total, Number::fromInt(state->count), out), out);
}

// ----- storing into a column

struct StoreSpec {
  char kind = '?';
  int length = 0;
  std::optional<int> precision, scale;
  bool charSemantics = false, notNull = false, updating = false;
  std::string column;
};

// Runs once per stored value when SQLite drops the auxiliary data between
// executions (a single-row INSERT), so it does not allocate.
StoreSpec parseSpec(std::string_view text) {
  StoreSpec spec;
  std::string_view parts[7];
  size_t start = 0;
  for (std::string_view& part : parts) {
    size_t bar = std::min(text.find('|', start), text.size());
    part = text.substr(start, bar - start);
    start = std::min(bar + 1, text.size());
  }
  auto number = [](std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
  };
  spec.column = std::string(text.substr(start));
  spec.kind = parts[0].empty() ? '?' : parts[0][0];
  spec.length = number(parts[1]);
  if (parts[2] != "*") spec.precision = number(parts[2]);
  if (parts[3] != "*") spec.scale = number(parts[3]);
  spec.charSemantics = parts[4] == "C";
  spec.notNull = parts[5] == "1";
  spec.updating = parts[6] == "1";
  return spec;
}


void oraStore(sqlite3_context* context, int, sqlite3_value** argv) {
  auto* spec = static_cast<StoreSpec*>(sqlite3_get_auxdata(context, 1));
  if (!spec) {
    std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                          static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    sqlite3_set_auxdata(context, 1, new StoreSpec(parseSpec(text)),
                        [](void* p) { delete static_cast<StoreSpec*>(p); });
    spec = static_cast<StoreSpec*>(sqlite3_get_auxdata(context, 1));
    if (!spec) return sqlite3_result_error_nomem(context);
  }
  sqlite3_value* value = argv[0];
  bool isNull = sqlite3_value_type(value) == SQLITE_NULL ||
                (sqlite3_value_type(value) == SQLITE_TEXT && sqlite3_value_bytes(value) == 0);
  if (isNull) {
    if (spec->notNull)
      return resultError(context, spec->updating ? "ORA-01407: cannot update (" + spec->column + ") to NULL"
                                                 : "ORA-01400: cannot insert NULL into (" + spec->column + ")");
    return sqlite3_result_null(context);
  }
  switch (spec->kind) {
    case 'N': {
      Number number;
      if (!numberArg(context, value, number)) return;
      if (spec->precision || spec->scale) {
        Number fitted;
        types::ErrorCode code = Number::fitPrecision(number, spec->precision.value_or(38),
                                                     spec->scale.value_or(0), fitted);
        if (code != 0) return resultError(context, code);
        number = fitted;
      }
      return resultNumber(context, number);
    }
    case 'S':
    case 'C': {
      std::string text = *textOf(context, value);
      if (spec->kind == 'C') {
        while (!text.empty() && text.back() == ' ' && static_cast<int>(text.size()) > spec->length) text.pop_back();
      }
      size_t actual = spec->charSemantics ? functions::text::charCount(text) : text.size();
      if (spec->length > 0 && actual > static_cast<size_t>(spec->length))
        return resultError(context, "ORA-12899: value too large for column " + spec->column +
                                        " (actual: " + std::to_string(actual) +
                                        ", maximum: " + std::to_string(spec->length) + ")");
      if (spec->kind == 'C' && actual < static_cast<size_t>(spec->length))
        text.append(static_cast<size_t>(spec->length) - actual, ' ');
      return resultText(context, text);
    }
    case 'D':
    case 'T': {
      DateTime d;
      if (!readDate(value, d)) {
        if (kindOf(value) != ValueKind::Text)
          return resultError(context, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
        types::ErrorCode code = parseDate(*textOf(context, value), hostOf(context)->dateFormat(), d);
        if (code != 0) return resultError(context, code);
      }
      if (spec->kind == 'D') d.nanosecond = 0;
      return resultDate(context, d, spec->kind == 'T');
    }
    default:
      sqlite3_result_value(context, value);
  }
}

// ----- ROWNUM: rows numbered per execution; the argument is the execution's serial

struct RownumCounter {
  sqlite3_int64 execution = 0;
  int64_t count = 0;
};

void oraRownum(sqlite3_context* context, int, sqlite3_value** argv) {
  sqlite3_int64 execution = sqlite3_value_int64(argv[0]);
  auto* counter = static_cast<RownumCounter*>(sqlite3_get_auxdata(context, 0));
  if (!counter || counter->execution != execution) {
    sqlite3_set_auxdata(context, 0, new RownumCounter{execution, 0},
                        [](void* p) { delete static_cast<RownumCounter*>(p); });
    counter = static_cast<RownumCounter*>(sqlite3_get_auxdata(context, 0));
    if (!counter) return sqlite3_result_error_nomem(context);
  }
  resultNumber(context, Number::fromInt(++counter->count));
}

// ----- sequences and PL/SQL

void sequenceValue(sqlite3_context* context, sqlite3_value** argv, bool next) {
  std::string name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  Number value;
  std::string error;
  FunctionHost* host = hostOf(context);
  bool ok = next ? host->nextValue(name, value, error) : host->currentValue(name, value, error);
  if (!ok) return resultError(context, error);
  resultNumber(context, value);
}

void oraNextval(sqlite3_context* c, int, sqlite3_value** v) { sequenceValue(c, v, true); }
void oraCurrval(sqlite3_context* c, int, sqlite3_value** v) { sequenceValue(c, v, false); }

void oraCall(sqlite3_context* context, int argc, sqlite3_value** argv) {
  std::string_view name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
  hostOf(context)->callProcedural(name, context, argc - 1, argv + 1);
}

}  // namespace

bool registerSqlFunctions(sqlite3* db, FunctionHost* host) {
  // The shared built-ins first: the SQL layer's own ora_concat (n-ary ||) replaces theirs.
  if (!registerSharedFunctions(db, host)) return false;
  struct Scalar {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
  } scalars[] = {
      {"ora_num", 1, oraNum, true},           {"ora_date_iso", 1, oraDateIso, true},
      {"ora_date_literal", 1, oraDateLiteral, true},
      {"ora_timestamp_literal", 1, oraTimestampLiteral, true},
      {"ora_sysdate", 0, oraSysdate, false},  {"ora_systimestamp", 0, oraSystimestamp, false},
      {"ora_add", 2, oraAdd, true},           {"ora_sub", 2, oraSub, true},
      {"ora_mul", 2, oraMul, true},           {"ora_div", 2, oraDiv, true},
      {"ora_neg", 1, oraNeg, true},           {"ora_concat", -1, oraConcat, true},
      {"ora_store", 2, oraStore, true},       {"ora_nextval", 1, oraNextval, false},
      {"ora_currval", 1, oraCurrval, false},  {"ora_call", -1, oraCall, false},
      {"ora_rownum", 1, oraRownum, false},
  };
  for (const Scalar& s : scalars) {
    int flags = SQLITE_UTF8 | (s.deterministic ? SQLITE_DETERMINISTIC : 0);
    if (sqlite3_create_function_v2(db, s.name, s.args, flags, host, s.fn, nullptr, nullptr, nullptr) != SQLITE_OK)
      return false;
  }
  sqlite3_create_function_v2(db, "ora_sum", 1, SQLITE_UTF8, host, nullptr, sumStep, sumFinal, nullptr);
  sqlite3_create_function_v2(db, "ora_avg", 1, SQLITE_UTF8, host, nullptr, sumStep, avgFinal, nullptr);
  return true;
}

}  // namespace engine::sql
