// SDL connects to the D-Bus session bus as it starts. Where no bus can be
// found, libdbus would fork to launch one (and after a fork every page the
// game already holds costs a fault on its next write), so the kit says there
// is none; a bus that exists is left to SDL.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kit/kit.h"
#include "support/files.h"
#include "support/window_fixture.h"

namespace {

using kittest::KitSetUpTest;

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void SetVariable(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

TEST_F(KitSetUpTest, OnlyAMissingSessionBusIsDeclaredAbsent) {
  const std::optional<std::string> address = Variable("DBUS_SESSION_BUS_ADDRESS");
  const std::optional<std::string> runtime = Variable("XDG_RUNTIME_DIR");
  kittest::TempDir withBus, withoutBus;
  ASSERT_TRUE(kittest::WriteBytes(withBus.Path("bus"), ""));
  struct BusCase {
    const char* what;
    std::optional<std::string> address, runtimeDir, want;
  };
  const BusCase kCases[] = {
      {"a bus named", "unix:path=/nonexistent/bus", std::nullopt, "unix:path=/nonexistent/bus"},
      {"a bus in the runtime folder", std::nullopt, withBus.Path(""), std::nullopt},
      {"a runtime folder without a bus", std::nullopt, withoutBus.Path(""), "disabled:"},
      {"no runtime folder", std::nullopt, std::nullopt, "disabled:"},
  };
  for (const BusCase& c : kCases) {
    SetVariable("DBUS_SESSION_BUS_ADDRESS", c.address);
    SetVariable("XDG_RUNTIME_DIR", c.runtimeDir);
    EXPECT_EQ(KitStart(), 0) << c.what << ": " << KitStartError();
    EXPECT_EQ(Variable("DBUS_SESSION_BUS_ADDRESS"), c.want) << c.what;
    KitShutdown();
  }
  SetVariable("DBUS_SESSION_BUS_ADDRESS", address);
  SetVariable("XDG_RUNTIME_DIR", runtime);
}

}  // namespace
