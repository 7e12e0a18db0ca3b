// Random numbers, seeded by the kit.

#include <chrono>
#include <cstdint>
#include <random>

#include "kit/kit.h"

namespace kitsdl {
namespace {

std::mt19937& Generator() {
  static std::mt19937 generator([] {
    std::random_device device;
    auto now = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::seed_seq seed{device(), device(), static_cast<unsigned>(now), static_cast<unsigned>(now >> 32)};
    return std::mt19937(seed);
  }());
  return generator;
}

}  // namespace
}  // namespace kitsdl

std::uint64_t KitSeed() {
  // The system's source (getrandom on Linux, crypto.getRandomValues in a
  // browser), not the generator above, whose state a seed could betray.
  std::random_device device;
  return std::uint64_t{device()} << 32 | device();
}

int KitRandom(int n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<int>(0, n)(kitsdl::Generator());
}
