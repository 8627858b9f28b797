#pragma once
// Small text helpers shared by the command-line client's parts.

#include <string>
#include <string_view>

namespace vsql {

std::string_view Trim(std::string_view text);
std::string Upper(std::string_view text);
// The leading run of letters, digits and _$# (after leading blanks).
std::string_view FirstWord(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
// Compares without regard to ASCII case.
bool EqualsNoCase(std::string_view a, std::string_view b);
// Columns UTF-8 text takes on a terminal: one per character (continuation
// bytes belong to the character before them).
size_t DisplayWidth(std::string_view text);
// Cuts text to at most `width` characters, never inside one.
void CutToWidth(std::string& text, size_t width);

}  // namespace vsql
