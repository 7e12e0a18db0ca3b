#pragma once
// Where this copy of the game reads its data and keeps the player's files,
// decided once at start.
//
// The game's rules name every file as it lies in the build folder:
// "data/resource/..." for pictures and sounds, "data/config.txt" and
// "data/save/..." for the player's records. Two folders stand in for "data/":
//
// - Build-folder layout, when a data/ folder stands beside the program (the
//   build folder, a portable copy): both are that data/ folder, as always.
// - Installed layout, otherwise: the read-only data is ../share/zelvora/
//   relative to the program's real path, and the player's files live in the
//   per-user folder, $XDG_DATA_HOME/zelvora/ or else ~/.local/share/zelvora/
//   (the folder SDL_GetPrefPath("", "zelvora") names).
//
// Until UseDataPaths is called, both folders are "data": every name is used as
// it is, relative to the working folder (the tests rely on this).

#include <string>
#include <string_view>

// The variables the per-user folder is found from; empty when unset.
struct UserEnvironment {
  std::string xdgDataHome;
  std::string home;
};

enum class DataLayout { BuildFolder, Installed };

struct DataPaths {
  DataLayout layout = DataLayout::BuildFolder;
  std::string readFolder = "data";   // the resource tree and the default settings file
  std::string writeFolder = "data";  // the player's settings and saves; empty when there is none
};

// XDG_DATA_HOME and HOME of this process.
UserEnvironment ReadUserEnvironment();

// The per-user folder: $XDG_DATA_HOME/zelvora, else $HOME/.local/share/zelvora.
// The base directory rules ignore an XDG_DATA_HOME that is not absolute, and so
// does this; a relative HOME is ignored too. Empty when neither gives a folder.
std::string PerUserFolder(const UserEnvironment& env);

// The layout for a program at programPath (a symbolic link is followed to the
// real file first). Looks at the file system, changes nothing.
DataPaths DecideDataPaths(std::string_view programPath, const UserEnvironment& env);

// Puts paths in force for the rest of the run.
void UseDataPaths(const DataPaths& paths);
const DataPaths& CurrentDataPaths();

// A name the rules use, as the real path of read-only data or of a player's
// file. Names outside "data/" are returned as they are. WritablePath gives ""
// when there is no per-user folder; nothing can be kept then.
std::string ReadOnlyPath(std::string_view name);
std::string WritablePath(std::string_view name);
