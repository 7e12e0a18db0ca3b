#include "base/game_random.h"

namespace {

// The golden-ratio increment SplitMix64 steps its counter by.
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

std::uint64_t KeyBits(const DrawKey& key) {
  std::uint64_t bits = MixBits(key.seed + kGolden * (std::uint64_t{static_cast<std::uint32_t>(key.second)} + 1));
  const std::uint64_t where = std::uint64_t{static_cast<std::uint32_t>(key.launcher)} << 32 |
                              std::uint64_t{static_cast<std::uint32_t>(key.draw)};
  return MixBits(bits ^ where);
}

}  // namespace

std::uint64_t MixBits(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

int KeyedDraw(const DrawKey& key, int n) {
  if (n <= 0) return 0;
  const std::uint64_t base = KeyBits(key);
  const auto range = static_cast<std::uint32_t>(n) + 1u;
  // Lemire: the high half of word * range, rejecting the few low halves
  // that would favour small values. A rejection takes the next word.
  const std::uint32_t threshold = (0u - range) % range;
  for (std::uint64_t i = 0;; ++i) {
    const auto word = static_cast<std::uint32_t>(MixBits(base + kGolden * i) >> 32);
    const std::uint64_t product = std::uint64_t{word} * range;
    if (static_cast<std::uint32_t>(product) >= threshold) return static_cast<int>(product >> 32);
  }
}

std::uint64_t DateSeed(std::string_view day) {
  // FNV-1a over the text, then the mix: a change of any character moves every bit.
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (char c : day) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ull;
  }
  return MixBits(hash);
}
