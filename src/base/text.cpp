#include "base/text.h"

#include <cstring>

Text& Text::Assign(std::string_view text) {
  length_ = 0;
  return Append(text);
}

Text& Text::Append(std::string_view text) {
  std::size_t room = kCapacity - length_;
  std::size_t n = text.size();
  if (n > room) {
    n = room;
    // Never leave half of a multi-byte character behind.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  // An empty view may hold no pointer at all, which memmove must not be given.
  if (n == 0) return *this;
  std::memmove(bytes_ + length_, text.data(), n);  // text may view this very buffer
  length_ = static_cast<std::uint8_t>(length_ + n);
  return *this;
}

Text& Text::Append(std::int64_t number) {
  char digits[24];
  int count = 0;
  bool negative = number < 0;
  // Work on the negative side so that the smallest value needs no special case.
  std::int64_t rest = negative ? number : -number;
  do {
    digits[count++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (negative) digits[count++] = '-';
  char out[24];
  for (int i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return Append(std::string_view(out, static_cast<std::size_t>(count)));
}
