#pragma once
// The daily challenge's seed: a keyed hash of the board's secret and the
// day's date, so every server sharing one database makes the same seed for a
// day, and nobody without the secret knows a day's seed before the board
// gives it out on that day.

#include <cstdint>
#include <span>

// The first 8 bytes of HMAC-SHA256(secret, "YYYY-MM-DD"), read big-endian.
std::uint64_t DailySeed(std::span<const std::uint8_t> secret, std::int32_t day);
inline constexpr std::size_t kDailySecretBytes = 32;
