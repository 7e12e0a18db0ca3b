#include <csignal>
#include <string_view>
#include <vector>

#include "app/command_line.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write must fail like any other failed write (the
  // old record file stays), not kill the game half-way through it.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The kernel's link to this program's real file, wherever it was started from.
  return RunCommandLine(arguments, "/proc/self/exe", ReadUserEnvironment());
}
