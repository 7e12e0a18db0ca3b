#pragma once
// Settings files for tests that run in a scratch folder.

#include <array>
#include <cstdint>

#include "settings/config.h"

namespace screens_testing {

// Writes data/config.txt in the working folder as the game would save it.
void StoreConfig(const Config& config);
// The bytes of data/config.txt now; all zero when it is missing.
std::array<std::uint8_t, kConfigBytes> StoredConfigBytes();
// The little-endian int32 at offset of those bytes.
std::int32_t StoredInt32(int offset);

}  // namespace screens_testing
