#pragma once
// PNG pictures decoded with libpng into straight (not premultiplied) RGBA.

#include <cstdint>
#include <string>
#include <vector>

namespace kitsdl {

// No picture of the game comes near this; a header that claims more is a
// damaged or hostile file and is refused before any pixel memory is taken.
inline constexpr int kMaxPictureSide = 4096;

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes per pixel: R, G, B, A
  bool opaque = false;               // every alpha is 255
};

// False, with `out` emptied, when the file is missing, is not a regular file of
// at most kMaxAssetFileBytes, is not a readable PNG, claims a side over
// kMaxPictureSide, or its pixels cannot be allocated. Every PNG colour type and
// depth comes out as 8-bit RGBA.
bool DecodePngFile(const std::string& path, RgbaPicture& out);
// The size from the file's header alone, with the same checks of the file and
// the side limit, but no pixels decoded (a headless start, which draws nothing).
bool ReadPngSize(const std::string& path, int& width, int& height);

}  // namespace kitsdl
