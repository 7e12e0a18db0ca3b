/*
 * Keeps rendered strings in a fixed array of slots, reached by hash through a multimap and ordered
 * by use through a linked list of slot numbers. Find moves a hit to the newest end; Insert takes
 * an unused slot, or drops the oldest once all are filled. Slots never move, so a returned pointer
 * keeps its text until that slot is reused or the cache is cleared.
 */
#include "kit/sdl/text_cache.h"

#include <functional>

namespace kitsdl {

// At least one slot, so that a full cache has an oldest entry for Insert to drop.
TextCache::TextCache(std::size_t capacity, Release release) : slots_(capacity > 0 ? capacity : 1), release_(release) {
  index_.reserve(slots_.size());
}

TextCache::~TextCache() { Clear(); }

std::size_t TextCache::Hash(std::uint64_t fontState, std::uint32_t colour, std::uint32_t edge, std::string_view text) {
  std::size_t h = std::hash<std::string_view>{}(text);
  h ^= std::hash<std::uint64_t>{}(fontState) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  h ^= std::hash<std::uint64_t>{}((std::uint64_t{edge} << 32) | colour) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

const RenderedText* TextCache::Find(std::uint64_t fontState, std::uint32_t colour, std::uint32_t edge,
                                    std::string_view text) {
  auto [first, last] = index_.equal_range(Hash(fontState, colour, edge, text));
  for (auto it = first; it != last; ++it) {
    Slot& slot = slots_[it->second];
    // Different keys can share a hash, so the whole key is compared before a slot counts as a hit.
    if (slot.fontState == fontState && slot.colour == colour && slot.edge == edge && slot.text == text) {
      Unlink(it->second);
      PushNewest(it->second);
      ++hits_;
      return &slot.rendered;
    }
  }
  ++misses_;
  return nullptr;
}

const RenderedText* TextCache::Insert(std::uint64_t fontState, std::uint32_t colour, std::uint32_t edge,
                                      std::string_view text, RenderedText rendered) {
  int at;
  if (size_ < slots_.size()) {
    at = static_cast<int>(size_++);
  } else {
    at = oldest_;
    Drop(at);
  }
  Slot& slot = slots_[at];
  slot.fontState = fontState;
  slot.colour = colour;
  slot.edge = edge;
  slot.text.assign(text);
  slot.hash = Hash(fontState, colour, edge, text);
  slot.rendered = rendered;
  index_.emplace(slot.hash, at);
  PushNewest(at);
  return &slot.rendered;
}

void TextCache::Clear() {
  // Slots fill from index 0 and are then reused in place, so the first size_ slots are exactly
  // those in use.
  for (std::size_t i = 0; i < size_; ++i) {
    if (slots_[i].rendered.texture != nullptr) release_(slots_[i].rendered.texture);
    slots_[i].rendered = {};
  }
  index_.clear();
  size_ = 0;
  newest_ = oldest_ = -1;
}

void TextCache::Unlink(int at) {
  Slot& slot = slots_[at];
  // No neighbour on a side means the slot is that end of the list, so the end itself moves.
  if (slot.newer >= 0) {
    slots_[slot.newer].older = slot.older;
  } else {
    newest_ = slot.older;
  }
  if (slot.older >= 0) {
    slots_[slot.older].newer = slot.newer;
  } else {
    oldest_ = slot.newer;
  }
  slot.newer = slot.older = -1;
}

void TextCache::PushNewest(int at) {
  Slot& slot = slots_[at];
  slot.older = newest_;
  slot.newer = -1;
  if (newest_ >= 0) slots_[newest_].newer = at;
  newest_ = at;
  if (oldest_ < 0) oldest_ = at;
}

// Unlinks a slot and gives its texture back; the slot is then free for reuse.
void TextCache::Drop(int at) {
  Slot& slot = slots_[at];
  // Other slots may be listed under the same hash, so only the entry naming this slot is erased.
  // The stored hash must still be the old key's, which is why Insert drops before it overwrites.
  auto [first, last] = index_.equal_range(slot.hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == at) {
      index_.erase(it);
      break;
    }
  }
  Unlink(at);
  if (slot.rendered.texture != nullptr) release_(slot.rendered.texture);
  slot.rendered = {};
}

}  // namespace kitsdl
