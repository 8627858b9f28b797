#include "workspace/sql_names.h"

namespace {

bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || name[0] < 'A' || name[0] > 'Z') return false;
  for (const char c : name) {
    const bool letter = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '$' && c != '#') return false;
  }
  return true;
}

std::string Doubled(const std::string& text, char quote) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text) {
    result += c;
    if (c == quote) result += c;
  }
  return result;
}

}  // namespace

std::string SqlLiteralText(const QString& name) { return Doubled(name.toStdString(), '\''); }

std::string SqlIdentifier(const QString& name) {
  const std::string text = name.toStdString();
  if (IsPlainIdentifier(text)) return text;
  return '"' + Doubled(text, '"') + '"';
}
