// The command line: the input split at NUL bytes into arguments. Parsing
// answers every line with one request and what it needs (a problem to tell
// for a misuse, a file for a replay, a well-formed code for --lang, a day
// for --daily), and the
// help names the folders it is given. Nothing runs the game.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "base/game_seed.h"
#include "base/language.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> arguments;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    arguments.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  if (input.empty()) arguments.clear();

  const CommandLine line = ParseCommandLine(arguments);
  using Request = CommandLine::Request;
  FUZZ_CHECK((line.request == Request::Misuse) == !line.problem.empty());
  // A replay request names its file; a line that starts the game or answers names none.
  const bool replay = line.request == Request::WatchReplay || line.request == Request::VerifyReplay;
  if (replay) FUZZ_CHECK(!line.replayFile.empty());
  if (!replay && line.request != Request::Misuse) FUZZ_CHECK(line.replayFile.empty());
  FUZZ_CHECK(line.language.empty() || IsLanguageCode(line.language));
  // A day's challenge names a day or none (today's); --mode goes with --seed alone.
  if (line.request == Request::PlayDaily) FUZZ_CHECK(line.day.empty() || IsDay(line.day));
  if (line.modeGiven) {
    FUZZ_CHECK(line.request == Request::PlaySeed || line.request == Request::Help || line.request == Request::Version);
  }

  // The help with the first two arguments as the folders, as if found there.
  DataPaths paths;
  paths.readFolder = arguments.empty() ? "" : std::string(arguments[0]);
  paths.writeFolder = arguments.size() < 2 ? "" : std::string(arguments[1]);
  const std::string help = HelpText(paths);
  FUZZ_CHECK(help.find(paths.readFolder) != std::string::npos);
  FUZZ_CHECK(help.find(paths.writeFolder) != std::string::npos);
  return 0;
}
