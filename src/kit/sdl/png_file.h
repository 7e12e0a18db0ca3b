#pragma once
// PNG pictures decoded with libpng into straight (not premultiplied) RGBA.

#include <cstdint>
#include <string>
#include <vector>

namespace kitsdl {

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes per pixel: R, G, B, A
};

// False, with `out` emptied, when the file is missing or is not a readable PNG.
// Every PNG colour type and depth comes out as 8-bit RGBA.
bool DecodePngFile(const std::string& path, RgbaPicture& out);

}  // namespace kitsdl
