#pragma once

#include "canvas.h"

// The one palette every picture draws from: a deep night blue field, neon
// cyan and magenta accents, warm gold for rewards, and the eight piece colours.
namespace assetgen::palette {

constexpr Color kNight = Hex(0x0b1026);
constexpr Color kDusk = Hex(0x23164a);
constexpr Color kIndigo = Hex(0x2c2f7a);
constexpr Color kInk = Hex(0x070a18);  // outlines and text edges
constexpr Color kCyan = Hex(0x3fe0ff);
constexpr Color kMagenta = Hex(0xff4fa3);
constexpr Color kGold = Hex(0xffc93c);
constexpr Color kGoldDeep = Hex(0xe08a00);
constexpr Color kCream = Hex(0xfff6d8);
constexpr Color kWhite = Hex(0xffffff);
constexpr Color kDanger = Hex(0xff3550);
constexpr Color kMint = Hex(0x3ef0a0);

}  // namespace assetgen::palette
