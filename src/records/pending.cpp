// Placeholder until the save file lands: the record stays in memory.
#include "records/save_record.h"

SaveRecord& TheSaveRecord() {
  static SaveRecord record;
  return record;
}
void LoadSaveRecord() {}
void WriteSaveRecord() {}
