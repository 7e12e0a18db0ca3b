/*
 * Converts the player's progress between the SaveRecord in memory and its fixed-size file image.
 * One field list drives the size check, the writer and the reader, so a field added or moved there
 * changes both directions together. Loading replaces the single record behind TheSaveRecord, and
 * changes to it reach the disk only through WriteSaveRecord.
 */
#include "records/save_record.h"

#include "records/byte_layout.h"
#include "records/safe_file.h"

SaveRecord& TheSaveRecord() {
  static SaveRecord record;
  return record;
}

namespace {

// The file's layout, in the order of the header's table.
template <class Walk, class Record>
constexpr void SaveRecordFields(Walk& walk, Record& record) {
  walk.Field(record.highScore);
  walk.Field(record.highChain);
  for (auto& block : record.ranking) {
    walk.Field(block.scores);
    walk.Field(block.chains);
  }
  walk.Field(record.reserved1);
  walk.Field(record.hardUnlocked);
  walk.Field(record.endlessUnlocked);
  walk.Field(record.achieved);
  walk.Field(record.reserved2);
  walk.Field(record.titleArtCounter);
  walk.Field(record.reserved3);
}
static_assert(LaidOutBytes<SaveRecord>([](auto& walk, auto& record) { SaveRecordFields(walk, record); }) ==
              kSaveRecordBytes);

}  // namespace

SaveRecordBytes SaveRecordToBytes(const SaveRecord& record) {
  SaveRecordBytes bytes{};
  ByteWriter writer(bytes);
  SaveRecordFields(writer, record);
  return bytes;
}

SaveRecord SaveRecordFromBytes(const SaveRecordBytes& bytes) {
  SaveRecord record;
  ByteReader reader(bytes);
  SaveRecordFields(reader, record);
  return record;
}

void LoadSaveRecord() {
  SaveRecordBytes bytes{};
  // The count is not needed: bytes past what was read, or all of them when it is -1, keep the
  // zeros set above.
  ReadFilePrefix(kSavePath, bytes);
  TheSaveRecord() = SaveRecordFromBytes(bytes);
}

void WriteSaveRecord() { WriteFileSafely(kSavePath, SaveRecordToBytes(TheSaveRecord())); }
