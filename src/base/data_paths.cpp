/*
 * Picks the folders that replace the "data/" prefix and maps names onto them. DecideDataPaths only
 * returns its choice; ReadOnlyPath and WritablePath follow it once UseDataPaths has stored it in
 * the single static DataPaths.
 */
#include "base/data_paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string Under(const std::string& folder, std::string_view name) {
  // Tested before the folder, so a name outside "data/" comes back unchanged even when there is no
  // folder.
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
  fs::path program = fs::canonical(fs::path(programPath), error);
  // canonical fails for a path that does not exist; the path is then made absolute without
  // following links.
  if (error) program = fs::absolute(fs::path(programPath), error).lexically_normal();
  const fs::path folder = program.parent_path();
  const fs::path beside = folder / "data";
  if (fs::is_directory(beside, error)) return {DataLayout::BuildFolder, beside.string(), beside.string()};
  // Goes up one level from the program's folder: /usr/bin/zelvora reads from /usr/share/zelvora. A
  // failed directory test also ends here, as is_directory then gives false.
  return {DataLayout::Installed, (folder.parent_path() / "share" / kGameFolder).string(), PerUserFolder(env)};
}

void UseDataPaths(const DataPaths& paths) { Current() = paths; }

const DataPaths& CurrentDataPaths() { return Current(); }

std::string ReadOnlyPath(std::string_view name) { return Under(Current().readFolder, name); }

std::string WritablePath(std::string_view name) { return Under(Current().writeFolder, name); }
