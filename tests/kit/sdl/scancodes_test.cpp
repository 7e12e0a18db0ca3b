/*
 * Checks the table that turns PC scan codes into USB keyboard usages: known keys, codes that must
 * give 0, and no usage given twice. Keys with an extended code have 0x80 added, as in 0x38 for
 * left Alt and 0xB8 for right Alt.
 */
#include "kit/sdl/scancodes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(UsbUsageFromPcScanCode, MapsKeysToTheirUsbUsage) {
  struct KeyCase {
    int pc;
    int usb;
    const char* key;
  };
  constexpr KeyCase kCases[] = {
      {1, 41, "Escape"}, {57, 44, "Space"}, {0x1C, 40, "Enter"}, {0x10, 20, "Q"},  {0x1E, 4, "A"},
      {0x32, 16, "M"},   {0x0B, 39, "0"},   {0x02, 30, "1"},     {0x3B, 58, "F1"}, {0x58, 69, "F12"},
      {0x57, 68, "F11"}, {0x38, 226, "Left Alt"}, {0xB8, 230, "Right Alt"},
  };
  for (const KeyCase& c : kCases) EXPECT_EQ(kitsdl::UsbUsageFromPcScanCode(c.pc), c.usb) << c.key;
}

TEST(UsbUsageFromPcScanCode, UnknownCodesNameNoKey) {
  for (int code : {0, -1, 0x45, 0x80, 1000}) EXPECT_EQ(kitsdl::UsbUsageFromPcScanCode(code), 0) << code;
}

TEST(UsbUsageFromPcScanCode, NoTwoScanCodesShareAKey) {
  std::set<int> seen;
  for (int code = 0; code < 256; ++code) {
    int usb = kitsdl::UsbUsageFromPcScanCode(code);
    if (usb != 0) {
      EXPECT_TRUE(seen.insert(usb).second) << "scan code " << code;
    }
  }
  // Pins the number of mapped keys, so adding or losing one in the table means changing this count
  // too.
  EXPECT_EQ(seen.size(), 71u);
}

}  // namespace
