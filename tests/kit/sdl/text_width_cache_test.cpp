/*
 * Checks the cache of measured widths, where a lookup gives the stored width or -1. An entry must
 * answer only to its own font state and text, even when many texts compete for few places. Losing
 * an entry is allowed, but returning another text's width is not.
 */
#include "kit/sdl/text_width_cache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kitsdl::TextWidthCache;

TEST(TextWidthCacheTest, FindsAWidthOnlyUnderItsWholeKey) {
  TextWidthCache cache;
  cache.Insert(3, "TIME:57", 70);
  EXPECT_EQ(cache.Find(3, std::string("TIME:57")), 70);
  struct Miss {
    const char* why;
    std::uint64_t fontState;
    std::string_view text;
  };
  // Each row changes one part of the stored key, so a match on only part of it would show.
  const Miss misses[] = {
      {"another font state", 4, "TIME:57"}, {"an older font state", 2, "TIME:57"}, {"a prefix", 3, "TIME:5"},
      {"a longer text", 3, "TIME:570"},      {"another text", 3, "TIME:58"},       {"the empty state", 0, "TIME:57"},
  };
  for (const Miss& miss : misses) EXPECT_EQ(cache.Find(miss.fontState, miss.text), -1) << miss.why;
}

TEST(TextWidthCacheTest, NeverGivesAnotherTextsWidthWhenPlacesAreShared) {
  TextWidthCache cache;
  // Four texts for every entry, so at least three quarters of them must be lost.
  constexpr int kTexts = 4 * static_cast<int>(TextWidthCache::kEntries);
  for (int i = 0; i < kTexts; ++i) cache.Insert(1, "POINT:" + std::to_string(i), i);
  int held = 0;
  for (int i = 0; i < kTexts; ++i) {
    const int width = cache.Find(1, "POINT:" + std::to_string(i));
    // Only -1 means absent; the first text's width of 0 is a real value.
    if (width == -1) continue;
    EXPECT_EQ(width, i);
    ++held;
  }
  EXPECT_GT(held, 0);
  EXPECT_LE(held, static_cast<int>(TextWidthCache::kEntries));
  // The last text inserted always holds its place.
  EXPECT_EQ(cache.Find(1, "POINT:" + std::to_string(kTexts - 1)), kTexts - 1);
}

TEST(TextWidthCacheTest, HoldsTextsUpToItsLengthAndForgetsOnClear) {
  TextWidthCache cache;
  const std::string longest(TextWidthCache::kMaxTextBytes, 'W');
  const std::string tooLong = longest + "W";
  cache.Insert(5, longest, 400);
  // One byte over the limit is not held, and must not disturb the longest text that fits.
  cache.Insert(5, tooLong, 410);
  cache.Insert(5, "refused", -1);
  EXPECT_EQ(cache.Find(5, longest), 400);
  EXPECT_EQ(cache.Find(5, tooLong), -1);
  EXPECT_EQ(cache.Find(5, "refused"), -1) << "a failed measure is not held";
  cache.Clear();
  EXPECT_EQ(cache.Find(5, longest), -1);
}

}  // namespace
