#pragma once
// Text: a fixed-capacity UTF-8 string held inline, so that names, label texts
// and popups can change every frame without touching the heap.

#include <cstddef>
#include <cstdint>
#include <string_view>

class Text {
 public:
  static constexpr std::size_t kCapacity = 127;

  constexpr Text() = default;
  Text(std::string_view text) { Assign(text); }  // NOLINT: implicit by design, texts read like strings

  // Longer input is cut at the last whole UTF-8 character that fits.
  Text& Assign(std::string_view text);
  Text& Append(std::string_view text);
  // Appends the plain decimal form, with a minus sign when negative.
  Text& Append(std::int64_t number);
  Text& Append(int number) { return Append(static_cast<std::int64_t>(number)); }
  void Clear() { length_ = 0; }

  std::string_view View() const { return {bytes_, length_}; }
  std::size_t Size() const { return length_; }
  bool Empty() const { return length_ == 0; }

  friend bool operator==(const Text& a, const Text& b) { return a.View() == b.View(); }
  friend bool operator==(const Text& a, std::string_view b) { return a.View() == b; }

 private:
  std::uint8_t length_ = 0;
  char bytes_[kCapacity] = {};
};

// Builds a text from pieces: Concat("TIME:", timeLeft).
template <typename... Parts>
Text Concat(const Parts&... parts) {
  Text text;
  (text.Append(parts), ...);
  return text;
}
