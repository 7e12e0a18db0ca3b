/*
 * Keeps the best game of each recent day in a fixed-size table and moves it to and from its file.
 * One field list, DailyFields, serves both directions, so loading and writing cannot disagree on
 * the layout. Loading gives an empty table unless length, magic, version, checksum and day order
 * all hold. EnterDailyGame changes only the table in memory and relies on that order, so its
 * caller has to write the table afterwards.
 */
#include "records/daily_results.h"

#include <algorithm>

#include "records/byte_layout.h"
#include "records/safe_file.h"

namespace {

constexpr std::array<std::uint8_t, 4> kDailyMagic = {'Z', 'V', 'D', 'Y'};
constexpr std::int32_t kDailyVersion = 1;

using DailyBytes = std::array<std::uint8_t, kDailyBytes>;

// What the file holds before its checksum, in file order.
struct DailyFile {
  std::array<std::uint8_t, 4> magic = kDailyMagic;
  std::int32_t version = kDailyVersion;
  DailyResults results;
};

template <class Walk, class File>
constexpr void DailyFields(Walk& walk, File& file) {
  walk.Field(file.magic);
  walk.Field(file.version);
  for (auto& best : file.results.days) {
    walk.Field(best.day);
    walk.Field(best.score);
    walk.Field(best.chain);
  }
}
constexpr int kChecksumAt = kDailyBytes - 4;
static_assert(LaidOutBytes<DailyFile>([](auto& walk, auto& file) { DailyFields(walk, file); }) == kChecksumAt);

std::uint32_t Checksum(const DailyBytes& bytes) { return Fnv1a32(std::span(bytes).first(kChecksumAt)); }

// The latest day first, each day once, the empty entries last.
bool InOrder(const DailyResults& results) {
  // Days 12, 10, -1, -1 pass; 12, 12 fails as a repeat, and 12, -1, 10 fails because a day follows
  // an empty entry.
  for (int i = 1; i < kDailyDays; ++i) {
    const DailyBest& before = results.days[i - 1];
    const DailyBest& after = results.days[i];
    if (after.day < -1 || (after.day != -1 && (before.day == -1 || after.day >= before.day))) return false;
  }
  // The loop tests only the later entry of each pair against -1, so the first one is tested here.
  return results.days[0].day >= -1;
}

}  // namespace

DailyResults LoadDailyResults() {
  DailyBytes bytes{};
  if (ReadFilePrefix(kDailyPath, bytes) != kDailyBytes) return {};
  DailyFile file;
  std::uint32_t checksum = 0;
  ByteReader reader(bytes);
  DailyFields(reader, file);
  reader.Field(checksum);
  if (file.magic != kDailyMagic || file.version != kDailyVersion || checksum != Checksum(bytes) ||
      !InOrder(file.results)) {
    return {};
  }
  return file.results;
}

bool WriteDailyResults(const DailyResults& results) {
  DailyBytes bytes{};
  const DailyFile file{.results = results};
  ByteWriter writer(bytes);
  DailyFields(writer, file);
  // The fields end exactly at kChecksumAt, so the checksum lands in the last four bytes and covers
  // none of itself.
  writer.Field(Checksum(bytes));
  return WriteFileSafely(kDailyPath, bytes);
}

bool EnterDailyGame(DailyResults& results, std::int32_t day, std::int32_t score, std::int32_t chain) {
  auto& days = results.days;
  for (DailyBest& best : days) {
    if (best.day != day) continue;
    if (score <= best.score) return false;
    best.score = score;
    best.chain = chain;
    return true;
  }
  // A new day goes where the order puts it; the oldest day held falls off the end.
  auto at = std::find_if(days.begin(), days.end(), [day](const DailyBest& best) { return best.day < day; });
  // Empty entries hold -1, below every real day, so a table with room never ends up here.
  if (at == days.end()) return false;
  // With 12, 10, 9 held and day 11 new, 10 and everything after it move one place back and 11
  // takes the gap.
  std::move_backward(at, days.end() - 1, days.end());
  *at = {day, score, chain};
  return true;
}

const DailyBest* BestOfDay(const DailyResults& results, std::int32_t day) {
  for (const DailyBest& best : results.days) {
    // Without the test for day >= 0, asking for -1 would return an empty entry as a result.
    if (best.day == day && day >= 0) return &best;
  }
  return nullptr;
}
