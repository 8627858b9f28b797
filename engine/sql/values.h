#pragma once
// How SQL values are kept in SQLite. NULL is SQL NULL; VARCHAR2, CHAR and CLOB
// are TEXT; NUMBER is a BLOB of the tag 'N' followed by the Number's
// order-preserving key; DATE is 'D' and TIMESTAMP 'T' followed by big-endian
// fields. Within one kind, memcmp order is value order, so SQLite's own
// comparisons, indexes, MIN/MAX and ORDER BY are right. SQLite integers (from
// its own functions) are read as numbers.

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/types/date.h"
#include "engine/types/nls.h"
#include "engine/types/number.h"
#include "engine/types/value.h"

namespace engine::sql {

inline constexpr char kNumberTag = 'N';
inline constexpr char kDateTag = 'D';
inline constexpr char kTimestampTag = 'T';

struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int nanosecond = 0;
};

std::string encodeNumber(const types::Number& number);
std::string encodeDate(const DateTime& date, bool timestamp = false);

enum class ValueKind { Null, Number, Text, Date, Timestamp, Other };
ValueKind kindOf(sqlite3_value* value);

// Reads a number; text is parsed as TO_NUMBER would (ORA-01722 when it is not one).
types::ErrorCode readNumber(sqlite3_value* value, types::Number& out);
bool readDate(sqlite3_value* value, DateTime& out);  // a DATE or TIMESTAMP value
bool decodeDate(const unsigned char* bytes, int size, DateTime& out);

void resultNumber(sqlite3_context* context, const types::Number& number);
void resultDate(sqlite3_context* context, const DateTime& date, bool timestamp = false);
// Oracle has no empty strings: an empty result is NULL.
void resultText(sqlite3_context* context, std::string_view text);
void resultError(sqlite3_context* context, types::ErrorCode code);
void resultError(sqlite3_context* context, const std::string& text);

// Date arithmetic in days, as Oracle's DATE +/- number (engine/types' Date).
types::ErrorCode addDays(const DateTime& date, const types::Number& days, DateTime& out);
types::Number daysBetween(const DateTime& a, const DateTime& b);
DateTime now();

// Datetime format models, through the shared ones of engine/types (compiled
// once per model and thread): ORA-01821 for a bad model, the parse errors of
// TO_DATE otherwise.
types::ErrorCode formatDate(const DateTime& date, std::string_view format, std::string& out);
types::ErrorCode parseDate(std::string_view text, std::string_view format, DateTime& out);
types::DateParts partsOf(const DateTime& date);
DateTime dateTimeOf(const types::DateParts& parts);

// Values of the shared built-ins (engine/functions) from and to the stored encodings.
types::Value valueOf(sqlite3_value* value);
void resultValue(sqlite3_context* context, const types::Value& value, const types::NlsSettings& nls);

// The value as Oracle shows it by default; nullopt for NULL.
std::optional<std::string> displayText(sqlite3_value* value, std::string_view dateFormat);
std::optional<std::string> displayText(sqlite3_stmt* stmt, int column, std::string_view dateFormat);

}  // namespace engine::sql
