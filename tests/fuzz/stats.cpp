// The counters file as the game reads it after a finished game: any bytes at
// data/save/stats0.dat. Reading never writes; a file too short to hold the
// counters, or not starting like one, counts as all zeros.

#include <cstdint>
#include <cstring>

#include "base/data_paths.h"
#include "fuzz_support.h"
#include "records/progress.h"

namespace {

bool AllZero(const ProgressStats& stats) {
  for (std::int32_t n : stats.gamesFinished) {
    if (n != 0) return false;
  }
  return stats.normalGamesOver1M == 0 && stats.normalGamesOver1500K == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzz_support::UseScratchPlayerFolder();
  fuzz_support::WriteWholeFile(WritablePath(kStatsPath), fuzz_support::Bytes(data, size));

  const ProgressStats stats = LoadStats();
  if (!AllZero(stats)) {
    FUZZ_CHECK(size >= static_cast<std::size_t>(kStatsBytes));
    FUZZ_CHECK(std::memcmp(data, "ZVST", 4) == 0);
  }
  FUZZ_CHECK((fuzz_support::FolderContents(folder) == std::vector<std::string>{"save", "save/stats0.dat"}));
  return 0;
}
