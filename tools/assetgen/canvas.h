#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "rng.h"

namespace assetgen {

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline Vec2 Rotate(Vec2 a, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {a.x * c - a.y * s, a.x * s + a.y * c};
}
inline Vec2 Polar(float radius, float radians) {
  return {radius * std::cos(radians), radius * std::sin(radians)};
}

constexpr float kPi = 3.14159265358979f;

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float SmoothStep(float e0, float e1, float v) {
  const float t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) colour, components 0..1 in sRGB.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f,
          alpha};
}
inline Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
// Positive amounts lighten towards white, negative ones darken towards black.
inline Color Shade(Color c, float amount) {
  const Color target = amount >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
  return Mix(c, target, std::fabs(amount));
}

// An RGBA picture stored premultiplied in floats; compositing is source-over.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), px_(size_t(width) * height) {}

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    Pixel& p = px_[size_t(y) * width_ + x];
    const float keep = 1 - a;
    p.r = c.r * a + p.r * keep;
    p.g = c.g * a + p.g * keep;
    p.b = c.b * a + p.b * keep;
    p.a = a + p.a * keep;
  }

  // Straight colour of a pixel; transparent black outside the picture.
  Color At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const Pixel& p = px_[size_t(y) * width_ + x];
    if (p.a <= 0) return {0, 0, 0, 0};
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
  }

  void Fill(Color c) {
    for (Pixel& p : px_) p = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
  }

  // Composites another canvas with its top-left corner at (dx, dy).
  void Draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);

  // Multiplies the alpha of every pixel by mask(x, y).
  template <class Mask>
  void MultiplyAlpha(Mask mask) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        Pixel& p = px_[size_t(y) * width_ + x];
        const float k = Clamp01(mask(x, y));
        p = {p.r * k, p.g * k, p.b * k, p.a * k};
      }
  }

  // 8-bit straight RGBA rows, as written to PNG.
  std::vector<uint8_t> ToRgba8() const;

  // Writes an RGBA PNG with no time or text chunks, so equal pictures give
  // equal files. Creates the parent folder. Throws on failure.
  void SavePng(const std::filesystem::path& path) const;

 private:
  struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
  };
  int width_, height_;
  std::vector<Pixel> px_;
};

// Axis-aligned box in local units: [x0, x1) × [y0, y1).
struct Box {
  float x0, y0, x1, y1;
};
inline Box Around(Vec2 c, float r) { return {c.x - r, c.y - r, c.x + r, c.y + r}; }

// Draws shapes given as signed distance functions (negative inside) in a local
// frame placed on the canvas by an origin and a scale, so a piece drawn for a
// 64 × 64 picture can be reused at any size on the title art and the pages.
class Pen {
 public:
  Pen(Canvas& canvas, Vec2 origin = {0, 0}, float scale = 1.0f)
      : canvas_(&canvas), origin_(origin), scale_(scale) {}

  Canvas& Target() const { return *canvas_; }
  float Scale() const { return scale_; }
  Vec2 Origin() const { return origin_; }
  Pen Sub(Vec2 localOrigin, float localScale) const {
    return Pen(*canvas_, origin_ + localOrigin * scale_, scale_ * localScale);
  }

  // paint(localPoint, localDistance) gives the colour; coverage comes from
  // the distance with a one-pixel anti-aliased edge.
  template <class Sdf, class Paint>
  void Fill(Box local, Sdf sdf, Paint paint) const {
    ForPixels(local, [&](int x, int y, Vec2 p) {
      const float d = sdf(p);
      const float coverage = Clamp01(0.5f - d * scale_);
      if (coverage > 0) canvas_->Blend(x, y, paint(p, d), coverage);
    });
  }

  template <class Sdf>
  void Fill(Box local, Sdf sdf, Color c) const {
    Fill(local, sdf, [c](Vec2, float) { return c; });
  }

  // A band of the given local width centred on the shape's edge.
  template <class Sdf>
  void Stroke(Box local, Sdf sdf, float width, Color c) const {
    Fill(Box{local.x0 - width, local.y0 - width, local.x1 + width, local.y1 + width},
         [&](Vec2 p) { return std::fabs(sdf(p)) - width * 0.5f; }, c);
  }

  // A soft halo fading out over `radius` local units outside the shape.
  template <class Sdf>
  void Glow(Box local, Sdf sdf, Color c, float radius) const {
    const Box grown{local.x0 - radius, local.y0 - radius, local.x1 + radius, local.y1 + radius};
    ForPixels(grown, [&](int x, int y, Vec2 p) {
      const float d = sdf(p);
      const float t = d <= 0 ? 1.0f : Clamp01(1 - d / radius);
      if (t > 0) canvas_->Blend(x, y, c, t * t);
    });
  }

  template <class Fn>
  void ForPixels(Box local, Fn fn) const {
    const int x0 = std::max(0, int(std::floor(origin_.x + local.x0 * scale_)) - 1);
    const int y0 = std::max(0, int(std::floor(origin_.y + local.y0 * scale_)) - 1);
    const int x1 = std::min(canvas_->Width(), int(std::ceil(origin_.x + local.x1 * scale_)) + 1);
    const int y1 = std::min(canvas_->Height(), int(std::ceil(origin_.y + local.y1 * scale_)) + 1);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Vec2 p{(x + 0.5f - origin_.x) / scale_, (y + 0.5f - origin_.y) / scale_};
        fn(x, y, p);
      }
  }

 private:
  Canvas* canvas_;
  Vec2 origin_;
  float scale_;
};

// Signed distance functions, negative inside.
namespace sdf {

inline float Circle(Vec2 p, Vec2 c, float r) { return Length(p - c) - r; }

inline float Ellipse(Vec2 p, Vec2 c, float rx, float ry) {
  const Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
  const float k = Length(q);
  return (k - 1) * std::min(rx, ry);
}

inline float RoundBox(Vec2 p, Vec2 c, Vec2 half, float radius) {
  const Vec2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
  const Vec2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

inline float Segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
  return Length(pa - ba * h) - radius;
}

inline float Ring(Vec2 p, Vec2 c, float r, float width) {
  return std::fabs(Length(p - c) - r) - width * 0.5f;
}

// Exact distance to a closed polygon (any winding).
float Polygon(Vec2 p, const Vec2* v, int n);

inline float Union(float a, float b) { return std::min(a, b); }
inline float Intersect(float a, float b) { return std::max(a, b); }
inline float Subtract(float a, float b) { return std::max(a, -b); }
inline float SmoothUnion(float a, float b, float k) {
  const float h = Clamp01(0.5f + 0.5f * (b - a) / k);
  return Lerp(b, a, h) - k * h * (1 - h);
}

// Regular star or polygon (inner == outer) around c; point 0 faces `rotation`.
float Star(Vec2 p, Vec2 c, float outer, float inner, int points, float rotation);

inline float Heart(Vec2 p, Vec2 c, float size) {
  // Two lobes and a rotated square, blended; `size` is about half the width.
  const Vec2 q = Rotate(p - c - Vec2{0, size * 0.18f}, kPi / 4);
  const float square = RoundBox(q, {0, 0}, {size * 0.62f, size * 0.62f}, size * 0.12f);
  const float left = Circle(p, c + Vec2{-size * 0.45f, -size * 0.3f}, size * 0.56f);
  const float right = Circle(p, c + Vec2{size * 0.45f, -size * 0.3f}, size * 0.56f);
  return SmoothUnion(square, std::min(left, right), size * 0.08f);
}

}  // namespace sdf

}  // namespace assetgen

namespace assetgen::sdf {
inline float RegularPolygon(Vec2 p, Vec2 c, float radius, int sides, float rotation) {
  return Star(p, c, radius, radius * std::cos(kPi / sides), sides, rotation);
}
}  // namespace assetgen::sdf
