#pragma once
// The program's command line. Without an option the game starts; --version
// and --help answer on stdout and end; one plain argument is a replay file to
// watch, as --replay FILE names one (the desktop opens a .zrp that way);
// --seed N (with --mode MODE) and --daily [DAY] start straight into a game;
// anything not understood prints the help on stderr and ends with 2.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/data_paths.h"
#include "base/modes.h"

struct CommandLine {
  enum class Request { Play, Version, Help, Misuse, WatchReplay, VerifyReplay, PlaySeed, PlayDaily };
  Request request = Request::Play;
  std::string problem;     // for Misuse: what was not understood, for the player
  std::string replayFile;  // for WatchReplay and VerifyReplay, absolute
  std::string language;    // --lang: a well-formed code, or empty
  std::uint64_t seed = 0;  // for PlaySeed
  GameMode mode = GameMode::Normal;  // --mode: PlaySeed's game
  bool modeGiven = false;
  std::string day = {};    // for PlayDaily: a day as "YYYY-MM-DD", or empty for today's (UTC)
  std::string board = {};  // --board: the world board's address as used, or empty for the player's board file
};

// One row of the option table. An option that takes a value (`value` names
// it in the help) reads it from the next argument or after '='; one whose
// value may be left out (`valueOptional`, "[DAY]" in the help) takes the
// next argument only when that does not start with '-'. A row without a
// name takes the plain argument: at most one, and not together with an
// option whose value is of the same kind (both "FILE"), which would name a
// second one. An argument "--" ends the options, so a plain argument may
// start with '-'.
struct CommandOption {
  std::string_view name;       // "--help", or empty for the plain argument
  std::string_view shortName;  // "-h", or empty
  std::string_view value;      // "FILE", or empty for an option without one
  std::string_view help;       // for the plain argument, a sentence of the help's head
  void (*take)(CommandLine& line, std::string_view value);
  bool valueOptional = false;  // the value may be left out: take() gets an empty one
};

// The game's options, in the order the help lists them. Of two requests, the
// first one given is answered.
std::span<const CommandOption> GameOptions();

// `arguments` are those after the program name. Of --help and --version the
// first one given is answered; any argument not understood makes the whole
// line a misuse.
CommandLine ParseCommandLine(std::span<const std::string_view> arguments,
                             std::span<const CommandOption> options = GameOptions());

std::string VersionText();
// The options, then where this copy reads its data and keeps the player's files.
std::string HelpText(const DataPaths& paths, std::span<const CommandOption> options = GameOptions());

// The whole program after main: answers the command line or decides the data
// paths for the program at programPath, prepares the per-user folder and runs
// the game (straight into a game of a chosen seed or a day's challenge when
// asked), watches a replay, or verifies one without a window. The exit code.
int RunCommandLine(std::span<const std::string_view> arguments, std::string_view programPath,
                   const UserEnvironment& env);
