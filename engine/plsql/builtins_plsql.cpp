// Built-ins that belong to PL/SQL itself: DBMS_OUTPUT, DBMS_UTILITY,
// RAISE_APPLICATION_ERROR, SQLCODE and SQLERRM.

#include <chrono>

#include "engine/plsql/builtins.h"
#include "engine/plsql/collection.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/debugger/native.h"
#include "engine/plsql/interp.h"

namespace engine::plsql {
namespace {

using R = BuiltinInfo::Result;

bool textArg(Interp& in, const Value& v, std::string& out) { return valueToText(in, v, out); }

// ---- DBMS_OUTPUT
bool outputEnable(Interp& in, Value* args, size_t n, Value&) {
  OutputBuffer& o = in.session.output;
  o.enabled = true;
  if (n > 0 && args[0].isNumber()) {
    o.limit = args[0].tag() == Tag::Int && args[0].asInt() > 0 ? static_cast<size_t>(args[0].asInt()) : 0;
    if (o.limit != 0 && o.limit < 2000) o.limit = 2000;
  } else if (n > 0 && args[0].isNull()) {
    o.limit = 0;
  }
  return true;
}

bool outputDisable(Interp& in, Value*, size_t, Value&) {
  OutputBuffer& o = in.session.output;
  o.enabled = false;
  o.lines.clear();
  o.partial.clear();
  o.used = 0;
  return true;
}

bool appendOutput(Interp& in, const std::string& text) {
  OutputBuffer& o = in.session.output;
  if (!o.enabled) return true;
  if (o.limit != 0 && o.used + text.size() > o.limit) {
    return in.raiseText(20000, "ORA-20000: ORU-10027: buffer overflow, limit of " + std::to_string(o.limit) + " bytes");
  }
  if (o.partial.size() + text.size() > 32767)
    return in.raiseText(20000, "ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes per line");
  o.used += text.size();
  o.partial += text;
  return true;
}

bool outputPut(Interp& in, Value* args, size_t, Value&) {
  if (!in.session.output.enabled) return true;
  std::string text;
  return textArg(in, args[0], text) && appendOutput(in, text);
}

bool outputNewLine(Interp& in, Value*, size_t, Value&) {
  OutputBuffer& o = in.session.output;
  if (!o.enabled) return true;
  o.lines.push_back(std::move(o.partial));
  o.partial.clear();
  return true;
}

bool outputPutLine(Interp& in, Value* args, size_t n, Value& out) {
  if (!in.session.output.enabled) return true;
  std::string text;
  if (!textArg(in, args[0], text) || !appendOutput(in, text)) return false;
  return outputNewLine(in, args, n, out);
}

bool outputGetLine(Interp& in, Value* args, size_t, Value&) {
  OutputBuffer& o = in.session.output;
  if (o.lines.empty()) {
    args[0].setNull();
    args[1].setInt(1);
    return true;
  }
  o.used -= std::min(o.used, o.lines.front().size());
  args[0] = Value::text(std::move(o.lines.front()));
  o.lines.pop_front();
  args[1].setInt(0);
  return true;
}

bool outputGetLines(Interp& in, Value* args, size_t, Value&) {
  OutputBuffer& o = in.session.output;
  int64_t wanted = args[1].tag() == Tag::Int ? args[1].asInt() : 0;
  auto* c = new CollObject;
  c->kind = CollectionKind::AssocInt;
  Value lines = Value::adopt(c);
  int64_t got = 0;
  while (got < wanted && !o.lines.empty()) {
    o.used -= std::min(o.used, o.lines.front().size());
    c->ints.insert(++got) = Value::text(std::move(o.lines.front()));
    o.lines.pop_front();
  }
  args[0] = std::move(lines);
  args[1].setInt(got);
  return true;
}

// ---- DBMS_UTILITY
bool utilityGetTime(Interp&, Value*, size_t, Value& out) {
  using namespace std::chrono;
  auto cs = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() / 10;
  out = Value::integer(static_cast<int32_t>(cs % 2147483648LL));
  return true;
}

bool utilityErrorBacktrace(Interp& in, Value*, size_t, Value& out) {
  out = in.handlingTrace != nullptr ? Value::text(in.formatBacktrace(*in.handlingTrace)) : Value();
  return true;
}

bool utilityErrorStack(Interp& in, Value*, size_t, Value& out) {
  if (in.handling == nullptr) return out.setNull(), true;
  std::string text = in.handling->message + "\n";
  for (const std::string& kept : in.handling->keptErrors) text += kept + "\n";
  out = Value::text(std::move(text));
  return true;
}

bool utilityCallStack(Interp& in, Value*, size_t, Value& out) {
  out = Value::text(in.callStack());
  return true;
}

// ---- errors
bool raiseApplicationError(Interp& in, Value* args, size_t n, Value&) {
  Value code;
  if (!valueToNumber(in, args[0], code)) return false;
  int64_t c = code.tag() == Tag::Int ? code.asInt() : 0;
  if (c > -20000 || c < -20999) {
    return in.raiseText(21000, "ORA-21000: error number argument to raise_application_error of " +
                                   (code.isNull() ? std::string("") : std::to_string(c)) + " is out of range");
  }
  std::string message;
  if (!valueToText(in, args[1], message)) return false;
  if (message.size() > 2048) message.resize(2048);
  bool keep = n > 2 && args[2].tag() == Tag::Bool && args[2].asBool();
  std::vector<std::string> kept;
  if (keep && in.handling != nullptr) {
    kept.push_back(in.handling->message);
    kept.insert(kept.end(), in.handling->keptErrors.begin(), in.handling->keptErrors.end());
  }
  in.raiseText(static_cast<int>(-c), oraPrefix(static_cast<int>(-c)) + ": " + message);
  in.error.keptErrors = std::move(kept);
  return false;
}

bool sqlcode(Interp& in, Value*, size_t, Value& out) {
  out = Value::integer(in.handling != nullptr ? in.handling->sqlcode() : 0);
  return true;
}

bool sqlerrm(Interp& in, Value* args, size_t n, Value& out) {
  if (n == 0) {
    if (in.handling == nullptr) return out = Value::text("ORA-0000: normal, successful completion"), true;
    if (in.handling->identity != nullptr && in.handling->code == ora::kUserDefined)
      return out = Value::text("User-Defined Exception"), true;
    out = Value::text(in.handling->message);
    return true;
  }
  Value code;
  if (!valueToNumber(in, args[0], code)) return false;
  int64_t c = code.tag() == Tag::Int ? code.asInt() : 0;
  if (c == 0) return out = Value::text("ORA-0000: normal, successful completion"), true;
  if (c == 100) return out = Value::text(oracleMessage(ora::kNoDataFound)), true;
  if (c > 0) return out = Value::text("-" + std::to_string(c) + ": non-ORACLE exception "), true;
  out = Value::text(oracleMessage(static_cast<int>(-c)));
  return true;
}

}  // namespace

const std::vector<BuiltinInfo>& plsqlBuiltins() {
  static const std::vector<BuiltinInfo> table = {
      {"DBMS_OUTPUT", "ENABLE", outputEnable, 0, 1, true, R::None},
      {"DBMS_OUTPUT", "DISABLE", outputDisable, 0, 0, true, R::None},
      {"DBMS_OUTPUT", "PUT", outputPut, 1, 1, true, R::None},
      {"DBMS_OUTPUT", "PUT_LINE", outputPutLine, 1, 1, true, R::None},
      {"DBMS_OUTPUT", "NEW_LINE", outputNewLine, 0, 0, true, R::None},
      {"DBMS_OUTPUT", "GET_LINE", outputGetLine, 2, 2, true, R::None, 0b11},
      {"DBMS_OUTPUT", "GET_LINES", outputGetLines, 2, 2, true, R::None, 0b11, false, 0b10},
      {"DBMS_UTILITY", "GET_TIME", utilityGetTime, 0, 0, false, R::Integer, 0, true},
      {"DBMS_UTILITY", "FORMAT_ERROR_BACKTRACE", utilityErrorBacktrace, 0, 0, false, R::Text, 0, true},
      {"DBMS_UTILITY", "FORMAT_ERROR_STACK", utilityErrorStack, 0, 0, false, R::Text, 0, true},
      {"DBMS_UTILITY", "FORMAT_CALL_STACK", utilityCallStack, 0, 0, false, R::Text, 0, true},
      {"", "RAISE_APPLICATION_ERROR", raiseApplicationError, 2, 3, true, R::None},
      {"", "SQLCODE", sqlcode, 0, 0, false, R::Integer, 0, true},
      {"", "SQLERRM", sqlerrm, 0, 1, false, R::Text, 0, true},
  };
  return table;
}

TypeRef builtinPackageType(std::string_view package, std::string_view name) {
  if (package != "DBMS_OUTPUT") return nullptr;
  // GET_LINES fills either: an associative array, or a varray of lines.
  auto linesType = [](const char* typeName, CollectionKind kind, int32_t limit) {
    auto t = std::make_shared<Type>();
    t->base = BaseType::Collection;
    t->name = typeName;
    t->collection = kind;
    t->element = withLength(varcharType(), 32767);
    t->limit = limit;
    return TypeRef(t);
  };
  static const TypeRef chararr = linesType("SYS.DBMS_OUTPUT.CHARARR", CollectionKind::AssocInt, -1);
  static const TypeRef linesArray = linesType("SYS.DBMSOUTPUT_LINESARRAY", CollectionKind::Varray, 2147483647);
  if (name == "CHARARR") return chararr;
  if (name == "DBMSOUTPUT_LINESARRAY") return linesArray;
  return nullptr;
}

bool isBuiltinPackage(std::string_view name) {
  return name == "DBMS_OUTPUT" || name == "DBMS_UTILITY" || name == "STANDARD";
}

const BuiltinInfo* findBuiltin(std::string_view package, std::string_view name, int argumentCount) {
  if (package == "STANDARD") package = "";
  if (package == debugger::kNativePackage) {
    for (const BuiltinInfo& b : debugger::nativeBuiltins())
      if (b.name == name) return &b;
    return nullptr;
  }
  for (const BuiltinInfo& b : plsqlBuiltins())
    if (b.package == package && b.name == name) return &b;
  if (!package.empty()) return nullptr;
  for (const BuiltinInfo& b : scalarBuiltins())
    if (b.name == name && argumentCount >= b.minArgs && argumentCount <= b.maxArgs) return &b;
  return nullptr;
}

TypeRef sharedResultType(std::string_view name, const TypeRef& first) {
  static const char* const kText[] = {"CHR", "CONCAT", "INITCAP", "LOWER", "LPAD", "LTRIM", "REPLACE",
                                      "REVERSE", "RPAD", "RTRIM", "SUBSTR", "TO_CHAR", "TRANSLATE",
                                      "TRIM", "UPPER", "REGEXP_REPLACE", "REGEXP_SUBSTR"};
  static const char* const kDate[] = {"SYSDATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "TO_DATE", "CURRENT_DATE"};
  static const char* const kTimestamp[] = {"SYSTIMESTAMP", "TO_TIMESTAMP", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP"};
  static const char* const kFirst[] = {"NVL", "NVL2", "COALESCE", "GREATEST", "LEAST", "NULLIF"};
  for (const char* n : kText)
    if (name == n) return varcharType();
  for (const char* n : kDate)
    if (name == n) return dateType();
  for (const char* n : kTimestamp)
    if (name == n) return standardType("TIMESTAMP");
  if (name == "REGEXP_LIKE") return booleanType();
  bool firstDecides = (name == "ROUND" || name == "TRUNC") && first && first->base == BaseType::Date;
  for (const char* n : kFirst)
    if (name == n) firstDecides = true;
  if (firstDecides && first) return first->base == BaseType::PlsInteger ? numberType() : first;
  return numberType();
}

}  // namespace engine::plsql
