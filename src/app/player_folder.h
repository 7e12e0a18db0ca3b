#pragma once
// The player's own folder of an installed game, made ready at start.

#include <string_view>

#include "base/data_paths.h"

// Installed layout only: makes the per-user folder (mode 0700, as SDL does)
// when it is missing and, when it holds no settings file yet, copies the
// default one in from the read-only data. Failures are silent: the game then
// plays without keeping anything, as with any write that fails.
void PreparePlayerFolder(const DataPaths& paths);

// The start of a run: DecideDataPaths, PreparePlayerFolder, UseDataPaths.
DataPaths SetUpDataPaths(std::string_view programPath, const UserEnvironment& env);
