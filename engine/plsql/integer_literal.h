#pragma once
// Reads the integer that a numeric literal in a declaration starts with
// (a precision, a length, a range bound). A literal too large for 64 bits is
// reported as such instead of escaping as a library exception, so the caller
// can answer with the Oracle error for that constraint.

#include <charconv>
#include <cstdint>
#include <string_view>

namespace engine::plsql {

// False when the literal's leading digits do not fit in int64_t.
inline bool leadingInteger(std::string_view text, int64_t& value) {
  value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return ec == std::errc();
}

}  // namespace engine::plsql
