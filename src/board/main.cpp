#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/data_paths.h"
#include "base/language.h"
#include "board/board_options.h"
#include "board/board_server.h"
#include "board/verify_worker.h"

int main(int argc, char** argv) {
  // A client or a worker gone away shows as a failed write, not as the server's end.
  signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const char* testing = std::getenv("ZELVORA_BOARD_TESTING");
  const BoardOptions options = ParseBoardOptions(arguments, testing != nullptr && std::string_view(testing) == "1");
  switch (options.request) {
    case BoardOptions::Request::Help:
      std::fputs(BoardHelp().c_str(), stdout);
      return 0;
    case BoardOptions::Request::Misuse:
      std::fprintf(stderr, "zelvora-board: %s\n\n%s", options.problem.c_str(), BoardHelp().c_str());
      return 2;
    case BoardOptions::Request::MigrateTo:
      return MigrateBoard(options);
    case BoardOptions::Request::VerifyWorker: {
      // The game's data beside this program, read as --verify-replay reads it.
      UseDataPaths(DecideDataPaths("/proc/self/exe", ReadUserEnvironment()));
      LoadCatalogues(ReadOnlyPath(kCatalogueFolder));
      // Reports go to the first stdout alone; whatever the game prints goes to stderr.
      const int reports = dup(1);
      dup2(2, 1);
      return RunVerifyWorker(0, reports);
    }
    case BoardOptions::Request::Serve:
      break;
  }
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return RunBoard(options, error ? std::string(argv[0]) : program.string());
}
