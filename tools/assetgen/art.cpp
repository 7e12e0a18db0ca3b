/*
 * Draws the building blocks the pictures are composed of, from skies, stars and panels to the logo
 * and pieces in flight, and supplies two shared text styles. Each drawing function paints over
 * what the Canvas already holds, so the order of calls decides what lies on top. Most shapes go
 * through a Pen as distance functions, negative inside and positive outside, with a flat colour or
 * a function that shades each point. Scattered elements take their chance from an Rng built from
 * the caller's seed, so the order of its draws is part of the result.
 */
#include "art.h"

#include "palette.h"
#include "pieces.h"

namespace assetgen::art {
namespace {
// A distance far outside every shape, for places where nothing may be drawn.
constexpr float kFull = 1e4f;
Box Whole(const Canvas& c) { return {0, 0, float(c.Width()), float(c.Height())}; }
// Subtracting the floor keeps negative input in range too: -0.25 gives 0.75. Sunburst relies on
// this, as atan2 is negative for half the circle.
float Fract(float v) { return v - std::floor(v); }
}  // namespace

void Sky(Canvas& c, Color top, Color mid, Color bottom, float midAt) {
  const float h = float(c.Height());
  for (int y = 0; y < c.Height(); ++y) {
    // Samples the middle of the row. Both halves of the gradient reach mid at midAt, so they join
    // without a seam.
    const float t = (y + 0.5f) / h;
    const Color row = t < midAt ? Mix(top, mid, SmoothStep(0, midAt, t))
                                : Mix(mid, bottom, SmoothStep(midAt, 1, t));
    // Alpha is forced to 1, so the sky covers the whole canvas and has to be drawn before anything
    // else.
    for (int x = 0; x < c.Width(); ++x) c.Blend(x, y, WithAlpha(row, 1), 1);
  }
}

void StarField(Canvas& c, uint64_t seed, int count, float y0, float y1, float brightness) {
  Rng rng(seed);
  const Pen pen(c);
  for (int i = 0; i < count; ++i) {
    // Braces evaluate x before y. A later star depends on every draw before it, so an extra draw
    // in this loop moves all the stars that follow, while a higher count only appends new ones.
    const Vec2 p{rng.Range(0, float(c.Width())), rng.Range(y0, y1)};
    const float r = rng.Range(0.5f, 1.4f);
    const float a = rng.Range(0.35f, 1.0f) * brightness;
    const Color tint = Mix(palette::kWhite, rng.Uniform() < 0.5f ? palette::kCyan : Hex(0xffd6f0), 0.35f);
    if (rng.Uniform() < 0.08f) {
      const float s = rng.Range(3.5f, 7.0f);
      pen.Glow(Around(p, s), [&](Vec2 q) { return sdf::Circle(q, p, 0.8f); }, WithAlpha(tint, a * 0.6f), s);
      pen.Fill(Around(p, s), [&](Vec2 q) { return sdf::Star(q, p, s, 0.9f, 4, 0); }, WithAlpha(tint, a));
    } else {
      pen.Glow(Around(p, r + 2), [&](Vec2 q) { return sdf::Circle(q, p, r); }, WithAlpha(tint, a * 0.8f), 1.5f);
    }
  }
}

void Bokeh(Canvas& c, uint64_t seed, int count, Color tint) {
  Rng rng(seed);
  const Pen pen(c);
  for (int i = 0; i < count; ++i) {
    const Vec2 p{rng.Range(0, float(c.Width())), rng.Range(0, float(c.Height()))};
    const float r = rng.Range(18, 70);
    const float a = rng.Range(0.03f, 0.09f);
    // Each disc is faintest in its middle, at 60 percent of its alpha, and strongest at the rim;
    // halfway out it has 80 percent.
    pen.Fill(Around(p, r), [&](Vec2 q) { return sdf::Circle(q, p, r); },
             [&](Vec2 q, float) { return WithAlpha(tint, a * (0.6f + 0.4f * Length(q - p) / r)); });
  }
}

void FloorGrid(Canvas& c, float horizon, Color line) {
  const Pen pen(c);
  const float w = float(c.Width()), h = float(c.Height());
  const Vec2 vanish{w / 2, horizon - 60};
  pen.Glow({0, horizon - 2, w, horizon + 2}, [&](Vec2 p) { return std::fabs(p.y - horizon) - 0.5f; },
           WithAlpha(line, 0.5f), 24);
  pen.Fill({0, horizon, w, h},
           [&](Vec2 p) {
             if (p.y < horizon) return kFull;
             float d = kFull;
             for (int k = 1; k <= 9; ++k) {
               const float t = k / 9.0f;
               d = std::min(d, std::fabs(p.y - (horizon + (h - horizon) * t * t)));
             }
             for (int i = -14; i <= 14; ++i) {
               const Vec2 foot{w / 2 + i * 70.0f, h};
               const Vec2 dir = (foot - vanish) * (1 / Length(foot - vanish));
               const Vec2 q = p - vanish;
               // The cross product with a unit direction is the distance to the ray. Taking the
               // minimum over all lines makes the grid one shape, so crossings are not blended
               // twice.
               d = std::min(d, std::fabs(q.x * dir.y - q.y * dir.x));
             }
             return d - 0.6f;
           },
           [&](Vec2 p, float) { return WithAlpha(line, 0.5f * SmoothStep(horizon, h, p.y) + 0.08f); });
}

void Panel(Canvas& c, Box box, float radius, Color border, float opacity) {
  const Pen pen(c);
  const Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
  const Vec2 half{(box.x1 - box.x0) / 2, (box.y1 - box.y0) / 2};
  auto shape = [&](Vec2 p) { return sdf::RoundBox(p, centre, half, radius); };
  pen.Glow(box, shape, WithAlpha(border, 0.12f), 10);
  pen.Fill(box, shape, [&](Vec2 p, float) {
    // The lower limit of 1 avoids a division by zero for a box without height.
    const float t = Clamp01((p.y - box.y0) / std::max(1.0f, box.y1 - box.y0));
    return WithAlpha(Mix(Hex(0x141a48), Hex(0x080b22), t), opacity);
  });
  // Adding to the distance moves the stroked edge inwards: this border runs 1.5 inside the outline
  // and the faint one 5 inside.
  pen.Stroke(box, [&](Vec2 p) { return shape(p) + 1.5f; }, 2, border);
  pen.Stroke(box, [&](Vec2 p) { return shape(p) + 5; }, 1, WithAlpha(border, 0.22f));
}

// The launcher is centred on the canvas edge, so only its inner half shows. Side should be -1 for
// left or 1 for right, because it also scales the offset that puts the two rivets 19 pixels
// inwards.
void Launcher(Canvas& c, int side, float y, Color glow) {
  const Pen pen(c);
  const float x = side < 0 ? 0.0f : float(c.Width());
  const Vec2 m{x, y};
  const Box box = Around(m, 60);
  auto frame = [&](Vec2 p) { return sdf::RoundBox(p, m, {26, 46}, 10); };
  pen.Fill(box, frame, [&](Vec2 p, float d) {
    const Color steel = Mix(Hex(0x4a5380), Hex(0x1c2040), Clamp01((p.y - y + 46) / 92));
    return d > -2 ? Hex(0x0a0c1c) : steel;
  });
  auto mouth = [&](Vec2 p) { return sdf::Ellipse(p, m, 15, 36); };
  pen.Glow(box, mouth, WithAlpha(glow, 0.55f), 16);
  pen.Fill(box, mouth, [&](Vec2, float d) {
    const Color inner = Mix(Hex(0x05060f), WithAlpha(glow, 1), SmoothStep(-14, 0, d) * 0.8f);
    return Mix(inner, palette::kWhite, SmoothStep(-2.5f, -0.5f, d) * 0.8f);
  });
  for (float dy : {-30.0f, 30.0f})
    pen.Fill(box, [&](Vec2 p) { return sdf::Circle(p, m + Vec2{-side * 19.0f, dy}, 2.2f); }, Hex(0x8f9ac8));
}

void Skyline(Canvas& c, uint64_t seed, float baseHeight, Color body, Color windows) {
  Rng rng(seed);
  const Pen pen(c);
  const float h = float(c.Height());
  for (float x = -10; x < c.Width();) {
    // The width includes a gap of 4 pixels to the next building. The number of windows, and so of
    // random draws, depends on the height: another baseHeight also changes the buildings that
    // follow.
    const float bw = rng.Range(34, 84);
    const float bh = baseHeight * rng.Range(0.5f, 1.35f);
    const Box b{x, h - bh, x + bw - 4, h};
    pen.Fill(b, [&](Vec2 p) { return std::max({b.x0 - p.x, p.x - b.x1, b.y0 - p.y}); }, body);
    if (rng.Uniform() < 0.3f) {
      const float ax = x + bw * 0.5f;
      pen.Fill({ax - 2, b.y0 - 16, ax + 2, b.y0},
               [&](Vec2 p) { return sdf::Segment(p, {ax, b.y0}, {ax, b.y0 - 14}, 1); }, body);
      pen.Glow(Around({ax, b.y0 - 15}, 4), [&](Vec2 p) { return sdf::Circle(p, {ax, b.y0 - 15}, 1.5f); },
               WithAlpha(palette::kDanger, 0.9f), 3);
    }
    for (float wy = b.y0 + 8; wy < h - 6; wy += 11)
      for (float wx = b.x0 + 6; wx < b.x1 - 6; wx += 10)
        if (rng.Uniform() < 0.28f)
          pen.Fill({wx, wy, wx + 4, wy + 5},
                   [&](Vec2 p) { return std::max({wx - p.x, p.x - wx - 4, wy - p.y, p.y - wy - 5}); },
                   WithAlpha(windows, rng.Range(0.35f, 0.85f)));
    x += bw;
  }
}

void Logo(Canvas& c, Vec2 centre, float size, bool gold) {
  const char* name = "ZELVORA";
  TextStyle back;
  back.size = size;
  back.outline = size * 0.1f;
  back.outlineColor = palette::kInk;
  back.shadow = WithAlpha(gold ? palette::kGold : palette::kMagenta, 0.75f);
  back.shadowBlur = size * 0.12f;
  back.top = back.bottom = palette::kInk;
  // Three passes stack up: a wide ink outline with the coloured shadow, a narrower light rim, then
  // the gradient face. At size 100 the outlines are 10 and 4.5, which leaves an ink edge around
  // the rim.
  DrawText(c, centre, name, back, Align::Center);
  TextStyle rim = back;
  // The rim style is a copy of the first, so its shadow has to be switched off or it would fall
  // over the ink already drawn.
  rim.shadow.a = 0;
  rim.outline = size * 0.045f;
  rim.outlineColor = gold ? Hex(0xfff3c0) : Hex(0xe8fbff);
  DrawText(c, centre, name, rim, Align::Center);
  TextStyle face;
  face.size = size;
  face.top = gold ? Hex(0xfff3a0) : Hex(0x8ff8ff);
  face.bottom = gold ? Hex(0xff8c00) : Hex(0x5a4cff);
  DrawText(c, centre, name, face, Align::Center);
  TextStyle sub = Heading(size * 0.2f);
  sub.top = sub.bottom = gold ? palette::kCream : Hex(0xd8f6ff);
  DrawText(c, centre + Vec2{0, size * 0.36f}, "A R C A D E   S H O O T I N G", sub, Align::Center);
}

void Sunburst(Canvas& c, Vec2 centre, int rays, Color a, Color b, float rotation) {
  const Pen pen(c);
  // The constant -1 puts every pixel inside the shape, so the colour function alone draws the
  // rays.
  pen.Fill(Whole(c), [](Vec2) { return -1.0f; }, [&](Vec2 p, float) {
    const Vec2 q = p - centre;
    const float t = Fract(std::atan2(q.y, q.x) / (2 * kPi) * rays + rotation);
    // Rises to 1 by t = 0.5 and is back at 0 when t reaches 1, so the colours meet smoothly where
    // t wraps around.
    const float k = SmoothStep(0.42f, 0.5f, t) - SmoothStep(0.92f, 1.0f, t);
    const float fade = 1 - SmoothStep(80, 520, Length(q));
    const Color col = Mix(a, b, k);
    return WithAlpha(col, col.a * fade);
  });
}

void Firework(Canvas& c, Vec2 centre, float radius, Color color, uint64_t seed) {
  Rng rng(seed);
  const Pen pen(c);
  const Box box = Around(centre, radius + 8);
  pen.Glow(box, [&](Vec2 p) { return sdf::Circle(p, centre, 3); }, WithAlpha(palette::kWhite, 0.6f), radius * 0.5f);
  for (int ring = 0; ring < 2; ++ring) {
    const float r = radius * (ring == 0 ? 1.0f : 0.6f);
    const int n = ring == 0 ? 22 : 14;
    const Color tint = ring == 0 ? color : Mix(color, palette::kWhite, 0.5f);
    for (int i = 0; i < n; ++i) {
      // The jitter is small beside the spacing, 0.05 against about 0.29 radians for 22 sparks, so
      // neighbours never swap places. The inner ring is turned by 0.2.
      const float a = 2 * kPi * i / n + rng.Range(-0.05f, 0.05f) + ring * 0.2f;
      const Vec2 tip = centre + Polar(r, a);
      const Vec2 tail = centre + Polar(r * 0.55f, a);
      pen.Fill(box, [&](Vec2 p) { return sdf::Segment(p, tail, tip, 0.9f); }, [&](Vec2 p, float) {
        return WithAlpha(tint, 0.85f * Clamp01(Length(p - centre) / r));
      });
      pen.Glow(Around(tip, 5), [&](Vec2 p) { return sdf::Circle(p, tip, 1.6f); }, WithAlpha(tint, 0.9f), 3.5f);
    }
  }
}

void Flyer(Canvas& c, int kind, Vec2 topLeft, float scale, Vec2 v) {
  const Pen pen(c);
  const Vec2 centre = topLeft + Vec2{32, 32} * scale;
  const Color tint = Shade(PieceColor(PieceKind(kind)), 0.35f);
  // The lower limit keeps a piece without velocity from dividing by zero; its direction is then
  // the zero vector.
  const Vec2 dir = v * (1 / std::max(Length(v), 1e-3f));
  // The trail follows the path the piece came along, tapering as it fades.
  constexpr int kPoints = 16;
  Vec2 path[kPoints];
  Box box{centre.x, centre.y, centre.x, centre.y};
  for (int j = 0; j < kPoints; ++j) {
    const float s = j * 9.0f * scale;
    // Steps back from the centre, with a sag growing by the square of the distance: at scale 1 the
    // last point has s = 135 and sits about 55 pixels lower than a straight trail. Dividing by
    // scale keeps the curve's shape at every size.
    path[j] = centre - dir * s + Vec2{0, 0.003f * s * s / scale};
    box = {std::min(box.x0, path[j].x), std::min(box.y0, path[j].y), std::max(box.x1, path[j].x),
           std::max(box.y1, path[j].y)};
  }
  const float width = 13 * scale;
  pen.ForPixels({box.x0 - width, box.y0 - width, box.x1 + width, box.y1 + width}, [&](int x, int y, Vec2 p) {
    float best = 1e9f, along = 1;
    for (int j = 0; j + 1 < kPoints; ++j) {
      const Vec2 a = path[j], b = path[j + 1];
      const Vec2 pa = p - a, ba = b - a;
      const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
      const float t = (j + h) / (kPoints - 1);
      // Distance to a segment whose half-width shrinks from 13 * scale at the piece to 0 at the
      // trail's end.
      const float d = Length(pa - ba * h) - width * (1 - t);
      if (d < best) best = d, along = t;
    }
    const float coverage = Clamp01(0.5f - best);
    // Each pixel is blended once, from its nearest segment, so the joints do not show as darker
    // spots. Halfway along, the alpha is 0.45 * 0.25, about 0.11.
    if (coverage > 0) c.Blend(x, y, WithAlpha(tint, 0.45f * (1 - along) * (1 - along)), coverage);
  });
  // Drawn last so that the piece covers the start of its trail.
  DrawPiece(Pen(c, topLeft, scale), PieceKind(kind));
}

TextStyle Heading(float size) {
  TextStyle s;
  s.weight = Weight::Bold;
  s.size = size;
  s.top = palette::kWhite;
  s.bottom = Hex(0xcfefff);
  // The outline grows with the text but never drops below 1.5: size 40 gets 3.6, size 12 gets 1.5.
  s.outline = std::max(1.5f, size * 0.09f);
  s.outlineColor = palette::kInk;
  s.shadow = Hex(0x000000, 0.5f);
  s.shadowOffset = {0, 2};
  s.shadowBlur = 2;
  return s;
}

TextStyle Body(float size) {
  TextStyle s;
  s.weight = Weight::Regular;
  s.size = size;
  // Equal top and bottom colours give a flat fill instead of the gradient Heading has.
  s.top = s.bottom = Hex(0xf2f5ff);
  s.shadow = Hex(0x000000, 0.6f);
  s.shadowOffset = {0, 1};
  return s;
}

}  // namespace assetgen::art
