#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/program.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail like any other failed write (the
  // old record file stays), not kill the game half-way through it.
  std::signal(SIGXFSZ, SIG_IGN);
  // A replay named relative to where the player started the game.
  std::string_view option = argc >= 2 ? argv[1] : "";
  std::string replay;
  if (option == "--replay" || option == "--verify-replay") {
    if (argc != 3) {
      std::fprintf(stderr, "usage: zelvora [--replay FILE | --verify-replay FILE]\n");
      return 2;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(argv[2], error);
    replay = error ? std::string(argv[2]) : absolute.string();
  } else if (argc > 1) {
    std::fprintf(stderr, "usage: zelvora [--replay FILE | --verify-replay FILE]\n");
    return 2;
  }
  // The game finds data/... beside itself, wherever it was started from.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(self.parent_path(), error);
  if (option == "--verify-replay") return VerifyReplay(replay);
  return RunProgram(replay);
}
