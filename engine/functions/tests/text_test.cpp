#include "engine/functions/text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::functions::text {
namespace {

// The character walk without the ASCII shortcut, to hold the fast paths to.
size_t countByWalking(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += charLength(s, i)) ++n;
  return n;
}

size_t offsetByWalking(std::string_view s, size_t index) {
  size_t i = 0;
  for (size_t seen = 0; i < s.size() && seen < index; ++seen) i += charLength(s, i);
  return i < s.size() ? i : s.size();
}

// Every length up to three words, with a non-ASCII piece at every position:
// the word-at-a-time scan must stop at the right byte wherever it falls.
TEST(Text, CountsAndOffsetsAgreeWithTheCharacterWalk) {
  const std::string pieces[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF", "\xE2\x82"};
  for (size_t length = 0; length <= 24; ++length) {
    for (const std::string& piece : pieces) {
      for (size_t at = 0; at <= length; ++at) {
        std::string s(length, 'a');
        if (at < length) s.insert(at, piece);
        SCOPED_TRACE(testing::Message() << "length " << length << " piece at " << at);
        EXPECT_EQ(charCount(s), countByWalking(s));
        for (size_t index = 0; index <= length + 2; ++index) EXPECT_EQ(byteOffset(s, index), offsetByWalking(s, index));
      }
    }
  }
}

TEST(Text, AsciiPrefixStopsAtTheFirstHighByte) {
  EXPECT_EQ(asciiPrefix(""), 0u);
  EXPECT_EQ(asciiPrefix("abcdefghijk"), 11u);
  EXPECT_EQ(asciiPrefix("abcdefgh\x80"), 8u);
  EXPECT_EQ(asciiPrefix("abc\xC3\xA9" "defghijklmnop"), 3u);
  EXPECT_EQ(charCount("na\xC3\xAFve caf\xC3\xA9"), 10u);
}

}  // namespace
}  // namespace engine::functions::text
