/*
 * Derives the seed from DayText's exact output; changing that text's form would change every day's
 * seed.
 */
#include "board/daily.h"

#include "board/board_time.h"
#include "board/crypto.h"

std::uint64_t DailySeed(std::span<const std::uint8_t> secret, std::int32_t day) {
  const Digest mac = HmacSha256(secret, DayText(day));
  std::uint64_t seed = 0;
  for (int i = 0; i < 8; ++i) seed = seed << 8 | mac[static_cast<std::size_t>(i)];
  return seed;
}
