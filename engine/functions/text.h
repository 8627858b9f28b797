#pragma once
// Character positions in UTF-8 text. Functions like SUBSTR and LENGTH count
// characters while LENGTHB counts bytes.
//
// A character is one well-formed UTF-8 sequence: shortest form, no
// surrogates, at most U+10FFFF. Any other byte (Latin-1 text loaded as it
// was, a sequence cut short) is a character of its own. So every byte of the
// stored text is kept and counted once, and no function splits a sequence.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine::functions::text {

// Bytes of the character that starts at byte i (1 for ASCII and stray bytes).
inline size_t charLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead == 0xE0) n = 3, low = 0xA0;
  else if (lead == 0xED) n = 3, high = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) n = 3;
  else if (lead == 0xF0) n = 4, low = 0x90;
  else if (lead == 0xF4) n = 4, high = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) n = 4;
  else return 1;
  if (i + n > s.size() || byte(i + 1) < low || byte(i + 1) > high) return 1;
  for (size_t k = 2; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 1;
  return n;
}

// How many bytes at the start of s are ASCII (one byte, one character).
// Text is mostly ASCII, so this is read eight bytes at a time.
inline size_t asciiPrefix(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if ((word & UINT64_C(0x8080808080808080)) != 0) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

inline size_t charCount(std::string_view s) {
  size_t i = asciiPrefix(s), n = i;
  for (; i < s.size(); i += charLength(s, i)) ++n;
  return n;
}

// Byte offset of the character with 0-based index `index` (s.size() past the end).
inline size_t byteOffset(std::string_view s, size_t index) {
  size_t i = asciiPrefix(s);
  if (index <= i) return index;
  for (size_t seen = i; i < s.size() && seen < index; ++seen) i += charLength(s, i);
  return i < s.size() ? i : s.size();
}

// Character index of the character holding byte `offset`.
inline size_t charIndex(std::string_view s, size_t offset) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += charLength(s, i)) {
    if (i + charLength(s, i) > offset) return n;
    ++n;
  }
  return n;
}

// The byte offsets where characters start, plus s.size() at the end.
inline std::vector<size_t> starts(std::string_view s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size(); i += charLength(s, i)) out.push_back(i);
  out.push_back(s.size());
  return out;
}

// The characters of s, each as a view.
inline std::vector<std::string_view> characters(std::string_view s) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < s.size(); i += charLength(s, i)) out.push_back(s.substr(i, charLength(s, i)));
  return out;
}

}  // namespace engine::functions::text
