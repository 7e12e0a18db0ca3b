/*
 * Checks the random numbers that come from a key instead of a running state: the same seed,
 * second, launcher and draw give the same number every time. The bit mix is compared with known
 * outputs, whole draws with a table of pinned cases, and the spread with a chi-square sum. A
 * change to the mix or to the way the key is folded in moves the pinned numbers and fails here.
 */
#include "base/game_random.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(GameRandomTest, TheMixIsSplitMix64) {
  // SplitMix64's first outputs from state 0, as published with the algorithm.
  constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;
  // SplitMix64 adds the constant to its state before mixing, so from state 0 its k-th output is
  // the mix of k times the constant.
  EXPECT_EQ(MixBits(kGolden), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(MixBits(2 * kGolden), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(MixBits(3 * kGolden), 0x06C45D188009454Full);
}

TEST(GameRandomTest, PinnedDrawsStayWhereTheyAre) {
  std::ifstream table(ZELVORA_TEST_RANDOM_CASES);
  ASSERT_TRUE(table) << ZELVORA_TEST_RANDOM_CASES;
  int cases = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    DrawKey key;
    int n = 0, expected = 0;
    ASSERT_TRUE(fields >> key.seed >> key.second >> key.launcher >> key.draw >> n >> expected) << line;
    EXPECT_EQ(KeyedDraw(key, n), expected) << line;
    ++cases;
  }
  // Keeps a table that is empty or all remarks from passing without a check.
  EXPECT_GE(cases, 10);
}

TEST(GameRandomTest, DrawsStayInRangeAndCoverItEvenly) {
  // 13 kinds of piece, as the rules draw them: each value about 1/13 of the
  // time over many keys (a bias of a few percent would show far past this bound).
  constexpr int kDraws = 130000;
  std::array<int, 13> counts = {};
  for (int i = 0; i < kDraws; ++i) {
    // The bound is inclusive: 12 gives the 13 values 0 to 12.
    const int value = KeyedDraw({0x5EEDull, i / 40, i % 4, i % 10}, 12);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 12);
    ++counts[value];
  }
  double chiSquare = 0;
  // 130000 draws over 13 values make 10000 expected for each; a count of 10200 adds 200 * 200 /
  // 10000 = 4.
  for (int count : counts) chiSquare += (count - 10000.0) * (count - 10000.0) / 10000.0;
  EXPECT_LT(chiSquare, 40.0) << "12 degrees of freedom: 40 is far in the tail";
}

TEST(GameRandomTest, EveryPartOfTheKeyMovesTheDraw) {
  const DrawKey base{1234, 10, 2, 0};
  auto sequence = [](DrawKey key) {
    std::string values;
    // Sixteen draws are joined because a single number out of 1001 could match under two keys by
    // chance.
    for (int i = 0; i < 16; ++i, ++key.draw) values += std::to_string(KeyedDraw(key, 1000)) + ",";
    return values;
  };
  const std::string same = sequence(base);
  EXPECT_EQ(sequence(base), same) << "a key draws the same numbers every time";
  EXPECT_NE(sequence({1235, 10, 2, 0}), same);
  EXPECT_NE(sequence({1234, 11, 2, 0}), same);
  EXPECT_NE(sequence({1234, 10, 3, 0}), same);
  // Starting at draw 1 gives the base sequence moved on by one place.
  EXPECT_NE(sequence({1234, 10, 2, 1}), same);
}

TEST(GameRandomTest, ADaySeedIsTheDatesAlone) {
  EXPECT_EQ(DateSeed("2026-12-18"), 0x67447E0E7BBB889Eull);
  EXPECT_EQ(DateSeed("2026-12-18"), DateSeed(std::string("2026-12-18")));
  EXPECT_NE(DateSeed("2026-12-18"), DateSeed("2026-12-19"));
}

}  // namespace
