/*
 * Keeps text widths in a fixed table where a hash of font state and text picks the one entry a
 * string may occupy. Find compares the whole key there, so a collision reads as a miss, and Insert
 * overwrites what the entry held.
 */
#include "kit/sdl/text_width_cache.h"

#include <algorithm>

namespace kitsdl {

std::size_t TextWidthCache::Place(std::uint64_t fontState, std::string_view text) {
  std::uint64_t h = 0xCBF29CE484222325ull ^ fontState;  // FNV-1a, seeded with the state
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return static_cast<std::size_t>((h ^ (h >> 32)) % kEntries);
}

int TextWidthCache::Find(std::uint64_t fontState, std::string_view text) const {
  // State 0 marks an unused entry; without this check, looking up an empty text in state 0 would
  // match one and return 0.
  if (fontState == 0 || text.size() > kMaxTextBytes) return -1;
  const Entry& entry = entries_[Place(fontState, text)];
  if (entry.fontState != fontState || std::string_view(entry.text, entry.length) != text) return -1;
  return entry.width;
}

void TextWidthCache::Insert(std::uint64_t fontState, std::string_view text, int width) {
  if (fontState == 0 || width < 0 || text.size() > kMaxTextBytes) return;
  Entry& entry = entries_[Place(fontState, text)];
  entry.fontState = fontState;
  entry.width = width;
  entry.length = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), entry.text);
}

}  // namespace kitsdl
