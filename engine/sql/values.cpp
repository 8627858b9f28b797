#include "engine/sql/values.h"

#include <cctype>
#include <ctime>
#include <unordered_map>

#include "engine/types/date_format.h"
#include "engine/types/value_convert.h"

namespace engine::sql {

using types::ErrorCode;
using types::Number;

std::string encodeNumber(const Number& number) {
  std::string out(1, kNumberTag);
  out += number.encodeKey();
  return out;
}

std::string encodeDate(const DateTime& d, bool timestamp) {
  std::string out(1, timestamp ? kTimestampTag : kDateTag);
  unsigned year = static_cast<unsigned>(d.year + 5000);
  out += static_cast<char>(year >> 8);
  out += static_cast<char>(year & 0xff);
  out += static_cast<char>(d.month);
  out += static_cast<char>(d.day);
  out += static_cast<char>(d.hour);
  out += static_cast<char>(d.minute);
  out += static_cast<char>(d.second);
  if (timestamp) {
    unsigned ns = static_cast<unsigned>(d.nanosecond);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((ns >> shift) & 0xff);
  }
  return out;
}

bool decodeDate(const unsigned char* b, int size, DateTime& d) {
  if (size < 8 || (b[0] != kDateTag && b[0] != kTimestampTag)) return false;
  d.year = ((b[1] << 8) | b[2]) - 5000;
  d.month = b[3];
  d.day = b[4];
  d.hour = b[5];
  d.minute = b[6];
  d.second = b[7];
  d.nanosecond = 0;
  if (size >= 12) d.nanosecond = static_cast<int>((unsigned(b[8]) << 24) | (b[9] << 16) | (b[10] << 8) | b[11]);
  return true;
}

ValueKind kindOf(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return ValueKind::Null;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return ValueKind::Number;
    case SQLITE_TEXT: return ValueKind::Text;
    default: {
      int size = sqlite3_value_bytes(value);
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
      if (size < 1 || !bytes) return ValueKind::Other;
      if (bytes[0] == kNumberTag) return ValueKind::Number;
      if (bytes[0] == kDateTag) return ValueKind::Date;
      if (bytes[0] == kTimestampTag) return ValueKind::Timestamp;
      return ValueKind::Other;
    }
  }
}

ErrorCode readNumber(sqlite3_value* value, Number& out) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: out = Number::fromInt(sqlite3_value_int64(value)); return 0;
    case SQLITE_FLOAT: return Number::fromDouble(sqlite3_value_double(value), out);
    case SQLITE_TEXT: {
      std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                            static_cast<size_t>(sqlite3_value_bytes(value)));
      // TO_NUMBER ignores surrounding blanks.
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      return Number::parse(text, out);
    }
    case SQLITE_BLOB: {
      int size = sqlite3_value_bytes(value);
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_value_blob(value));
      if (size >= 1 && bytes[0] == kNumberTag &&
          Number::decodeKey(bytes + 1, static_cast<size_t>(size - 1), out))
        return 0;
      return types::ora::kInvalidNumber;
    }
    default: return types::ora::kInvalidNumber;
  }
}

bool readDate(sqlite3_value* value, DateTime& out) {
  if (sqlite3_value_type(value) != SQLITE_BLOB) return false;
  return decodeDate(static_cast<const unsigned char*>(sqlite3_value_blob(value)),
                    sqlite3_value_bytes(value), out);
}

void resultNumber(sqlite3_context* context, const Number& number) {
  std::string bytes = encodeNumber(number);
  sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* context, const DateTime& date, bool timestamp) {
  std::string bytes = encodeDate(date, timestamp);
  sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void resultText(sqlite3_context* context, std::string_view text) {
  if (text.empty()) {
    sqlite3_result_null(context);
  } else {
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

void resultError(sqlite3_context* context, ErrorCode code) {
  std::string text = types::errorText(code);
  sqlite3_result_error(context, text.c_str(), static_cast<int>(text.size()));
}

void resultError(sqlite3_context* context, const std::string& text) {
  sqlite3_result_error(context, text.c_str(), static_cast<int>(text.size()));
}

namespace {

types::Date dateOf(const DateTime& d) {
  types::DateParts parts = partsOf(d);
  parts.nanosecond = 0;
  types::Date out;
  types::Date::fromParts(parts, out);
  return out;
}

}  // namespace

ErrorCode addDays(const DateTime& date, const Number& days, DateTime& out) {
  types::Date moved;
  ErrorCode code = types::Date::addDays(dateOf(date), days, moved);
  if (code == 0) out = dateTimeOf(moved.parts());
  return code;
}

Number daysBetween(const DateTime& a, const DateTime& b) { return types::Date::daysBetween(dateOf(a), dateOf(b)); }

DateTime now() { return dateTimeOf(types::Date::now().parts()); }

namespace {

// Compiled models by their text: a session formats and reads with a few models
// again and again (its NLS_DATE_FORMAT above all).
const types::DateFormat* compiledDateFormat(std::string_view model, ErrorCode& code) {
  thread_local std::unordered_map<std::string, types::DateFormat> cache;
  auto it = cache.find(std::string(model));
  if (it != cache.end()) {
    code = 0;
    return &it->second;
  }
  types::DateFormat format;
  code = types::DateFormat::compile(model, format);
  if (code != 0) return nullptr;
  if (cache.size() > 64) cache.clear();
  return &cache.emplace(std::string(model), std::move(format)).first->second;
}

}  // namespace

types::DateParts partsOf(const DateTime& d) {
  return types::DateParts{d.year, d.month, d.day, d.hour, d.minute, d.second, d.nanosecond};
}

DateTime dateTimeOf(const types::DateParts& p) {
  return DateTime{p.year, p.month, p.day, p.hour, p.minute, p.second, p.nanosecond};
}

ErrorCode formatDate(const DateTime& d, std::string_view model, std::string& out) {
  ErrorCode code = 0;
  const types::DateFormat* format = compiledDateFormat(model, code);
  if (!format) return code;
  types::DateParts parts = partsOf(d);
  parts.nanosecond = 0;
  types::Date date;
  code = types::Date::fromParts(parts, date);
  if (code != 0) return code;
  out = format->format(date, d.nanosecond);
  return 0;
}

ErrorCode parseDate(std::string_view text, std::string_view model, DateTime& out) {
  ErrorCode code = 0;
  const types::DateFormat* format = compiledDateFormat(model, code);
  if (!format) return code;
  types::DateParts parts;
  code = format->parse(text, types::Date::now(), parts);
  if (code != 0) return code;
  types::Timestamp checked;
  code = types::Timestamp::fromParts(parts, checked);
  if (code != 0) return code;
  out = dateTimeOf(parts);
  return 0;
}

std::optional<std::string> displayText(sqlite3_value* value, std::string_view dateFormat) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(value));
    case SQLITE_TEXT:
      return std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                         static_cast<size_t>(sqlite3_value_bytes(value)));
    default: break;
  }
  ValueKind kind = kindOf(value);
  if (kind == ValueKind::Number) {
    Number number;
    if (readNumber(value, number) == 0) return number.toString();
  } else if (kind == ValueKind::Date || kind == ValueKind::Timestamp) {
    DateTime date;
    std::string text;
    if (readDate(value, date) &&
        formatDate(date, kind == ValueKind::Date ? dateFormat : "DD-MON-RR HH.MI.SSXFF AM", text) == 0)
      return text;
  }
  const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string hex;
  for (int i = 0; i < sqlite3_value_bytes(value); ++i) {
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 15];
  }
  return hex;
}

std::optional<std::string> displayText(sqlite3_stmt* stmt, int column, std::string_view dateFormat) {
  return displayText(sqlite3_column_value(stmt, column), dateFormat);
}

types::Value valueOf(sqlite3_value* value) {
  switch (kindOf(value)) {
    case ValueKind::Null: return types::Value();
    case ValueKind::Text:
      return types::Value::varchar(std::string(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                               static_cast<size_t>(sqlite3_value_bytes(value))));
    case ValueKind::Number: {
      Number number;
      if (readNumber(value, number) == 0) return types::Value::number(number);
      return types::Value();
    }
    case ValueKind::Date:
    case ValueKind::Timestamp: {
      DateTime d;
      readDate(value, d);
      if (kindOf(value) == ValueKind::Date) return types::Value::date(dateOf(d));
      return types::Value::timestamp(types::Timestamp(dateOf(d), d.nanosecond));
    }
    case ValueKind::Other: break;
  }
  return types::Value();
}

void resultValue(sqlite3_context* context, const types::Value& value, const types::NlsSettings& nls) {
  switch (value.kind()) {
    case types::ValueKind::Null: return sqlite3_result_null(context);
    case types::ValueKind::Number: return resultNumber(context, value.asNumber());
    case types::ValueKind::Varchar:
    case types::ValueKind::Char:
    case types::ValueKind::Clob: return resultText(context, value.asText());
    case types::ValueKind::Date: return resultDate(context, dateTimeOf(value.asDate().parts()));
    case types::ValueKind::Timestamp: {
      DateTime d = dateTimeOf(value.asTimestamp().date().parts());
      d.nanosecond = value.asTimestamp().nanosecond();
      return resultDate(context, d, true);
    }
    case types::ValueKind::Boolean: return sqlite3_result_int(context, value.asBoolean() ? 1 : 0);
    case types::ValueKind::IntervalDaySecond: {
      std::string text;
      if (types::toText(value, nls, text) != 0) return sqlite3_result_null(context);
      return resultText(context, text);
    }
  }
}

}  // namespace engine::sql
