/*
 * Decides the data paths, readies the player's folder from them and only then puts them in use, so
 * settings read through those paths afterwards can find the copied config.txt.
 */
#include "app/player_folder.h"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "records/safe_file.h"
#include "settings/config.h"

namespace {

namespace fs = std::filesystem;

// Every missing folder on the way gets mode 0700: the player's files are private.
void MakeFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    // mkdir makes one level at a time, so /a/b is tried as /, /a, /a/b.
    partial /= part;
    ::mkdir(partial.c_str(), 0700);  // an existing folder is left as it is
  }
}

}  // namespace

void PreparePlayerFolder(const DataPaths& paths) {
  if (paths.layout != DataLayout::Installed || paths.writeFolder.empty()) return;
  MakeFolders(paths.writeFolder);
  const std::string settings = paths.writeFolder + "/config.txt";
  std::error_code error;
  // The link itself is checked, so a dangling config.txt link counts as present and is kept.
  if (fs::symlink_status(settings, error).type() != fs::file_type::not_found) return;
  std::array<std::uint8_t, kConfigBytes> bytes{};
  long count = ReadFilePrefix(paths.readFolder + "/config.txt", bytes);
  // A default that yields no bytes writes nothing, so the next start tries again.
  if (count > 0) WriteFileSafely(settings, std::span<const std::uint8_t>(bytes.data(), static_cast<std::size_t>(count)));
}

DataPaths SetUpDataPaths(std::string_view programPath, const UserEnvironment& env) {
  DataPaths paths = DecideDataPaths(programPath, env);
  PreparePlayerFolder(paths);
  UseDataPaths(paths);
  return paths;
}
