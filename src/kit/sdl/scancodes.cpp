#include "kit/sdl/scancodes.h"

namespace kitsdl {
namespace {

struct KeyRow {
  int pc;
  int usb;
};

// The main block of a PC keyboard, in scan code order, then F11, F12 and Right
// Alt (its extended code E0 38 written as 0x80 | 0x38).
constexpr KeyRow kKeys[] = {
    {0x01, 41},   // Escape
    {0x02, 30},   // 1
    {0x03, 31},   // 2
    {0x04, 32},   // 3
    {0x05, 33},   // 4
    {0x06, 34},   // 5
    {0x07, 35},   // 6
    {0x08, 36},   // 7
    {0x09, 37},   // 8
    {0x0A, 38},   // 9
    {0x0B, 39},   // 0
    {0x0C, 45},   // -
    {0x0D, 46},   // =
    {0x0E, 42},   // Backspace
    {0x0F, 43},   // Tab
    {0x10, 20},   // Q
    {0x11, 26},   // W
    {0x12, 8},    // E
    {0x13, 21},   // R
    {0x14, 23},   // T
    {0x15, 28},   // Y
    {0x16, 24},   // U
    {0x17, 12},   // I
    {0x18, 18},   // O
    {0x19, 19},   // P
    {0x1A, 47},   // [
    {0x1B, 48},   // ]
    {0x1C, 40},   // Enter
    {0x1D, 224},  // Left Ctrl
    {0x1E, 4},    // A
    {0x1F, 22},   // S
    {0x20, 7},    // D
    {0x21, 9},    // F
    {0x22, 10},   // G
    {0x23, 11},   // H
    {0x24, 13},   // J
    {0x25, 14},   // K
    {0x26, 15},   // L
    {0x27, 51},   // ;
    {0x28, 52},   // '
    {0x29, 53},   // `
    {0x2A, 225},  // Left Shift
    {0x2B, 49},   // backslash
    {0x2C, 29},   // Z
    {0x2D, 27},   // X
    {0x2E, 6},    // C
    {0x2F, 25},   // V
    {0x30, 5},    // B
    {0x31, 17},   // N
    {0x32, 16},   // M
    {0x33, 54},   // ,
    {0x34, 55},   // .
    {0x35, 56},   // /
    {0x36, 229},  // Right Shift
    {0x37, 85},   // keypad *
    {0x38, 226},  // Left Alt
    {0x39, 44},   // Space
    {0x3A, 57},   // Caps Lock
    {0x3B, 58},   // F1
    {0x3C, 59},   // F2
    {0x3D, 60},   // F3
    {0x3E, 61},   // F4
    {0x3F, 62},   // F5
    {0x40, 63},   // F6
    {0x41, 64},   // F7
    {0x42, 65},   // F8
    {0x43, 66},   // F9
    {0x44, 67},   // F10
    {0x57, 68},   // F11
    {0x58, 69},   // F12
    {0xB8, 230},  // Right Alt
};

}  // namespace

int UsbUsageFromPcScanCode(int pcScanCode) {
  for (const KeyRow& row : kKeys) {
    if (row.pc == pcScanCode) return row.usb;
  }
  return 0;
}

}  // namespace kitsdl
