#include "records/save_record.h"

#include "records/byte_layout.h"
#include "records/safe_file.h"

SaveRecord& TheSaveRecord() {
  static SaveRecord record;
  return record;
}

SaveRecordBytes SaveRecordToBytes(const SaveRecord& record) {
  SaveRecordBytes bytes{};
  ByteWriter w(bytes);
  w.Int32(record.highScore);
  w.Int32(record.highChain);
  for (const RankingBlock& block : record.ranking) {
    for (std::int32_t score : block.scores) w.Int32(score);
    for (std::int32_t chain : block.chains) w.Int32(chain);
  }
  w.Bytes(record.reserved1);
  w.Byte(record.hardUnlocked);
  w.Byte(record.endlessUnlocked);
  for (const auto& page : record.achieved) w.Bytes(page);
  w.Bytes(record.reserved2);
  w.Int32(record.titleArtCounter);
  w.Bytes(record.reserved3);
  return bytes;
}

SaveRecord SaveRecordFromBytes(const SaveRecordBytes& bytes) {
  SaveRecord record;
  ByteReader r(bytes);
  record.highScore = r.Int32();
  record.highChain = r.Int32();
  for (RankingBlock& block : record.ranking) {
    for (std::int32_t& score : block.scores) score = r.Int32();
    for (std::int32_t& chain : block.chains) chain = r.Int32();
  }
  r.Bytes(record.reserved1);
  record.hardUnlocked = r.Byte();
  record.endlessUnlocked = r.Byte();
  for (auto& page : record.achieved) r.Bytes(page);
  r.Bytes(record.reserved2);
  record.titleArtCounter = r.Int32();
  r.Bytes(record.reserved3);
  return record;
}

void LoadSaveRecord() {
  SaveRecordBytes bytes{};
  ReadFilePrefix(kSavePath, bytes);
  TheSaveRecord() = SaveRecordFromBytes(bytes);
}

void WriteSaveRecord() { WriteFileSafely(kSavePath, SaveRecordToBytes(TheSaveRecord())); }
