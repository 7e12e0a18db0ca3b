/*
 * Blends float canvases, saves them as PNG and measures distances to polygon outlines. Colours are
 * held multiplied by their alpha, which keeps blending simple; saving divides the alpha out again
 * because PNG stores straight colour. The distance functions return negative values inside a
 * shape, and the star is just a polygon with computed corners.
 */
#include "canvas.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace assetgen {

void Canvas::Draw(const Canvas& src, int dx, int dy, float opacity) {
  for (int y = 0; y < src.height_; ++y)
    for (int x = 0; x < src.width_; ++x) {
      const int tx = x + dx, ty = y + dy;
      if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
      const Pixel& s = src.px_[size_t(y) * src.width_ + x];
      Pixel& d = px_[size_t(ty) * width_ + tx];
      // Source colour already includes its alpha, so only opacity scales it. Alpha 0.5 at opacity
      // 0.5 keeps 0.75 of the destination.
      const float keep = 1 - s.a * opacity;
      d.r = s.r * opacity + d.r * keep;
      d.g = s.g * opacity + d.g * keep;
      d.b = s.b * opacity + d.b * keep;
      d.a = s.a * opacity + d.a * keep;
    }
}

std::vector<uint8_t> Canvas::ToRgba8() const {
  std::vector<uint8_t> out(px_.size() * 4);
  auto to8 = [](float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); ++i) {
    const Pixel& p = px_[i];
    const uint8_t a = to8(p.a);
    // This also guards the divisions below against zero alpha.
    if (a == 0) continue;  // fully transparent pixels stay black for better compression
    out[i * 4 + 0] = to8(p.r / p.a);
    out[i * 4 + 1] = to8(p.g / p.a);
    out[i * 4 + 2] = to8(p.b / p.a);
    out[i * 4 + 3] = a;
  }
  return out;
}

void Canvas::SavePng(const std::filesystem::path& path) const {
  std::filesystem::create_directories(path.parent_path());
  const std::vector<uint8_t> rgba = ToRgba8();

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng setup failed");
  }
  // libpng reports errors by jumping back here, which skips destructors; the buffer and the file
  // are therefore created before this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed on " + path.string());
  }
  png_init_io(png, file.get());
  // The browser's page carries every picture, so they are packed as tight as
  // zlib goes; a picture without a see-through pixel leaves its alpha out.
  png_set_compression_level(png, 9);
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  png_set_IHDR(png, info, width_, height_, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Set after the header is written: each row still supplies four bytes per pixel and libpng drops
  // the fourth.
  if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);  // rows stay RGBA in memory
  for (int y = 0; y < height_; ++y)
    png_write_row(png, rgba.data() + size_t(y) * width_ * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only when flushed, and the result of the automatic fclose is
  // discarded.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path.string());
}

namespace sdf {

// Keeps the smallest squared distance to an edge and takes one root at the end. Corners may run
// either way round, but neighbouring ones must differ, since the edge's squared length is a
// divisor.
float Polygon(Vec2 p, const Vec2* v, int n) {
  float d = Dot(p - v[0], p - v[0]);
  float s = 1;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    const Vec2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
    d = std::min(d, Dot(b, b));
    // The sign flips for each edge crossed by a ray towards +x, so an odd count means inside. The
    // half-open y test counts a shared corner once.
    const bool c0 = p.y >= v[i].y, c1 = p.y < v[j].y, c2 = e.x * w.y > e.y * w.x;
    if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
  }
  return s * std::sqrt(d);
}

float Star(Vec2 p, Vec2 c, float outer, float inner, int points, float rotation) {
  Vec2 v[64];
  // Capped at 32 points to fit the array. Five points give 10 corners, 36 degrees apart,
  // alternating outer and inner.
  const int n = std::min(points, 32) * 2;
  for (int i = 0; i < n; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    v[i] = c + Polar(r, rotation + kPi * i / (n / 2));
  }
  return Polygon(p, v, n);
}

}  // namespace sdf
}  // namespace assetgen
