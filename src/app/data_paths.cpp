/*
 * Decides where the game reads its data and where it keeps the player's files, and maps names
 * starting with data/ into those folders. SetUpDataPaths decides, prepares the player's folder and
 * stores the result in one shared object. ReadOnlyPath and WritablePath look there, so
 * SetUpDataPaths or UseDataPaths has to run before them.
 */
#include "app/data_paths.h"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <system_error>

#include "records/safe_file.h"
#include "settings/config.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGameFolder = "zelvora";
constexpr std::string_view kDataPrefix = "data/";

DataPaths& Current() {
  static DataPaths paths;
  return paths;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// A relative XDG_DATA_HOME counts as unset and PerUserFolder goes on to HOME; otherwise the saves
// would depend on where the game was started.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Every missing folder on the way gets mode 0700: the player's files are private.
void MakeFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    ::mkdir(partial.c_str(), 0700);  // an existing folder is left as it is
  }
}

// With the folder "/usr/share/zelvora", "data/config.txt" becomes "/usr/share/zelvora/config.txt".
// Without a folder the result is empty, which callers must take as no place for the file.
std::string Under(const std::string& folder, std::string_view name) {
  if (!name.starts_with(kDataPrefix)) return std::string(name);
  if (folder.empty()) return {};
  return folder + "/" + std::string(name.substr(kDataPrefix.size()));
}

}  // namespace

UserEnvironment ReadUserEnvironment() { return {Variable("XDG_DATA_HOME"), Variable("HOME")}; }

std::string PerUserFolder(const UserEnvironment& env) {
  fs::path base;
  if (IsAbsolute(env.xdgDataHome)) {
    base = env.xdgDataHome;
  } else if (IsAbsolute(env.home)) {
    base = fs::path(env.home) / ".local/share";
  } else {
    return {};
  }
  return (base / kGameFolder).lexically_normal().string();
}

DataPaths DecideDataPaths(std::string_view programPath, const UserEnvironment& env) {
  std::error_code error;
  // Links are followed, so a link to the program still finds the data near the real file.
  fs::path program = fs::canonical(fs::path(programPath), error);
  if (error) program = fs::absolute(fs::path(programPath), error).lexically_normal();
  const fs::path folder = program.parent_path();
  const fs::path beside = folder / "data";
  if (fs::is_directory(beside, error)) return {DataLayout::BuildFolder, beside.string(), beside.string()};
  // /usr/bin/zelvora reads from /usr/share/zelvora.
  return {DataLayout::Installed, (folder.parent_path() / "share" / kGameFolder).string(), PerUserFolder(env)};
}

void PreparePlayerFolder(const DataPaths& paths) {
  if (paths.layout != DataLayout::Installed || paths.writeFolder.empty()) return;
  MakeFolders(paths.writeFolder);
  const std::string settings = paths.writeFolder + "/config.txt";
  std::error_code error;
  // Looks at the link itself, so even a dangling one counts as present and is left alone.
  if (fs::symlink_status(settings, error).type() != fs::file_type::not_found) return;
  std::array<std::uint8_t, kConfigBytes> bytes{};
  long count = ReadFilePrefix(paths.readFolder + "/config.txt", bytes);
  if (count > 0) WriteFileSafely(settings, std::span<const std::uint8_t>(bytes.data(), static_cast<std::size_t>(count)));
}

void UseDataPaths(const DataPaths& paths) { Current() = paths; }

DataPaths SetUpDataPaths(std::string_view programPath, const UserEnvironment& env) {
  DataPaths paths = DecideDataPaths(programPath, env);
  PreparePlayerFolder(paths);
  UseDataPaths(paths);
  return paths;
}

const DataPaths& CurrentDataPaths() { return Current(); }

std::string ReadOnlyPath(std::string_view name) { return Under(Current().readFolder, name); }

std::string WritablePath(std::string_view name) { return Under(Current().writeFolder, name); }
