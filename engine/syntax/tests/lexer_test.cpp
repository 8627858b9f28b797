#include "engine/syntax/lexer.h"

#include <gtest/gtest.h>

namespace engine::syntax {
namespace {

// Renders tokens as "kind:text" joined by spaces, so one string states a whole result.
std::string render(std::string_view source) {
  std::string out;
  for (const Token& t : Lexer::tokenize(source)) {
    if (t.kind == TokenKind::End) break;
    if (!out.empty()) out += ' ';
    switch (t.kind) {
      case TokenKind::Word: out += "w:"; break;
      case TokenKind::QuotedIdentifier: out += "q:"; break;
      case TokenKind::Number: out += "n:"; break;
      case TokenKind::String: out += t.national ? "N:" : "s:"; break;
      case TokenKind::Bind: out += "b:"; break;
      case TokenKind::Symbol: out += "y:"; break;
      case TokenKind::Error: out += "E:"; break;
      case TokenKind::End: break;
    }
    out += t.text;
  }
  return out;
}

TEST(Lexer, TokenTable) {
  struct Case {
    const char* source;
    const char* tokens;
  } cases[] = {
      {"select a.x from dual", "w:SELECT w:A y:. w:X w:FROM w:DUAL"},
      {"zentra$class emp#1 a_b", "w:ZENTRA$CLASS w:EMP#1 w:A_B"},
      {"\"Mixed Case\" \"x\"\"", "q:Mixed Case q:x E:ORA-01740: missing double quote in identifier"},
      {"12 1.5 .5 1e10 2.5E-3 7f", "n:12 n:1.5 n:.5 n:1e10 n:2.5E-3 n:7"},
      {"for i in 1..10 loop", "w:FOR w:I w:IN n:1 y:.. n:10 w:LOOP"},
      {"'it''s' ''", "s:it's s:"},
      {"q'[a 'quoted' ]' Q'{x}' q'!b!'", "s:a 'quoted'  s:x s:b"},
      {"N'abc' nq'(z)'", "N:abc N:z"},
      {":name :Result :1 :\"Mixed\"", "b:NAME b:RESULT b:1 b:Mixed"},
      {"a:=b => c || d ** 2", "w:A y::= w:B y:=> w:C y:|| w:D y:** n:2"},
      {"x<>y x!=y x^=y x~=y x<=y x>=y", "w:X y:<> w:Y w:X y:!= w:Y w:X y:^= w:Y w:X y:~= w:Y w:X y:<= w:Y w:X y:>= w:Y"},
      {"<<lbl>> a%type :new.sal", "y:<< w:LBL y:>> w:A y:% w:TYPE b:NEW y:. w:SAL"},
      {"a -- comment\n/* block\n comment */ b", "w:A w:B"},
      {"select 1 - -2", "w:SELECT n:1 y:- y:- n:2"},
      {"'open", "E:ORA-01756: quoted string not properly terminated"},
      {"q'[open", "E:ORA-01756: quoted string not properly terminated"},
      {"a /* open", "w:A E:ORA-01742: comment not properly terminated"},
      {"\"\"", "E:ORA-01741: illegal zero-length identifier"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.source), c.tokens) << c.source;
}

TEST(Lexer, PositionsCountLinesAndColumnsFromOne) {
  std::string source = "select x\n  from  t\r\n where y = 'a\nb' and z";
  auto tokens = Lexer::tokenize(source);
  struct Where {
    const char* text;
    uint32_t line, column;
  } expected[] = {{"SELECT", 1, 1}, {"X", 1, 8}, {"FROM", 2, 3}, {"T", 2, 9},
                  {"WHERE", 3, 2},  {"Y", 3, 8}, {"=", 3, 10},  {"a\nb", 3, 12},
                  {"AND", 4, 4},    {"Z", 4, 8}};
  ASSERT_EQ(tokens.size(), std::size(expected) + 1);
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tokens[i].text, expected[i].text);
    EXPECT_EQ(tokens[i].line, expected[i].line) << expected[i].text;
    EXPECT_EQ(tokens[i].column, expected[i].column) << expected[i].text;
    EXPECT_EQ(source.substr(tokens[i].offset, 1)[0], source[tokens[i].offset]);
  }
  // Offsets and lengths cover exactly the token's source bytes.
  EXPECT_EQ(source.substr(tokens[7].offset, tokens[7].length), "'a\nb'");
}

TEST(Lexer, BinaryBytesAndLongInputDoNotBreakIt) {
  static const char raw[] = "select '\x01\xff\x00z' from dual";
  std::string binary(raw, sizeof raw - 1);
  auto tokens = Lexer::tokenize(binary);
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].kind, TokenKind::String);
  EXPECT_EQ(tokens[1].text, std::string("\x01\xff\x00z", 4));

  std::string big = "select '" + std::string(1 << 20, 'x') + "' from dual";
  auto bigTokens = Lexer::tokenize(big);
  ASSERT_EQ(bigTokens.size(), 5u);
  EXPECT_EQ(bigTokens[1].text.size(), size_t{1} << 20);
}

TEST(Lexer, NamesPastOneHundredTwentyEightBytesAreTooLong) {
  for (const std::string& name : {std::string(129, 'a'), "\"" + std::string(129, 'b') + "\""}) {
    auto tokens = Lexer::tokenize("select " + name + " from dual");
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].kind, TokenKind::Error) << name;
    EXPECT_EQ(tokens[1].text, "ORA-00972: identifier is too long");
  }
  for (const std::string& name : {std::string(128, 'a'), "\"" + std::string(128, 'b') + "\""}) {
    auto tokens = Lexer::tokenize(name);
    EXPECT_NE(tokens[0].kind, TokenKind::Error) << "128 bytes are allowed";
  }
}

}  // namespace
}  // namespace engine::syntax
