#pragma once
// The game names keys by PC keyboard scan codes (set 1: 1 Escape, 57 Space).
// SDL names them by USB HID keyboard usages, which is what SDL_Scancode values are.

namespace kitsdl {

// The USB usage of a PC scan code; 0 (no key) for codes outside the table.
int UsbUsageFromPcScanCode(int pcScanCode);

}  // namespace kitsdl
