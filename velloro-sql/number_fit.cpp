#include "velloro-sql/number_fit.h"

#include <cstdlib>

namespace vsql {
namespace {

// A number as sign, significant digits and the place of the decimal point:
// value = 0.digits * 10^point.
struct Decimal {
  bool negative = false;
  std::string digits;
  long point = 0;
};

bool Parse(const std::string& text, Decimal& d) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool seenPoint = false;
  long point = 0;
  std::string digits;
  for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
    const char c = text[i];
    if (c == '.' && !seenPoint) {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      digits += c;
      if (!seenPoint) ++point;
    } else {
      return false;
    }
  }
  if (i < text.size()) {
    char* end = nullptr;
    const long exponent = std::strtol(text.c_str() + i + 1, &end, 10);
    if (end == text.c_str() + i + 1 || *end != '\0') return false;
    point += exponent;
  }
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead, --point;
  d.digits = digits.substr(lead);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
  else d.point = point;
  return !digits.empty();
}

// Rounds the digits to `keep` (half away from zero); the point moves when
// the rounding carries into a new digit (9.99 -> 10.0).
void Round(Decimal& d, long keep) {
  if (keep < 0) keep = 0;
  if (static_cast<size_t>(keep) >= d.digits.size()) return;
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    long i = keep - 1;
    for (; i >= 0 && d.digits[static_cast<size_t>(i)] == '9'; --i) d.digits[static_cast<size_t>(i)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

std::string Plain(const Decimal& d) {
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  const long n = static_cast<long>(d.digits.size());
  if (d.point <= 0) {
    out += "." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
  } else if (d.point >= n) {
    out += d.digits + std::string(static_cast<size_t>(d.point - n), '0');
  } else {
    out += d.digits.substr(0, static_cast<size_t>(d.point)) + "." + d.digits.substr(static_cast<size_t>(d.point));
  }
  return out;
}

std::string Scientific(Decimal d, size_t width) {
  // d.ddddE+XX: the exponent takes at least two digits.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const long exponent = d.point - 1;
    const std::string exp = std::to_string(std::labs(exponent));
    const size_t fixed = (d.negative ? 1 : 0) + 1 + 2 + (exp.size() < 2 ? 2 : exp.size());  // sign, digit, "E+", exponent
    if (width < fixed) break;
    const size_t decimals = width - fixed >= 2 ? width - fixed - 1 : 0;  // a point needs a digit after it
    Decimal r = d;
    Round(r, static_cast<long>(decimals) + 1);
    if (r.point != d.point) {  // carried into a new digit: the exponent changed
      d = r;
      continue;
    }
    std::string mantissa = r.digits;
    mantissa.resize(decimals + 1, '0');
    std::string out = d.negative ? "-" : "";
    out += mantissa.substr(0, 1);
    if (decimals > 0) out += "." + mantissa.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    out += (exp.size() < 2 ? "0" : "") + exp;
    return out;
  }
  return std::string(width, '#');
}

}  // namespace

std::string FitNumber(const std::string& text, size_t width) {
  if (text.size() <= width) return text;
  Decimal d;
  if (!Parse(text, d)) return text;
  if (d.digits.empty()) return "0";
  // Room for the integer part (or the point of a fraction) and the sign?
  const long sign = d.negative ? 1 : 0;
  const long integerDigits = d.point > 0 ? d.point : 0;
  const long decimals = static_cast<long>(width) - sign - integerDigits - 1;
  if (integerDigits + sign <= static_cast<long>(width) && (decimals >= 1 || integerDigits > 0)) {
    Decimal r = d;
    Round(r, r.point + (decimals > 0 ? decimals : 0));
    const std::string plain = Plain(r);
    // Nothing of a small number left, or a carry that no longer fits.
    if (!r.digits.empty() && plain.size() <= width) return plain;
  }
  return Scientific(d, width);
}

}  // namespace vsql
