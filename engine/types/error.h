#pragma once
// Oracle error numbers as cheap return values. Hot paths (NUMBER arithmetic,
// conversions) return an ErrorCode; 0 means success. Callers that have to
// report the failure turn the code into an engine::Error with its full text.

#include <string>
#include <string_view>

#include "engine/engine.h"

namespace engine::types {

using ErrorCode = int;

namespace ora {
constexpr ErrorCode kOk = 0;
constexpr ErrorCode kNumericOverflow = 1426;       // numeric overflow
constexpr ErrorCode kArgumentOutOfRange = 1428;    // argument '%s' is out of range
constexpr ErrorCode kDivisorIsZero = 1476;         // divisor is equal to zero
constexpr ErrorCode kInvalidNumberFormat = 1481;   // invalid number format model
constexpr ErrorCode kInvalidNumber = 1722;         // invalid number
constexpr ErrorCode kValueTooLargeForColumn = 1438;
constexpr ErrorCode kDateFormatNotRecognized = 1821;
constexpr ErrorCode kFormatPictureEnds = 1830;
constexpr ErrorCode kNotValidMonth = 1843;
constexpr ErrorCode kYearOutOfRange = 1841;
constexpr ErrorCode kDayOfMonthOutOfRange = 1847;
constexpr ErrorCode kDateNotValidForMonth = 1839;
constexpr ErrorCode kHourOutOfRange = 1850;
constexpr ErrorCode kMinuteOutOfRange = 1851;
constexpr ErrorCode kSecondOutOfRange = 1852;
constexpr ErrorCode kSecondsInDayOutOfRange = 1853;
constexpr ErrorCode kJulianDateOutOfRange = 1854;
constexpr ErrorCode kNotValidDayOfWeek = 1846;
constexpr ErrorCode kDayOfYearOutOfRange = 1848;
constexpr ErrorCode kHour12OutOfRange = 1849;
constexpr ErrorCode kMeridianRequired = 1855;
constexpr ErrorCode kEraRequired = 1856;
constexpr ErrorCode kNonNumericFound = 1858;
constexpr ErrorCode kNumericLengthMismatch = 1862;
constexpr ErrorCode kFormatCodeNotForInput = 1820;
constexpr ErrorCode kLiteralMismatch = 1861;
constexpr ErrorCode kNumericOrValueError = 6502;
constexpr ErrorCode kInconsistentTypes = 932;
constexpr ErrorCode kDatePlusDate = 975;
constexpr ErrorCode kInvalidIdentifier = 904;
constexpr ErrorCode kInvalidArgumentCount = 909;
constexpr ErrorCode kInvalidArgument = 1760;  // illegal argument for function
constexpr ErrorCode kTrimSetTooLong = 30001;
constexpr ErrorCode kInvalidExtractField = 30076;
constexpr ErrorCode kIntervalInvalid = 1867;
constexpr ErrorCode kIntervalPrecisionTooSmall = 1873;
constexpr ErrorCode kRegexpParentheses = 12725;
constexpr ErrorCode kRegexpBracket = 12726;
constexpr ErrorCode kRegexpBackReference = 12727;
constexpr ErrorCode kRegexpRange = 12728;
constexpr ErrorCode kRegexpCharacterClass = 12729;
constexpr ErrorCode kValueTooLarge = 12899;  // value too large for column
}  // namespace ora

// "ORA-01722: invalid number" for 1722. Unknown codes get a generic text.
std::string errorText(ErrorCode code);

// The error value for a code, optionally with a detail appended after ": "
// (e.g. ORA-06502 "character string buffer too small").
engine::Error makeError(ErrorCode code, std::string_view detail = {});

}  // namespace engine::types
