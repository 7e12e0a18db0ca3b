// The kit reads the process environment and never writes it: KitStart runs
// while worker threads decode hinted files, and a setenv beside their getenv
// (libc's, libpng's, SDL's) is a data race. Whatever the caller named for the
// D-Bus session bus stays as it was; the caller decides whether there is one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "support/files.h"
#include "support/window_fixture.h"

extern char** environ;

namespace {

using kittest::KitSetUpTest;

std::vector<std::string> Environment() {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
  std::sort(variables.begin(), variables.end());
  return variables;
}

void SetOrUnset(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST_F(KitSetUpTest, StartAndShutdownLeaveTheEnvironmentAsTheyFoundIt) {
  const std::optional<std::string> bus = Variable("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> runtime = Variable("XDG_RUNTIME_DIR");
  kittest::TempDir dir, emptyRuntime;
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 64, 64, 0x336699FF));
  ASSERT_TRUE(kittest::WriteWav(dir.Path("s.wav"), 0.1));
  struct BusCase {
    const char* what;
    std::optional<std::string> address;  // nullopt: unset
  };
  // Unset, with a runtime folder that holds no bus, is where libdbus would
  // look further (and, where dbus-launch is installed, start a session bus
  // for the test's X server, which ends with it).
  const BusCase kCases[] = {
      {"no session bus", "disabled:"},
      {"a session bus named where none listens", "unix:path=/nonexistent/zelvora-test-bus"},
      {"nothing named and none in the runtime folder", std::nullopt},
  };
  setenv("XDG_RUNTIME_DIR", emptyRuntime.Path("").c_str(), 1);
  for (const BusCase& c : kCases) {
    SCOPED_TRACE(c.what);
    SetOrUnset("DBUS_SESSION_BUS_ADDRESS", c.address);
    const std::vector<std::string> before = Environment();
    // Hints first, so that the workers run while KitStart does.
    ASSERT_EQ(KitPrefetchImage(dir.Path("p.png")), 0);
    ASSERT_EQ(KitPrefetchSound(dir.Path("s.wav")), 0);
    ASSERT_EQ(KitStart(), 0) << KitStartError();
    EXPECT_EQ(Environment(), before) << "after KitStart";
    EXPECT_GE(KitLoadImage(dir.Path("p.png")), 0);
    EXPECT_GE(KitLoadSound(dir.Path("s.wav")), 0);
    KitShutdown();
    EXPECT_EQ(Environment(), before) << "after KitShutdown";
  }
  SetOrUnset("DBUS_SESSION_BUS_ADDRESS", bus);
  SetOrUnset("XDG_RUNTIME_DIR", runtime);
}

}  // namespace
