// SUBSTR, INSTR, LENGTH, case, padding, trimming, REPLACE, TRANSLATE, CHR,
// ASCII, CONCAT and REVERSE. Positions and lengths count characters.

#include <algorithm>
#include <cctype>

#include "engine/functions/arguments.h"
#include "engine/functions/catalog.h"
#include "engine/functions/text.h"
#include "engine/types/value_operators.h"

namespace engine::functions::impl {
namespace {

using types::ora::kOk;

std::string mapAscii(std::string s, int (*f)(int)) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(f(static_cast<unsigned char>(c)));
  return s;
}

// Reads the first argument as text; false (with out = NULL) when it is NULL.
ErrorCode sourceText(std::span<const Value> args, Context& context, std::string& s) {
  return textArg(args[0], context, s);
}

// Applies f to the first argument's text; NULL gives NULL.
template <typename F>
ErrorCode withText(std::span<const Value> args, Context& context, Value& out, F f) {
  out = Value();
  if (args[0].isNull()) return kOk;
  std::string s;
  if (ErrorCode e = textArg(args[0], context, s)) return e;
  out = f(std::move(s));
  return kOk;
}

bool inSet(std::string_view ch, const std::vector<std::string_view>& set) {
  return std::find(set.begin(), set.end(), ch) != set.end();
}

ErrorCode pad(std::span<const Value> args, Context& context, Value& out, bool left) {
  if (anyNull(args)) {
    out = Value();
    return kOk;
  }
  std::string s, filler = " ";
  int64_t width;
  if (ErrorCode e = textArg(args[0], context, s)) return e;
  if (ErrorCode e = integerArg(args[1], width)) return e;
  if (args.size() > 2)
    if (ErrorCode e = textArg(args[2], context, filler)) return e;
  if (width < 1) {
    out = Value();
    return kOk;
  }
  size_t target = static_cast<size_t>(std::min<int64_t>(width, 32767));
  size_t have = text::charCount(s);
  if (have >= target) {
    out = textResult(s.substr(0, text::byteOffset(s, target)));
    return kOk;
  }
  std::vector<std::string_view> fill = text::characters(filler);
  std::string padding;
  for (size_t i = 0; i < target - have; ++i) padding.append(fill[i % fill.size()]);
  out = textResult(left ? padding + s : s + padding);
  return kOk;
}

ErrorCode trimSet(std::span<const Value> args, Context& context, Value& out, bool leading, bool trailing) {
  if (anyNull(args)) {
    out = Value();
    return kOk;
  }
  std::string s, setText = " ";
  if (ErrorCode e = textArg(args[0], context, s)) return e;
  if (args.size() > 1)
    if (ErrorCode e = textArg(args[1], context, setText)) return e;
  std::vector<std::string_view> set = text::characters(setText);
  std::vector<std::string_view> chars = text::characters(s);
  size_t first = 0, last = chars.size();
  if (leading)
    while (first < last && inSet(chars[first], set)) ++first;
  if (trailing)
    while (last > first && inSet(chars[last - 1], set)) --last;
  std::string result;
  for (size_t i = first; i < last; ++i) result.append(chars[i]);
  out = textResult(std::move(result));
  return kOk;
}

}  // namespace

ErrorCode substr(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (anyNull(args)) return kOk;
  std::string s;
  int64_t position;
  if (ErrorCode e = sourceText(args, context, s)) return e;
  if (ErrorCode e = integerArg(args[1], position)) return e;
  int64_t n = static_cast<int64_t>(text::charCount(s));
  int64_t start = position > 0 ? position - 1 : position == 0 ? 0 : n + position;
  if (start < 0 || start >= n) return kOk;
  int64_t count = n - start;
  if (args.size() > 2) {
    int64_t length;
    if (ErrorCode e = integerArg(args[2], length)) return e;
    if (length < 1) return kOk;
    count = std::min(count, length);
  }
  size_t from = text::byteOffset(s, static_cast<size_t>(start));
  size_t to = text::byteOffset(s, static_cast<size_t>(start + count));
  out = textResult(s.substr(from, to - from));
  return kOk;
}

ErrorCode instr(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (anyNull(args)) return kOk;
  std::string s, sub;
  int64_t position = 1, occurrence = 1;
  if (ErrorCode e = textArg(args[0], context, s)) return e;
  if (ErrorCode e = textArg(args[1], context, sub)) return e;
  if (args.size() > 2)
    if (ErrorCode e = integerArg(args[2], position)) return e;
  if (args.size() > 3) {
    if (ErrorCode e = integerArg(args[3], occurrence)) return e;
    if (occurrence < 1) return outOfRange(args[3], context);
  }
  // A match starts and ends on character boundaries: a stray byte never
  // matches the inside of a character.
  std::vector<size_t> starts = text::starts(s);
  std::vector<bool> boundary(s.size() + 1, false);
  for (size_t at : starts) boundary[at] = true;
  int64_t n = static_cast<int64_t>(starts.size()) - 1;
  auto matchesAt = [&](int64_t index) {
    size_t at = starts[static_cast<size_t>(index)];
    return at + sub.size() <= s.size() && boundary[at + sub.size()] && s.compare(at, sub.size(), sub) == 0;
  };
  int64_t found = 0;
  if (position > 0 && position <= n) {
    for (int64_t index = position - 1, seen = 0; index < n; ++index)
      if (matchesAt(index) && ++seen == occurrence) {
        found = index + 1;
        break;
      }
  } else if (position < 0 && -position <= n) {
    for (int64_t index = n + position, seen = 0; index >= 0; --index)
      if (matchesAt(index) && ++seen == occurrence) {
        found = index + 1;
        break;
      }
  }
  out = Value::integer(found);
  return kOk;
}

ErrorCode length(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) { return Value::integer(static_cast<int64_t>(text::charCount(s))); });
}

ErrorCode lengthb(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) { return Value::integer(static_cast<int64_t>(s.size())); });
}

ErrorCode upper(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) { return textResult(mapAscii(std::move(s), ::toupper)); });
}

ErrorCode lower(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) { return textResult(mapAscii(std::move(s), ::tolower)); });
}

ErrorCode initcap(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) {
    bool startOfWord = true;
    for (char& c : s) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x80) {
        startOfWord = false;
      } else if (std::isalnum(u)) {
        c = static_cast<char>(startOfWord ? std::toupper(u) : std::tolower(u));
        startOfWord = false;
      } else {
        startOfWord = true;
      }
    }
    return textResult(std::move(s));
  });
}

ErrorCode lpad(std::span<const Value> args, Context& context, Value& out) { return pad(args, context, out, true); }
ErrorCode rpad(std::span<const Value> args, Context& context, Value& out) { return pad(args, context, out, false); }

// TRIM(source) or, for TRIM(LEADING|TRAILING|BOTH c FROM source),
// TRIM(source, 'LEADING'|'TRAILING'|'BOTH', c); c must be one character.
ErrorCode trim(std::span<const Value> args, Context& context, Value& out) {
  if (args.size() == 1) return trimSet(args, context, out, true, true);
  out = Value();
  if (args[0].isNull() || (args.size() > 2 && args[2].isNull())) return kOk;
  std::string mode, set = " ";
  if (ErrorCode e = textArg(args[1], context, mode)) return e;
  if (args.size() > 2) {
    if (ErrorCode e = textArg(args[2], context, set)) return e;
    if (text::charCount(set) != 1) return types::ora::kTrimSetTooLong;
  }
  Value pair[2] = {args[0], Value::varchar(set)};
  bool leading = mode == "LEADING" || mode == "BOTH";
  bool trailing = mode == "TRAILING" || mode == "BOTH";
  if (!leading && !trailing) return types::ora::kInvalidArgument;
  return trimSet(pair, context, out, leading, trailing);
}

ErrorCode ltrim(std::span<const Value> args, Context& context, Value& out) {
  return trimSet(args, context, out, true, false);
}
ErrorCode rtrim(std::span<const Value> args, Context& context, Value& out) {
  return trimSet(args, context, out, false, true);
}

ErrorCode replace(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (args[0].isNull()) return kOk;
  std::string s, search, with;
  if (ErrorCode e = textArg(args[0], context, s)) return e;
  if (args[1].isNull()) {
    out = args[0].isText() ? args[0] : textResult(s);
    return kOk;
  }
  if (ErrorCode e = textArg(args[1], context, search)) return e;
  if (args.size() > 2 && !args[2].isNull())
    if (ErrorCode e = textArg(args[2], context, with)) return e;
  std::string result;
  size_t at = 0;
  for (size_t hit; (hit = s.find(search, at)) != std::string::npos; at = hit + search.size()) {
    result.append(s, at, hit - at);
    result += with;
  }
  result.append(s, at);
  out = textResult(std::move(result));
  return kOk;
}

ErrorCode translate(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (anyNull(args)) return kOk;
  std::string s, from, to;
  if (ErrorCode e = textArg(args[0], context, s)) return e;
  if (ErrorCode e = textArg(args[1], context, from)) return e;
  if (ErrorCode e = textArg(args[2], context, to)) return e;
  std::vector<std::string_view> fromChars = text::characters(from), toChars = text::characters(to);
  std::string result;
  for (std::string_view ch : text::characters(s)) {
    auto it = std::find(fromChars.begin(), fromChars.end(), ch);
    if (it == fromChars.end()) {
      result.append(ch);
    } else {
      size_t k = static_cast<size_t>(it - fromChars.begin());
      if (k < toChars.size()) result.append(toChars[k]);
    }
  }
  out = textResult(std::move(result));
  return kOk;
}

// CHR(n): the bytes of n, most significant first (CHR(10) is a line feed,
// CHR(50089) the two UTF-8 bytes of 'é').
ErrorCode chr(std::span<const Value> args, Context&, Value& out) {
  out = Value();
  if (args[0].isNull()) return kOk;
  int64_t n;
  if (ErrorCode e = integerArg(args[0], n)) return e;
  if (n < 0 || n > 0xFFFFFFFFLL) return types::ora::kNumericOverflow;
  std::string bytes;
  do {
    bytes.insert(bytes.begin(), static_cast<char>(n & 0xFF));
    n >>= 8;
  } while (n != 0);
  out = Value::varchar(std::move(bytes));
  return kOk;
}

ErrorCode ascii(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) {
    // The bytes of the first character, most significant first.
    int64_t code = 0;
    for (size_t i = 0; i < text::charLength(s, 0); ++i) code = code * 256 + static_cast<unsigned char>(s[i]);
    return Value::integer(code);
  });
}

ErrorCode concat(std::span<const Value> args, Context& context, Value& out) {
  return types::concatenate(args[0], args[1], context.nls, out);
}

ErrorCode reverse(std::span<const Value> args, Context& context, Value& out) {
  return withText(args, context, out, [](std::string s) {
    std::reverse(s.begin(), s.end());
    return textResult(std::move(s));
  });
}

}  // namespace engine::functions::impl
