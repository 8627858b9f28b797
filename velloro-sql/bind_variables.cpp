#include "velloro-sql/bind_variables.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>

#include "velloro-sql/text_utils.h"

namespace vsql {
namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$' || c == '#';
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

std::vector<std::string> BindVariables::UsedBy(const std::string& text) {
  std::vector<std::string> names;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {  // a literal, with '' inside
      for (++i; i < text.size() && !(text[i] == '\'' && (i + 1 >= text.size() || text[i + 1] != '\'')); ++i)
        if (text[i] == '\'') ++i;
    } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
      i = std::min(text.find('\n', i), text.size());
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 1;
    } else if (c == ':' && i + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 1]))) {
      size_t end = i + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      std::string name = Upper(std::string_view(text).substr(i + 1, end - i - 1));
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      i = end - 1;
    }
  }
  return names;
}

std::string BindVariables::Variable(const std::string& arguments) {
  const std::vector<std::string> words = Words(arguments);
  if (words.empty()) {
    std::ostringstream all;
    for (const std::string& name : order_)
      all << "variable   " << name << "\ndatatype   " << variables_.at(name).type << "\n\n";
    return all.str();
  }
  const std::string name = Upper(words[0]);
  if (!std::isalpha(static_cast<unsigned char>(name[0])) ||
      !std::all_of(name.begin(), name.end(), IsNameChar))
    return "SP2-0553: Illegal variable name \"" + words[0] + "\".";
  if (words.size() == 1) {
    auto it = variables_.find(name);
    if (it == variables_.end()) return "SP2-0552: Bind variable \"" + name + "\" not declared.";
    return "variable   " + name + "\ndatatype   " + it->second.type;
  }
  std::string type = Upper(arguments.substr(arguments.find(words[0]) + words[0].size()));
  type.erase(std::remove_if(type.begin(), type.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
             type.end());
  Declared v;
  const size_t open = type.find('(');
  const std::string base = type.substr(0, open);
  int length = 1;
  if (open != std::string::npos) {
    length = std::atoi(type.c_str() + open + 1);
    if (length <= 0 || type.back() != ')')
      return "SP2-0552: Illegal variable definition \"" + std::string(Trim(arguments)) + "\".";
  }
  const std::string usage = "Usage: VAR[IABLE] [ <variable> [ NUMBER | CHAR | CHAR (n) | VARCHAR2 (n) | CLOB ] ]";
  if (base == "NUMBER" || base == "BINARY_FLOAT" || base == "BINARY_DOUBLE") {
    if (open != std::string::npos) return usage;
    v.type = base;
    v.number = true;
    v.width = 10;
  } else if (base == "VARCHAR2" || base == "CHAR" || base == "NVARCHAR2" || base == "NCHAR") {
    if (base.find("VARCHAR2") != std::string::npos && open == std::string::npos) return usage;
    if (length > 32767) return "Bind variable length cannot exceed 32767.";
    v.type = base + "(" + std::to_string(length) + ")";
    v.width = length;
  } else if (base == "CLOB") {
    v.type = base;
    v.width = 80;
  } else {
    return usage;
  }
  if (variables_.count(name) == 0) order_.push_back(name);
  variables_[name] = v;
  return "";
}

void BindVariables::PrintOne(const std::string& name, const Declared& v, std::ostream& out) const {
  const size_t width = std::max<size_t>(static_cast<size_t>(v.width), v.number ? 10 : name.size());
  const std::string value = v.value.value_or("");
  out << '\n';
  if (v.number) {
    out << std::setw(static_cast<int>(width)) << name << '\n' << std::string(width, '-') << '\n'
        << std::setw(static_cast<int>(width)) << value << "\n\n";
  } else {
    out << name << '\n' << std::string(width, '-') << '\n' << value << "\n\n";
  }
}

void BindVariables::Print(const std::string& arguments, std::ostream& out) const {
  std::vector<std::string> names = Words(arguments);
  if (names.empty()) names = order_;
  for (std::string name : names) {
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    name = Upper(name);
    auto it = variables_.find(name);
    if (it == variables_.end()) {
      out << "SP2-0552: Bind variable \"" << name << "\" not declared.\n";
      continue;
    }
    PrintOne(name, it->second, out);
  }
}

std::string BindVariables::Bind(TOracleQuery& query, const std::string& text) const {
  for (const std::string& name : UsedBy(text)) {
    auto it = variables_.find(name);
    if (it == variables_.end()) return "SP2-0552: Bind variable \"" + name + "\" not declared.";
    query.DeclareVariable(name, kIoaText);
    query.SetVariable(name, it->second.value.value_or(""));
  }
  return "";
}

void BindVariables::ReadBack(const TOracleQuery& query, const std::string& text) {
  for (const std::string& name : UsedBy(text)) {
    auto it = variables_.find(name);
    if (it == variables_.end()) continue;
    std::string value = OraValueToText(query.GetVariable(name));
    if (value.empty()) it->second.value.reset();
    else it->second.value = std::move(value);
  }
}

}  // namespace vsql
