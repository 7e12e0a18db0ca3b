#pragma once
// The widths of measured strings, so a text measured every frame (a label the
// HUD writes each frame, most often unchanged) asks the font once.
//
// Key: (font state, text), the font state as in TextCache: a change of face,
// size, type or thickness makes every older width unfindable. Direct-mapped:
// a text whose place another took is measured again. Texts longer than
// kMaxTextBytes are never held. Fixed size; nothing is allocated.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kitsdl {

class TextWidthCache {
 public:
  static constexpr std::size_t kEntries = 256;
  static constexpr std::size_t kMaxTextBytes = 46;

  // The width held for the text in that font state, or -1.
  int Find(std::uint64_t fontState, std::string_view text) const;
  // Holds a width (>= 0) in the text's place; a text too long is not held.
  void Insert(std::uint64_t fontState, std::string_view text, int width);
  // Forgets every width (the fonts were closed: the same state may measure otherwise after).
  void Clear() { entries_ = {}; }

 private:
  struct Entry {
    std::uint64_t fontState = 0;  // 0: empty (font states start at 1)
    std::int32_t width = 0;
    std::uint8_t length = 0;
    char text[kMaxTextBytes] = {};
  };
  static std::size_t Place(std::uint64_t fontState, std::string_view text);

  std::array<Entry, kEntries> entries_{};
};

}  // namespace kitsdl
