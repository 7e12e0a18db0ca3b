#pragma once
// The game's own random numbers: the same seed gives the same numbers on
// every build, whatever its standard library (the desktop's libstdc++ and the
// page's libc++ draw differently from one engine through their
// distributions).
//
// A draw is a pure function of its key, not the next value of a stream: a
// throw in a given game second from a given launcher takes the same numbers
// however many draws other launchers, seconds or menus made before it. So two
// games of one seed see the same pieces from the same launchers in the same
// seconds as far as the rules let them throw at all.
//
// The mix is SplitMix64's finaliser, a well-studied 64-bit bijection with full
// avalanche: cheap (a few multiplies), integer-only and exact everywhere.
// Bounded draws take the top 32 bits of successive mixed words by Lemire's
// multiply-and-reject, so every value of 0..n is equally likely.

#include <cstdint>
#include <string_view>

// SplitMix64's output function.
std::uint64_t MixBits(std::uint64_t value);

// What a draw is keyed by: the game's seed, the game second (seconds since
// the game began), the launcher, and the draw's number within that second
// and launcher.
struct DrawKey {
  std::uint64_t seed = 0;
  std::int32_t second = 0;
  std::int32_t launcher = 0;
  std::int32_t draw = 0;
};

// Uniform on 0..n inclusive; 0 for n <= 0.
int KeyedDraw(const DrawKey& key, int n);

// The seed of a day's challenge made from its date alone ("2026-12-18"):
// every copy of the game makes the same one without asking anyone.
std::uint64_t DateSeed(std::string_view day);
