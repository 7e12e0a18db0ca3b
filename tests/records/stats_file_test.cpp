// The stats file byte for byte. Writer and reader share their code, so a round
// trip cannot show a wrong checksum or a moved field: these files are written
// out here from the counters they hold, with the checksum worked out from the
// FNV-1a definition, and must be exactly what the game writes and reads.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/progress.h"
#include "records/record_files.h"

namespace {

using record_files::Bytes;

constexpr std::uint32_t kFnvBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// FNV-1a over 32 bits: for each byte, xor it in, then multiply by the prime.
constexpr std::uint32_t Fnv1a(std::span<const std::uint8_t> bytes, std::uint32_t basis = kFnvBasis) {
  std::uint32_t hash = basis;
  for (std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= kFnvPrime;
  }
  return hash;
}

constexpr std::uint32_t Fnv1aOf(std::string_view text) {
  std::uint32_t hash = kFnvBasis;
  for (char c : text) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= kFnvPrime;
  }
  return hash;
}
// The published test vectors, so the checksums below come from the real FNV-1a.
static_assert(Fnv1aOf("") == 0x811C9DC5u);
static_assert(Fnv1aOf("a") == 0xE40C292Cu);
static_assert(Fnv1aOf("foobar") == 0xBF9CF968u);

constexpr std::size_t kBody = 28;  // everything before the checksum
using Body = std::array<std::uint8_t, kBody>;

Bytes WithChecksum(const Body& body, std::uint32_t checksum) {
  Bytes file(body.begin(), body.end());
  for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(checksum >> (8 * i)));
  return file;
}

Bytes FileOf(const Body& body) { return WithChecksum(body, Fnv1a(body)); }

struct StatsFixture {
  const char* what;
  ProgressStats stats;
  Body body;  // "ZVST", version 1, NORMAL, HARD, ENDLESS games, NORMAL >= 1M, NORMAL >= 1.5M; little-endian
};

const StatsFixture kFixtures[] = {
    {"nothing counted yet",
     {},
     {'Z', 'V', 'S', 'T', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"a seasoned player",
     {{31, 12, 205}, 10, 5},
     {'Z', 'V', 'S', 'T', 1, 0, 0, 0, 31, 0, 0, 0, 12, 0, 0, 0, 205, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0}},
    // No two counter bytes alike, so a field at the wrong offset or in the wrong byte order shows.
    {"every counter byte different",
     {{0x04030201, 0x08070605, 0x0C0B0A09}, 0x100F0E0D, 0x7F131211},
     {'Z', 'V', 'S', 'T', 1, 0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
      0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x7F}},
};

void ExpectCounters(const ProgressStats& read, const ProgressStats& expected) {
  EXPECT_EQ(read.gamesFinished, expected.gamesFinished);
  EXPECT_EQ(read.normalGamesOver1M, expected.normalGamesOver1M);
  EXPECT_EQ(read.normalGamesOver1500K, expected.normalGamesOver1500K);
}

TEST(StatsFileTest, WriteStatsWritesExactlyTheFixtureBytes) {
  for (const StatsFixture& f : kFixtures) {
    SCOPED_TRACE(f.what);
    record_files::TempWorkingFolder folder;
    ASSERT_TRUE(WriteStats(f.stats));
    EXPECT_EQ(record_files::ReadBytes(kStatsPath), FileOf(f.body));
  }
}

TEST(StatsFileTest, LoadStatsReadsEveryFixture) {
  for (const StatsFixture& f : kFixtures) {
    SCOPED_TRACE(f.what);
    record_files::TempWorkingFolder folder;
    record_files::WriteBytes(kStatsPath, FileOf(f.body));
    ExpectCounters(LoadStats(), f.stats);
  }
}

// Players keep this file across upgrades: one written by version 1.0.0, checksum and all.
TEST(StatsFileTest, AFileMadeByThisVersionKeepsLoading) {
  const Bytes madeToday = {0x5A, 0x56, 0x53, 0x54, 0x01, 0x00, 0x00, 0x00, 0x1F, 0x00, 0x00,
                           0x00, 0x0C, 0x00, 0x00, 0x00, 0xCD, 0x00, 0x00, 0x00, 0x0A, 0x00,
                           0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x66, 0xE8, 0x39, 0xB0};
  record_files::TempWorkingFolder folder;
  record_files::WriteBytes(kStatsPath, madeToday);
  ExpectCounters(LoadStats(), {{31, 12, 205}, 10, 5});
}

// Files one slip away from a good one: each is refused and counts as all zeros.
TEST(StatsFileTest, NearMissesOfAGoodFileCountAsZero) {
  const StatsFixture& good = kFixtures[1];
  Body version2 = good.body;
  version2[4] = 2;
  Body lowerMagic = good.body;
  lowerMagic[0] = 'z';
  const std::uint32_t checksum = Fnv1a(good.body);
  const std::uint32_t swapped = (checksum >> 24) | ((checksum >> 8) & 0xFF00u) | ((checksum << 8) & 0xFF0000u) |
                                (checksum << 24);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"checksum of the first 24 bytes only", WithChecksum(good.body, Fnv1a(std::span(good.body).first(24)))},
      {"checksum from another basis", WithChecksum(good.body, Fnv1a(good.body, 0))},
      {"checksum stored big-endian", WithChecksum(good.body, swapped)},
      {"version 2", FileOf(version2)},
      {"another magic", FileOf(lowerMagic)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record_files::TempWorkingFolder folder;
    record_files::WriteBytes(kStatsPath, c.file);
    ExpectCounters(LoadStats(), {});
  }
}

}  // namespace
