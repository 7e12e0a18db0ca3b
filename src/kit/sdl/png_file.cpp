#include "kit/sdl/png_file.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "kit/regular_file.h"

namespace kitsdl {
namespace {

// Row by row, so that a picture with alpha (most have some in their first
// row) is told apart at once.
bool EveryAlphaOpaque(const std::vector<std::uint8_t>& pixels, std::size_t rowBytes) {
  for (std::size_t row = 0; row < pixels.size(); row += rowBytes) {
    std::uint8_t all = 0xFF;
    for (std::size_t i = row + 3; i < row + rowBytes; i += 4) all &= pixels[i];
    if (all != 0xFF) return false;
  }
  return true;
}

// Decodes from an open file; the caller closes it.
bool Decode(std::FILE* file, RgbaPicture& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // The simplified API reports every libpng error through its return value and
  // image.message; nothing is printed.
  if (!png_image_begin_read_from_stdio(&image, file)) return false;
  if (image.width > static_cast<png_uint_32>(kMaxPictureSide) ||
      image.height > static_cast<png_uint_32>(kMaxPictureSide)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels;
  try {
    pixels.resize(PNG_IMAGE_SIZE(image));
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return false;
  }
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  out.opaque = EveryAlphaOpaque(out.pixels, std::size_t{image.width} * 4);
  return true;
}

}  // namespace

bool DecodePngFile(const std::string& path, RgbaPicture& out) {
  out = {};
  std::FILE* file = OpenRegularStream(path.c_str(), kMaxAssetFileBytes);
  if (file == nullptr) return false;
  bool decoded = Decode(file, out);
  std::fclose(file);
  return decoded;
}

bool ReadPngSize(const std::string& path, int& width, int& height) {
  std::FILE* file = OpenRegularStream(path.c_str(), kMaxAssetFileBytes);
  if (file == nullptr) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  bool read = png_image_begin_read_from_stdio(&image, file) != 0;
  std::fclose(file);
  if (!read) return false;
  png_image_free(&image);
  if (image.width > static_cast<png_uint_32>(kMaxPictureSide) ||
      image.height > static_cast<png_uint_32>(kMaxPictureSide)) {
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return true;
}

}  // namespace kitsdl
