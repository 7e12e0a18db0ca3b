/*
 * Runs a function in a forked child without capabilities and turns the way the child ended into
 * one number.
 */
#include "support/unprivileged.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace unprivileged {
namespace {

bool DropCapabilities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 takes two structs of 32 bits each; zeros clear every set.
  __user_cap_data_struct data[2] = {};
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

int RunWithoutCapabilities(const std::function<int()>& body) {
  pid_t child = ::fork();
  if (child == 0) {
    if (!DropCapabilities()) ::_exit(kNoCapabilityDrop);
    ::_exit(body());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  // A child killed by signal 9 gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace unprivileged
