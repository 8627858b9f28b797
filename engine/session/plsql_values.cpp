#include "engine/session/plsql_values.h"

#include "engine/plsql/bridge.h"
#include "engine/plsql/convert.h"
#include "engine/plsql/error.h"
#include "engine/sql/values.h"

namespace engine::session {

using plsql::Tag;
using plsql::Value;

using sql::dateTimeOf;
using sql::partsOf;

types::Value sharedFromSql(sqlite3_value* value) {
  switch (sql::kindOf(value)) {
    case sql::ValueKind::Null: return types::Value();
    case sql::ValueKind::Number: {
      types::Number n;
      if (sql::readNumber(value, n) != 0) return types::Value();
      return types::Value::number(n);
    }
    case sql::ValueKind::Text:
      return types::Value::varchar(std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                               static_cast<size_t>(sqlite3_value_bytes(value))));
    case sql::ValueKind::Date:
    case sql::ValueKind::Timestamp: {
      sql::DateTime dt;
      if (!sql::readDate(value, dt)) return types::Value();
      if (sql::kindOf(value) == sql::ValueKind::Date) {
        types::Date d;
        if (types::Date::fromParts(partsOf(dt), d) != 0) return types::Value();
        return types::Value::date(d);
      }
      types::Timestamp t;
      if (types::Timestamp::fromParts(partsOf(dt), t) != 0) return types::Value();
      return types::Value::timestamp(t);
    }
    case sql::ValueKind::Other: break;
  }
  return types::Value();
}

Value fromSqlValue(sqlite3_value* value) { return plsql::fromShared(sharedFromSql(value)); }

bool bindValue(sqlite3_stmt* statement, int index, const types::Value& value, Error& error) {
  std::string bytes;
  switch (value.kind()) {
    case types::ValueKind::Null: sqlite3_bind_null(statement, index); return true;
    case types::ValueKind::Number: bytes = sql::encodeNumber(value.asNumber()); break;
    case types::ValueKind::Varchar:
    case types::ValueKind::Char:
    case types::ValueKind::Clob: {
      const std::string& text = value.asText();
      if (text.empty()) sqlite3_bind_null(statement, index);
      else sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      return true;
    }
    case types::ValueKind::Date: bytes = sql::encodeDate(dateTimeOf(value.asDate().parts())); break;
    case types::ValueKind::Timestamp: bytes = sql::encodeDate(dateTimeOf(value.asTimestamp().parts()), true); break;
    default:
      error = {902, "ORA-00902: invalid datatype"};
      return false;
  }
  sqlite3_bind_blob(statement, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  return true;
}

void toSqlResult(sqlite3_context* context, const Value& value) {
  switch (value.tag()) {
    case Tag::Null: sqlite3_result_null(context); return;
    case Tag::Int: sql::resultNumber(context, types::Number::fromInt(value.asInt())); return;
    case Tag::Dec: sql::resultNumber(context, value.asNumber()); return;
    case Tag::Str: sql::resultText(context, value.asStr()); return;
    case Tag::Date: {
      const types::Value& v = value.asDate();
      if (v.kind() == types::ValueKind::Timestamp)
        sql::resultDate(context, dateTimeOf(v.asTimestamp().parts()), true);
      else
        sql::resultDate(context, dateTimeOf(v.asDate().parts()));
      return;
    }
    case Tag::Bool:
    case Tag::Rec:
    case Tag::Coll: break;
  }
  sql::resultError(context, std::string("ORA-00902: invalid datatype"));
}

Value fromBind(const Bind& bind) {
  if (bind.isNull) return Value();
  if (bind.type == BindType::Integer) return Value::integer(bind.integer);
  return Value::text(bind.text);
}

bool toBind(plsql::Interp& in, const Value& value, Bind& bind) {
  bind.isNull = value.isNull();
  bind.integer = 0;
  bind.text.clear();
  if (bind.isNull) return true;
  if (bind.type == BindType::Integer) {
    Value number;
    if (!plsql::valueToNumber(in, value, number)) return false;
    if (number.tag() == Tag::Int) {
      bind.integer = number.asInt();
      return true;
    }
    // A fraction is rounded as a client's integer buffer receives it.
    types::Number rounded;
    int64_t whole = 0;
    if (types::Number::round(number.asNumber(), 0, rounded) != 0 || !rounded.toInt64Exact(whole))
      return in.raise(plsql::ora::kNumericOverflow);
    bind.integer = whole;
    return true;
  }
  return plsql::valueToText(in, value, bind.text);
}

}  // namespace engine::session
