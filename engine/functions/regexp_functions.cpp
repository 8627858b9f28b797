// REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE and REGEXP_COUNT.

#include "engine/functions/arguments.h"
#include "engine/functions/catalog.h"
#include "engine/functions/regexp.h"
#include "engine/functions/text.h"

namespace engine::functions::impl {
namespace {

using types::ora::kOk;

struct Call {
  std::string subject;
  std::shared_ptr<const Regexp> regexp;
  size_t start = 0;  // byte offset of the position argument
};

// Optional arguments: present, not NULL. A NULL optional number counts as absent.
bool has(std::span<const Value> args, size_t i) { return args.size() > i && !args[i].isNull(); }

ErrorCode prepare(std::span<const Value> args, Context& context, int optionsIndex, int positionIndex,
                  Call& call) {
  std::string pattern, options;
  if (ErrorCode e = textArg(args[0], context, call.subject)) return e;
  if (ErrorCode e = textArg(args[1], context, pattern)) return e;
  if (optionsIndex > 0 && has(args, static_cast<size_t>(optionsIndex)))
    if (ErrorCode e = textArg(args[static_cast<size_t>(optionsIndex)], context, options)) return e;
  if (positionIndex > 0 && has(args, static_cast<size_t>(positionIndex))) {
    int64_t position;
    const Value& v = args[static_cast<size_t>(positionIndex)];
    if (ErrorCode e = integerArg(v, position)) return e;
    if (position < 1) return outOfRange(v, context);
    call.start = text::byteOffset(call.subject, static_cast<size_t>(position - 1));
    if (static_cast<size_t>(position - 1) > text::charCount(call.subject)) call.start = call.subject.size() + 1;
  }
  return Regexp::compile(pattern, options, call.regexp);
}

// The next byte offset to search from after a match; an empty match moves on
// by one character so the walk always advances.
size_t nextFrom(const std::string& s, const Regexp::Match& m) {
  if (m.end > m.begin) return m.end;
  return m.end < s.size() ? m.end + text::charLength(s, m.end) : m.end + 1;
}

// Finds the occurrence-th match at or after call.start.
bool findOccurrence(const Call& call, int64_t occurrence, Regexp::Match& m) {
  size_t from = call.start;
  for (int64_t k = 1; from <= call.subject.size(); ++k) {
    if (!call.regexp->find(call.subject, from, m)) return false;
    if (k == occurrence) return true;
    from = nextFrom(call.subject, m);
  }
  return false;
}

ErrorCode occurrenceArg(std::span<const Value> args, size_t i, Context& context, int64_t minimum,
                        int64_t& out) {
  if (!has(args, i)) return kOk;
  if (ErrorCode e = integerArg(args[i], out)) return e;
  if (out < minimum) return outOfRange(args[i], context);
  return kOk;
}

ErrorCode subexpressionArg(std::span<const Value> args, size_t i, Context& context, int& out) {
  int64_t n = 0;
  if (has(args, i)) {
    if (ErrorCode e = integerArg(args[i], n)) return e;
    if (n < 0 || n > 9) return outOfRange(args[i], context);
  }
  out = static_cast<int>(n);
  return kOk;
}

}  // namespace

ErrorCode regexpLike(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (args[0].isNull() || args[1].isNull()) return kOk;
  Call call;
  if (ErrorCode e = prepare(args, context, 2, 0, call)) return e;
  Regexp::Match m;
  out = Value::boolean(call.regexp->find(call.subject, 0, m));
  return kOk;
}

// REGEXP_SUBSTR(source, pattern, position, occurrence, options, subexpression)
ErrorCode regexpSubstr(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (args[0].isNull() || args[1].isNull()) return kOk;
  Call call;
  int64_t occurrence = 1;
  int group = 0;
  if (ErrorCode e = prepare(args, context, 4, 2, call)) return e;
  if (ErrorCode e = occurrenceArg(args, 3, context, 1, occurrence)) return e;
  if (ErrorCode e = subexpressionArg(args, 5, context, group)) return e;
  Regexp::Match m;
  if (!findOccurrence(call, occurrence, m) || group > m.groups) return kOk;
  size_t b = group ? m.groupBegin[group] : m.begin, e = group ? m.groupEnd[group] : m.end;
  if (b == std::string_view::npos) return kOk;
  out = textResult(call.subject.substr(b, e - b));
  return kOk;
}

// REGEXP_INSTR(source, pattern, position, occurrence, return_option, options, subexpression)
ErrorCode regexpInstr(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (args[0].isNull() || args[1].isNull()) return kOk;
  Call call;
  int64_t occurrence = 1, after = 0;
  int group = 0;
  if (ErrorCode e = prepare(args, context, 5, 2, call)) return e;
  if (ErrorCode e = occurrenceArg(args, 3, context, 1, occurrence)) return e;
  if (ErrorCode e = occurrenceArg(args, 4, context, 0, after)) return e;
  if (ErrorCode e = subexpressionArg(args, 6, context, group)) return e;
  Regexp::Match m;
  int64_t position = 0;
  if (findOccurrence(call, occurrence, m) && group <= m.groups) {
    size_t b = group ? m.groupBegin[group] : m.begin, e = group ? m.groupEnd[group] : m.end;
    if (b != std::string_view::npos)
      position = static_cast<int64_t>(text::charIndex(call.subject, after ? e : b)) + 1;
  }
  out = Value::integer(position);
  return kOk;
}

// REGEXP_REPLACE(source, pattern, replacement, position, occurrence, options);
// occurrence 0 replaces every match; \1..\9 in the replacement insert groups.
ErrorCode regexpReplace(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (args[0].isNull()) return kOk;
  if (args[1].isNull()) {
    out = args[0];
    return kOk;
  }
  Call call;
  std::string replacement;
  int64_t occurrence = 0;
  if (ErrorCode e = prepare(args, context, 5, 3, call)) return e;
  if (has(args, 2))
    if (ErrorCode e = textArg(args[2], context, replacement)) return e;
  if (ErrorCode e = occurrenceArg(args, 4, context, 0, occurrence)) return e;
  const std::string& s = call.subject;
  std::string result = s.substr(0, std::min(call.start, s.size()));
  size_t copied = result.size(), from = call.start;
  Regexp::Match m;
  for (int64_t k = 1; from <= s.size() && call.regexp->find(s, from, m); ++k) {
    if (occurrence == 0 || k == occurrence) {
      result.append(s, copied, m.begin - copied);
      for (size_t i = 0; i < replacement.size(); ++i) {
        char c = replacement[i];
        if (c == '\\' && i + 1 < replacement.size()) {
          char d = replacement[i + 1];
          if (d >= '1' && d <= '9') {
            int g = d - '0';
            if (g <= m.groups && m.groupBegin[g] != std::string_view::npos)
              result.append(s, m.groupBegin[g], m.groupEnd[g] - m.groupBegin[g]);
            ++i;
            continue;
          }
          if (d == '\\') {
            result += '\\';
            ++i;
            continue;
          }
        }
        result += c;
      }
      copied = m.end;
      if (occurrence != 0) break;
    }
    from = nextFrom(s, m);
  }
  result.append(s, std::min(copied, s.size()));
  out = textResult(std::move(result));
  return kOk;
}

// REGEXP_COUNT(source, pattern, position, options)
ErrorCode regexpCount(std::span<const Value> args, Context& context, Value& out) {
  out = Value();
  if (args[0].isNull() || args[1].isNull()) return kOk;
  Call call;
  if (ErrorCode e = prepare(args, context, 3, 2, call)) return e;
  int64_t count = 0;
  Regexp::Match m;
  for (size_t from = call.start; from <= call.subject.size() && call.regexp->find(call.subject, from, m);
       from = nextFrom(call.subject, m))
    ++count;
  out = Value::integer(count);
  return kOk;
}

}  // namespace engine::functions::impl
