// The save record as the game reads it at start: any bytes at
// data/save/save0.dat. Reading never writes, and the record read is the
// file's first 484 bytes with a zero tail, exactly: what loads and is written
// back gives those bytes again, and loads the same record once more.

#include <algorithm>
#include <cstdint>

#include "base/data_paths.h"
#include "fuzz_support.h"
#include "records/save_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& folder = fuzz_support::UseScratchPlayerFolder();
  fuzz_support::WriteWholeFile(WritablePath(kSavePath), fuzz_support::Bytes(data, size));

  TheSaveRecord() = SaveRecord();
  TheSaveRecord().highScore = 7;  // whatever the last run left must not show through
  LoadSaveRecord();

  SaveRecordBytes expected{};
  std::copy_n(data, std::min(size, expected.size()), expected.begin());
  const SaveRecordBytes written = SaveRecordToBytes(TheSaveRecord());
  FUZZ_CHECK(written == expected);
  FUZZ_CHECK(SaveRecordToBytes(SaveRecordFromBytes(written)) == written);
  // Only the input's own file stands in the folder.
  FUZZ_CHECK((fuzz_support::FolderContents(folder) == std::vector<std::string>{"save", "save/save0.dat"}));
  return 0;
}
