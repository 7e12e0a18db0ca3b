/*
 * Checks the rendered-text cache without a renderer: textures are plain numbers cast to pointers,
 * and the release callback only notes them in a shared list. Each test inserts renderings under a
 * key of font state, colour, edge colour and text, then looks at what Find returns, what was
 * released and how many entries remain.
 */
#include "kit/sdl/text_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Textures are stand-in numbers; the fixture records which ones were released.
std::vector<std::intptr_t> released;
void Release(void* texture) { released.push_back(reinterpret_cast<std::intptr_t>(texture)); }
// The width repeats the id, so a test can tell from a hit which texture it got.
kitsdl::RenderedText Texture(std::intptr_t id) { return {reinterpret_cast<void*>(id), static_cast<int>(id), 1}; }

class TextCacheTest : public ::testing::Test {
 protected:
  // The list is global and a fixture's cache releases what it still holds after its test has
  // ended, so leftovers must be cleared here.
  void SetUp() override { released.clear(); }
  kitsdl::TextCache cache{3, Release};
};

TEST_F(TextCacheTest, FindsWhatWasInsertedUnderTheWholeKey) {
  cache.Insert(1, 0xFFFFFF, 0, "START", Texture(10));
  // A separate string object with the same letters must hit, so the text is compared by content
  // and not by address.
  const kitsdl::RenderedText* hit = cache.Find(1, 0xFFFFFF, 0, std::string("START"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->width, 10);
  EXPECT_EQ(cache.Find(2, 0xFFFFFF, 0, "START"), nullptr) << "another font state";
  EXPECT_EQ(cache.Find(1, 0xFF0000, 0, "START"), nullptr) << "another colour";
  EXPECT_EQ(cache.Find(1, 0xFFFFFF, 0x000080, "START"), nullptr) << "another edge colour";
  EXPECT_EQ(cache.Find(1, 0xFFFFFF, 0, "STAR"), nullptr) << "a prefix";
  // Checked before the lookups below, which add to the same counters.
  EXPECT_EQ(cache.Hits(), 1);
  EXPECT_EQ(cache.Misses(), 4);

  // The same glyphs with another outline are kept beside the first.
  cache.Insert(1, 0xFFFFFF, 0x000080, "START", Texture(11));
  // The lookups after the second insert show that it did not replace the first entry.
  ASSERT_NE(cache.Find(1, 0xFFFFFF, 0x000080, "START"), nullptr);
  EXPECT_EQ(cache.Find(1, 0xFFFFFF, 0x000080, "START")->width, 11);
  ASSERT_NE(cache.Find(1, 0xFFFFFF, 0, "START"), nullptr);
  EXPECT_EQ(cache.Find(1, 0xFFFFFF, 0, "START")->width, 10);
}

TEST_F(TextCacheTest, EvictsTheLeastRecentlyUsedAndReleasesIt) {
  cache.Insert(1, 0, 0, "a", Texture(1));
  cache.Insert(1, 0, 0, "b", Texture(2));
  cache.Insert(1, 0, 0, "c", Texture(3));
  // A hit counts as a use: the order a, b, c becomes b, c, a, so inserting "d" pushes out "b".
  ASSERT_NE(cache.Find(1, 0, 0, "a"), nullptr);  // "b" is now the oldest
  cache.Insert(1, 0, 0, "d", Texture(4));
  EXPECT_EQ(released, std::vector<std::intptr_t>{2});
  EXPECT_EQ(cache.Find(1, 0, 0, "b"), nullptr);
  for (const char* kept : {"a", "c", "d"}) EXPECT_NE(cache.Find(1, 0, 0, kept), nullptr) << kept;
  EXPECT_EQ(cache.Size(), 3u);
}

TEST_F(TextCacheTest, StaysBoundedUnderManyTexts) {
  // Ids start at 1 because Texture(0) would be a null pointer. With room for 3, the first 97 of
  // 100 texts are released and texts 97 to 99 stay.
  for (int i = 0; i < 100; ++i) cache.Insert(1, 0, 0, "text " + std::to_string(i), Texture(i + 1));
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(released.size(), 97u);
  for (int i = 97; i < 100; ++i) EXPECT_NE(cache.Find(1, 0, 0, "text " + std::to_string(i)), nullptr) << i;
}

TEST_F(TextCacheTest, ClearReleasesEverythingButEmptyRenderings) {
  cache.Insert(1, 0, 0, "shown", Texture(7));
  // An empty rendering takes an entry but has no texture to give back, so only 7 may show up in
  // the list.
  cache.Insert(1, 0, 0, "blank", {});
  cache.Clear();
  EXPECT_EQ(released, std::vector<std::intptr_t>{7});
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_EQ(cache.Find(1, 0, 0, "shown"), nullptr);
  cache.Insert(1, 0, 0, "again", Texture(8));
  EXPECT_NE(cache.Find(1, 0, 0, "again"), nullptr);
}

TEST(TextCache, ReleasesWhatItHoldsWhenDestroyed) {
  released.clear();
  {
    // The inner scope ends the cache's life before the list is checked.
    kitsdl::TextCache cache(4, Release);
    cache.Insert(1, 0, 0, "x", Texture(5));
  }
  EXPECT_EQ(released, std::vector<std::intptr_t>{5});
}

}  // namespace
