#pragma once

#include <filesystem>

namespace assetgen {

// Writes the default 156-byte settings record to <dataDir>/config.txt unless
// that file already exists: a player's settings are never replaced by a build.
// Returns true when it wrote the file. Throws when writing fails.
bool WriteDefaultSettings(const std::filesystem::path& dataDir);
// Writes the default record to target, replacing what is there. Throws when
// writing fails.
void WriteDefaultSettingsFile(const std::filesystem::path& target);

}  // namespace assetgen
