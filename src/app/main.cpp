#include <csignal>
#include <filesystem>
#include <system_error>

#include "app/program.h"

int main() {
  // Past a file-size limit a write must fail like any other failed write (the
  // old record file stays), not kill the game half-way through it.
  std::signal(SIGXFSZ, SIG_IGN);
  // The game finds data/... beside itself, wherever it was started from.
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(self.parent_path(), error);
  return RunProgram();
}
