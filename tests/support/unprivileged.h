#pragma once
// Runs part of a test as a player's own process would run: in a child that
// has dropped every capability, so that permission bits bind it even though
// the tests run as root.

#include <functional>

namespace unprivileged {

// The child's exit code when it could not drop its capabilities.
inline constexpr int kNoCapabilityDrop = 90;

// Forks, drops every capability in the child and runs body there; body's
// result (0..89) is the child's exit code. Returns that code,
// kNoCapabilityDrop, or 128 + the signal that ended the child (-1 when no
// child could be made). Nothing the child changes in memory reaches the caller.
int RunWithoutCapabilities(const std::function<int()>& body);

}  // namespace unprivileged
