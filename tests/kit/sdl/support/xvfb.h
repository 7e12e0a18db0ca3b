#pragma once
// A private X server for the tests that open a window.

#include <string>

namespace kittest {

// Test processes that link this name no D-Bus session bus
// (DBUS_SESSION_BUS_ADDRESS=disabled:) unless they were started with one.
//
// Starts Xvfb once per test process (1024 x 768, 24 bits) and points DISPLAY
// at it; the server ends with the process. Also clears WAYLAND_DISPLAY so
// that SDL talks to this server. Returns the display name, empty on failure.
std::string EnsureXvfb();

// Runs a command with the test's DISPLAY and returns its stdout; empty when it
// fails.
std::string RunCommand(const std::string& command);

}  // namespace kittest
