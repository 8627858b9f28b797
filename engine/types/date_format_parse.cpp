// TO_DATE and TO_TIMESTAMP: reading text with a datetime format model.
// Outside FX mode the reading is lenient as the database's is: blanks may
// precede numbers, any run of punctuation matches a punctuation element,
// numbers may be shorter than their element, and elements left over when
// the text ends are ignored.

#include <cctype>
#include <initializer_list>

#include "engine/types/date_format.h"

namespace engine::types {
namespace {

using Element = DateFormat::Element;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool matchesWord(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[at + k])) !=
        std::toupper(static_cast<unsigned char>(word[k])))
      return false;
  return true;
}

// Index of the matching name, trying full names before abbreviations.
int matchName(std::string_view text, size_t& pos, const char* const* names, int count, size_t abbreviation) {
  for (int i = 0; i < count; ++i) {
    std::string_view name = names[i];
    if (matchesWord(text, pos, name)) {
      pos += name.size();
      return i;
    }
  }
  for (int i = 0; i < count; ++i) {
    std::string_view name = std::string_view(names[i]).substr(0, abbreviation);
    if (matchesWord(text, pos, name)) {
      pos += name.size();
      return i;
    }
  }
  return -1;
}

// Index of the first word found at pos (after blanks), which it then skips; -1 if none.
int matchOneOf(std::string_view text, size_t& pos, std::initializer_list<std::string_view> words) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  int index = 0;
  for (std::string_view word : words) {
    if (matchesWord(text, pos, word)) {
      pos += word.size();
      return index;
    }
    ++index;
  }
  return -1;
}

struct Fields {
  bool hasYear = false;
  int year = 0;
  int yearDigits = 0;
  Element yearElement = Element::Year;
  bool bc = false;
  int month = 0;
  int day = 0;
  int dayOfYear = 0;
  int64_t julian = 0;
  int hour = 0;
  bool twelveHour = false;
  bool pm = false;
  int minute = 0;
  int second = 0;
  int secondsOfDay = -1;
  int nanosecond = 0;
};

int widthOf(Element e) {
  switch (e) {
    case Element::Year: case Element::SignedYear: case Element::RoundYear4: case Element::RoundYear2: return 4;
    case Element::Year3: case Element::DayOfYear: return 3;
    case Element::Year1: case Element::DayOfWeek: return 1;
    case Element::SecondsOfDay: return 5;
    case Element::Julian: return 7;
    case Element::Fraction: return 9;
    default: return 2;
  }
}

int64_t power10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

int fullYear(const Fields& f, int currentYear) {
  if (f.yearDigits > 2 || f.yearElement == Element::Year || f.yearElement == Element::SignedYear ||
      f.yearElement == Element::YearWithComma)
    return f.year;
  switch (f.yearElement) {
    case Element::Year3: return currentYear / 1000 * 1000 + f.year;
    case Element::Year1: return currentYear / 10 * 10 + f.year;
    case Element::Year2: return currentYear / 100 * 100 + f.year;
    default: {  // RR: the century closest to the current year
      int century = currentYear / 100 * 100;
      int lastTwo = currentYear % 100;
      if (lastTwo < 50) return f.year < 50 ? century + f.year : century - 100 + f.year;
      return f.year < 50 ? century + 100 + f.year : century + f.year;
    }
  }
}

}  // namespace

ErrorCode DateFormat::parse(std::string_view text, const Date& today, DateParts& out) const {
  static const char* const kRoman[12] = {"XII", "XI", "X", "IX", "VIII", "VII", "VI", "V", "IV", "III", "II", "I"};
  static const int kRomanValue[12] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
  Fields f;
  size_t pos = 0;
  bool exact = false;
  auto skipBlanks = [&] {
    if (!exact)
      while (pos < text.size() && text[pos] == ' ') ++pos;
  };
  auto readNumber = [&](int width, int64_t& value, int& digits) -> ErrorCode {
    skipBlanks();
    value = 0;
    digits = 0;
    while (pos < text.size() && digits < width && isDigit(text[pos])) {
      value = value * 10 + (text[pos++] - '0');
      ++digits;
    }
    if (digits == 0) return ora::kNonNumericFound;
    if (exact && digits < width) return ora::kNumericLengthMismatch;
    return ora::kOk;
  };

  for (const Token& t : tokens_) {
    if (t.element == Element::FillMode) continue;
    if (t.element == Element::ExactMode) {
      exact = !exact;
      continue;
    }
    if (pos >= text.size()) break;
    int64_t value = 0;
    int digits = 0;
    switch (t.element) {
      case Element::Literal:
        if (t.quoted) {
          if (!matchesWord(text, pos, t.text)) return ora::kLiteralMismatch;
          pos += t.text.size();
        } else if (exact) {
          if (text[pos] != t.text[0]) return ora::kLiteralMismatch;
          ++pos;
        } else {
          // Any run of punctuation, or none, stands for the model's punctuation.
          while (pos < text.size() && !isAlnum(text[pos])) ++pos;
        }
        break;
      case Element::RadixPoint:
        if (text[pos] != '.') return ora::kLiteralMismatch;
        ++pos;
        break;
      case Element::SignedYear:
        skipBlanks();
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) f.bc = text[pos++] == '-';
        [[fallthrough]];
      case Element::Year: case Element::Year3: case Element::Year2: case Element::Year1:
      case Element::RoundYear4: case Element::RoundYear2: {
        int width = t.element == Element::Year2 ? 2 : widthOf(t.element);
        if (ErrorCode e = readNumber(width, value, digits)) return e;
        f.hasYear = true;
        f.year = static_cast<int>(value);
        f.yearDigits = digits;
        f.yearElement = t.element;
        break;
      }
      case Element::YearWithComma: {
        if (ErrorCode e = readNumber(1, value, digits)) return e;
        if (pos < text.size() && text[pos] == ',') ++pos;
        int64_t rest;
        if (ErrorCode e = readNumber(3, rest, digits)) return e;
        f.hasYear = true;
        f.year = static_cast<int>(value * 1000 + rest);
        f.yearDigits = 4;
        f.yearElement = t.element;
        break;
      }
      case Element::Month:
        skipBlanks();
        if (pos < text.size() && !isDigit(text[pos])) {
          int m = matchName(text, pos, names::kMonths, 12, 3);
          if (m < 0) return ora::kNotValidMonth;
          f.month = m + 1;
        } else {
          if (ErrorCode e = readNumber(2, value, digits)) return e;
          f.month = static_cast<int>(value);
          if (f.month < 1 || f.month > 12) return ora::kNotValidMonth;
        }
        break;
      case Element::MonthName:
      case Element::MonthAbbreviation: {
        skipBlanks();
        int m = matchName(text, pos, names::kMonths, 12, 3);
        if (m < 0) return ora::kNotValidMonth;
        f.month = m + 1;
        break;
      }
      case Element::RomanMonth: {
        skipBlanks();
        int m = -1;
        for (int i = 0; i < 12 && m < 0; ++i)
          if (matchesWord(text, pos, kRoman[i])) {
            pos += std::string_view(kRoman[i]).size();
            m = kRomanValue[i];
          }
        if (m < 0) return ora::kNotValidMonth;
        f.month = m;
        break;
      }
      case Element::Day:
        if (ErrorCode e = readNumber(2, value, digits)) return e;
        if (value < 1 || value > 31) return ora::kDayOfMonthOutOfRange;
        f.day = static_cast<int>(value);
        break;
      case Element::DayOfYear:
        if (ErrorCode e = readNumber(3, value, digits)) return e;
        if (value < 1 || value > 366) return ora::kDayOfYearOutOfRange;
        f.dayOfYear = static_cast<int>(value);
        break;
      case Element::DayOfWeek:
        if (ErrorCode e = readNumber(1, value, digits)) return e;
        if (value < 1 || value > 7) return ora::kNotValidDayOfWeek;
        break;
      case Element::DayName:
      case Element::DayAbbreviation:
        skipBlanks();
        if (matchName(text, pos, names::kDays, 7, 3) < 0) return ora::kNotValidDayOfWeek;
        break;
      case Element::Hour12:
      case Element::Hour24:
        if (ErrorCode e = readNumber(2, value, digits)) return e;
        f.twelveHour = t.element == Element::Hour12;
        if (f.twelveHour && (value < 1 || value > 12)) return ora::kHour12OutOfRange;
        if (!f.twelveHour && value > 23) return ora::kHourOutOfRange;
        f.hour = static_cast<int>(value);
        break;
      case Element::Minute:
        if (ErrorCode e = readNumber(2, value, digits)) return e;
        if (value > 59) return ora::kMinuteOutOfRange;
        f.minute = static_cast<int>(value);
        break;
      case Element::Second:
        if (ErrorCode e = readNumber(2, value, digits)) return e;
        if (value > 59) return ora::kSecondOutOfRange;
        f.second = static_cast<int>(value);
        break;
      case Element::SecondsOfDay:
        if (ErrorCode e = readNumber(5, value, digits)) return e;
        if (value > 86399) return ora::kSecondsInDayOutOfRange;
        f.secondsOfDay = static_cast<int>(value);
        break;
      case Element::Julian:
        if (ErrorCode e = readNumber(7, value, digits)) return e;
        f.julian = value;
        if (value < 1) return ora::kJulianDateOutOfRange;
        break;
      case Element::Fraction: {
        int width = t.fractionDigits > 0 ? t.fractionDigits : 9;
        if (ErrorCode e = readNumber(width, value, digits)) return e;
        f.nanosecond = static_cast<int>(value * power10(9 - digits));
        break;
      }
      case Element::Meridian:
      case Element::MeridianDotted: {
        int which = matchOneOf(text, pos, {"A.M.", "P.M.", "AM", "PM"});
        if (which < 0) return ora::kMeridianRequired;
        f.pm = which == 1 || which == 3;
        break;
      }
      case Element::Era:
      case Element::EraDotted: {
        int which = matchOneOf(text, pos, {"A.D.", "B.C.", "AD", "BC"});
        if (which < 0) return ora::kEraRequired;
        f.bc = which == 1 || which == 3;
        break;
      }
      default:  // week, quarter, century and ISO-year elements only describe dates
        return ora::kFormatCodeNotForInput;
    }
  }
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size()) return ora::kFormatPictureEnds;

  DateParts current = today.parts();
  DateParts p;
  p.year = f.hasYear ? fullYear(f, current.year) : current.year;
  if (f.bc) p.year = -p.year;
  if (f.hasYear && p.year == 0) return ora::kYearOutOfRange;
  p.month = f.month ? f.month : current.month;
  p.day = f.day ? f.day : 1;
  if (f.julian) {
    Date d;
    if (ErrorCode e = Date::fromJulian(f.julian, 0, d)) return e;
    DateParts jp = d.parts();
    p.year = jp.year;
    p.month = jp.month;
    p.day = jp.day;
  } else if (f.dayOfYear) {
    int64_t first = calendar::julianDay(p.year, 1, 1);
    int length = static_cast<int>(calendar::julianDay(p.year + 1, 1, 1) - first);
    if (p.year == -1) length = calendar::isLeapYear(-1) ? 366 : 365;
    if (f.dayOfYear > length) return ora::kDayOfYearOutOfRange;
    calendar::civilFromJulian(first + f.dayOfYear - 1, p.year, p.month, p.day);
  }
  p.hour = f.twelveHour ? f.hour % 12 + (f.pm ? 12 : 0) : f.hour;
  p.minute = f.minute;
  p.second = f.second;
  if (f.secondsOfDay >= 0) {
    p.hour = f.secondsOfDay / 3600;
    p.minute = f.secondsOfDay / 60 % 60;
    p.second = f.secondsOfDay % 60;
  }
  p.nanosecond = f.nanosecond;
  // A day the model read as 1..31 that the month lacks (30 February).
  if (p.year >= Date::kMinYear && p.year <= Date::kMaxYear && p.month >= 1 && p.month <= 12 &&
      p.day > calendar::daysInMonth(p.year, p.month))
    return ora::kDateNotValidForMonth;
  Date check;
  if (ErrorCode e = Date::fromParts(p, check)) return e;
  out = p;
  return ora::kOk;
}

ErrorCode toDate(std::string_view text, std::string_view model, const Date& today, Date& out) {
  DateFormat f;
  if (ErrorCode e = DateFormat::compile(model, f)) return e;
  DateParts p;
  if (ErrorCode e = f.parse(text, today, p)) return e;
  return Date::fromParts(p, out);
}

ErrorCode toTimestamp(std::string_view text, std::string_view model, const Date& today, Timestamp& out) {
  DateFormat f;
  if (ErrorCode e = DateFormat::compile(model, f)) return e;
  DateParts p;
  if (ErrorCode e = f.parse(text, today, p)) return e;
  return Timestamp::fromParts(p, out);
}

}  // namespace engine::types
