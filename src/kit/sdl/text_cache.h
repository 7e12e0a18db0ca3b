#pragma once
// A bounded cache of rendered strings, least recently used out first.
//
// Key: (font state, glyph colour, edge colour, text). The font state is a
// number the text module changes whenever the face, size, type or thickness
// changes, so a font change invalidates every older rendering without a flush:
// they are never found again and age out. A rendering holds the glyphs and
// their outline, so the same text in another glyph or edge colour is another
// entry. The cache owns the textures it holds and gives each one
// back through `release` when it is evicted or cleared.
//
// Find allocates nothing; Insert may (it runs when a string is rasterised,
// which costs far more).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kitsdl {

struct RenderedText {
  void* texture = nullptr;  // nullptr: the text renders to nothing
  int width = 0;
  int height = 0;
};

class TextCache {
 public:
  using Release = void (*)(void* texture);

  TextCache(std::size_t capacity, Release release);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The cached rendering, or nullptr. A hit becomes the most recently used entry.
  const RenderedText* Find(std::uint64_t fontState, std::uint32_t colour, std::uint32_t edge, std::string_view text);
  // Takes ownership of `rendered`; evicts the least recently used entry when full.
  // The key must not be cached already.
  const RenderedText* Insert(std::uint64_t fontState, std::uint32_t colour, std::uint32_t edge,
                             std::string_view text, RenderedText rendered);
  void Clear();

  std::size_t Size() const { return size_; }
  std::size_t Capacity() const { return slots_.size(); }
  long Hits() const { return hits_; }
  long Misses() const { return misses_; }

 private:
  struct Slot {
    std::uint64_t fontState = 0;
    std::uint32_t colour = 0;
    std::uint32_t edge = 0;
    std::string text;
    std::size_t hash = 0;
    RenderedText rendered;
    int newer = -1;  // towards the most recently used
    int older = -1;
  };

  static std::size_t Hash(std::uint64_t fontState, std::uint32_t colour, std::uint32_t edge, std::string_view text);
  void Unlink(int slot);
  void PushNewest(int slot);
  void Drop(int slot);

  std::vector<Slot> slots_;
  std::unordered_multimap<std::size_t, int> index_;  // hash -> slot
  Release release_;
  std::size_t size_ = 0;
  int newest_ = -1;
  int oldest_ = -1;
  long hits_ = 0;
  long misses_ = 0;
};

}  // namespace kitsdl
