// Player keys and names.

#include "board/players.h"

#include <gtest/gtest.h>

namespace {

// Lengths 31 and 33 stand on either side of the one accepted, and "g" is the first letter past the
// hex digits.
TEST(PlayersTest, AKeyIs32LowerCaseHexCharacters) {
  const std::pair<std::string, bool> cases[] = {
      {"0123456789abcdef0123456789abcdef", true}, {"ffffffffffffffffffffffffffffffff", true},
      {"0123456789abcdef0123456789abcde", false}, {"0123456789abcdef0123456789abcdef0", false},
      {"0123456789ABCDEF0123456789abcdef", false}, {"0123456789abcdeg0123456789abcdef", false},
      {"", false},
  };
  for (const auto& [key, good] : cases) EXPECT_EQ(IsPlayerKey(key), good) << key;
}

// The sixteen letters A to P pass and the seventeen A to Q fail. A single blank inside a name is
// fine, two in a row are not. The name with a NUL needs its explicit length of 3: without it the
// string would end at "a", a good name.
TEST(PlayersTest, ANameIsShortPlainAsciiWithoutBlanksAtItsEdges) {
  const std::pair<std::string, bool> cases[] = {
      {"A", true}, {"Ann", true}, {"ann.b_c-d 9", true}, {"ABCDEFGHIJKLMNOP", true}, {"1.2-3_4", true},
      {"", false}, {"ABCDEFGHIJKLMNOPQ", false}, {" Ann", false}, {"Ann ", false}, {"A  b", false},
      {"<b>", false}, {"a&b", false}, {"a'b", false}, {"a\"b", false}, {"a;b", false}, {"a/b", false},
      {"a\\b", false}, {"a\tb", false}, {"a\nb", false}, {std::string("a\0b", 3), false},
      {"J\xc3\xb6rg", false}, {"\xef\xbc\xa1", false}, {"a%20b", false},
  };
  for (const auto& [name, good] : cases) EXPECT_EQ(IsPlayerName(name), good) << name;
}

TEST(PlayersTest, NamesFoldToLowerCaseAndKeysHashApart) {
  EXPECT_EQ(FoldName("Ann.B_C-D 9"), "ann.b_c-d 9");
  EXPECT_EQ(FoldName("ANN"), FoldName("ann"));
  // The keys differ only in their last digit.
  EXPECT_NE(HashPlayerKey("0123456789abcdef0123456789abcdef"), HashPlayerKey("0123456789abcdef0123456789abcdee"));
  // SHA-256 of "abc", the standard's own example.
  const KeyHash abc = HashPlayerKey("abc");
  // The first and last of the 32 bytes together pin the digest's byte order.
  EXPECT_EQ(abc[0], 0xba);
  EXPECT_EQ(abc[31], 0xad);
}

}  // namespace
