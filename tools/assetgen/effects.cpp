// Effect strips: one-shot animations, one cell per frame, read left to right
// and then top to bottom.
#include "images.h"
#include "palette.h"
#include "pieces.h"

namespace assetgen {
namespace {

// Paints every cell of a strip: draw(cell canvas, frame index, frame count).
template <class Draw>
void Strip(Canvas& strip, int cellW, int cellH, Draw draw) {
  // Integer division counts whole cells only: a 2304 by 768 strip with 256 pixel cells gives 9
  // columns and 3 rows, so 27 frames.
  const int cols = strip.Width() / cellW, rows = strip.Height() / cellH;
  for (int f = 0; f < cols * rows; ++f) {
    // A fresh canvas starts transparent, and Blend ignores pixels outside it, so a shape that
    // outgrows its cell is cut off there instead of appearing in the neighbouring frame.
    Canvas cell(cellW, cellH);
    draw(cell, f, cols * rows);
    strip.Draw(cell, (f % cols) * cellW, (f / cols) * cellH);
  }
}

enum class Shard { Drop, Triangle, Petal, Square, Hexagon, Diamond, Bubble, Crescent };
enum class Wave { Circle, Spiky, Flower, Square, Hexagon, Diamond, Wobbly, Dashed };

// How each colour breaks: the fragments echo the piece's shape, so the
// splashes differ in form as well as in colour.
struct SplashStyle {
  PieceKind kind;
  Shard shard;
  Wave wave;
  int shards;
  float speed;    // pixels per frame, upper bound
  float gravity;  // pixels per frame²
  float spin;     // radians per frame
  uint64_t seed;
};

// DrawBreakStrip finds a row by its kind, so the order is free. Negative gravity makes fragments
// rise, because y grows downwards.
constexpr SplashStyle kSplashes[] = {
    {PieceKind::Blue, Shard::Drop, Wave::Circle, 22, 5.0f, 0.22f, 0.0f, 1},
    {PieceKind::Red, Shard::Triangle, Wave::Spiky, 18, 5.5f, 0.15f, 0.25f, 2},
    {PieceKind::Yellow, Shard::Petal, Wave::Flower, 20, 4.5f, 0.10f, 0.12f, 3},
    {PieceKind::Gray, Shard::Square, Wave::Square, 16, 5.0f, 0.26f, 0.2f, 4},
    {PieceKind::Green, Shard::Hexagon, Wave::Hexagon, 18, 4.8f, 0.18f, 0.1f, 5},
    {PieceKind::LightBlue, Shard::Diamond, Wave::Diamond, 22, 5.5f, 0.08f, 0.15f, 6},
    {PieceKind::Purple, Shard::Bubble, Wave::Wobbly, 16, 3.8f, -0.05f, 0.0f, 7},
    {PieceKind::Orange, Shard::Crescent, Wave::Dashed, 18, 5.2f, 0.2f, 0.3f, 8},
};

// Gives the distance to the fragment's outline, negative inside. The caller has already moved and
// turned q into the fragment's own frame, where s is roughly half its size.
float ShardShape(Shard shard, Vec2 q, float s) {
  switch (shard) {
    case Shard::Drop: {
      // The two lower corners lie about 0.52 s from the circle's centre, inside its 0.55 s radius,
      // so only the point sticks out of the round body.
      const Vec2 tip[] = {{0, -s}, {-s * 0.5f, s * 0.1f}, {s * 0.5f, s * 0.1f}};
      return sdf::SmoothUnion(sdf::Circle(q, {0, s * 0.25f}, s * 0.55f), sdf::Polygon(q, tip, 3), s * 0.2f);
    }
    case Shard::Triangle:
      return sdf::RegularPolygon(q, {0, 0}, s, 3, -kPi / 2) + 0.0f;
    case Shard::Petal:
      return sdf::Ellipse(q, {0, 0}, s * 0.42f, s);
    case Shard::Square:
      return sdf::RoundBox(q, {0, 0}, {s * 0.7f, s * 0.7f}, s * 0.15f);
    case Shard::Hexagon:
      return sdf::RegularPolygon(q, {0, 0}, s * 0.85f, 6, 0);
    case Shard::Diamond: {
      const Vec2 v[] = {{0, -s}, {s * 0.5f, 0}, {0, s}, {-s * 0.5f, 0}};
      return sdf::Polygon(q, v, 4);
    }
    case Shard::Bubble:
      return std::min(sdf::Ring(q, {0, 0}, s * 0.7f, s * 0.28f), sdf::Circle(q, {-s * 0.25f, -s * 0.25f}, s * 0.16f));
    case Shard::Crescent:
      // The cutting circle's centre is about 0.4 s off, so it reaches 1.05 s towards the upper
      // right, past the 0.8 s rim, and leaves the crescent open on that side.
      return sdf::Subtract(sdf::Circle(q, {0, 0}, s * 0.8f), sdf::Circle(q, {s * 0.35f, -s * 0.2f}, s * 0.65f));
  }
  return 1e9f;
}

// Radius factor of the shock wave at angle a, for its outline style.
float WaveRadius(Wave wave, float a, float u) {
  // The angle comes from atan2 and jumps between pi and -pi, so an outline closes there only if
  // its pattern repeats a whole number of times per turn. The largest factor is the square's
  // corner, 0.85 / 0.707 = 1.20; a larger one must still fit the 1.3 and 1.45 margins of the boxes
  // in DrawBreakFrame.
  switch (wave) {
    case Wave::Circle:
    case Wave::Dashed:
      return 1;
    case Wave::Spiky: {
      // t is 0 at each of the eight points and 0.5 midway between them, so the factor runs from
      // 1.0 down to 0.88.
      const float t = std::fabs(std::remainder(a * 8 / (2 * kPi), 1.0f));
      return 0.88f + 0.24f * (0.5f - t);
    }
    case Wave::Flower:
      return 1 + 0.09f * std::cos(6 * a);
    case Wave::Square: {
      const float r = a + u * 0.8f;
      return 0.85f / std::max(std::fabs(std::cos(r)), std::fabs(std::sin(r)));
    }
    case Wave::Hexagon: {
      const float m = std::remainder(a, kPi / 3);
      return std::cos(kPi / 6) / std::cos(std::fabs(m));
    }
    case Wave::Diamond:
      return 1 / (std::fabs(std::cos(a)) + std::fabs(std::sin(a)));
    case Wave::Wobbly:
      return 1 + 0.07f * std::sin(5 * a + u * 9);
  }
  return 1;
}

void DrawBreakFrame(Canvas& cell, const SplashStyle& style, int f, int frames) {
  const Pen pen(cell);
  const Vec2 c{cell.Width() / 2.0f, cell.Height() / 2.0f};
  const float u = f / float(frames);
  // In a 27-frame strip u ends at 26/27 = 0.96, short of 1.08, so fade stops near 0.13 and the
  // last frame still shows faint fragments.
  const float fade = 1 - SmoothStep(0.55f, 1.08f, u);
  const Color base = PieceColor(style.kind);
  const Color light = Shade(base, 0.55f), dark = Shade(base, -0.45f);

  if (f < 8) {  // the burst: the piece's colour blown outwards from a white-hot core
    // k drops from 1 to 1/8 over these frames. As r follows 1 - k², it grows from 30 to about 75,
    // quickly at first and then slower.
    const float k = 1 - f / 8.0f;
    const float r = 30 + 46 * (1 - k * k);
    pen.Glow(Around(c, r), [&](Vec2 p) { return sdf::Circle(p, c, r); }, WithAlpha(light, 0.55f * k), 36);
    pen.Fill(Around(c, r * 1.3f),
             [&](Vec2 p) {
               const Vec2 q = p - c;
               const float a = std::atan2(q.y, q.x);
               return Length(q) - r * WaveRadius(style.wave, a, u) * (0.92f + 0.08f * std::sin(7 * a + f));
             },
             [&](Vec2 p, float) {
               const float t = Clamp01(Length(p - c) / r);
               return WithAlpha(Mix(palette::kWhite, Mix(light, base, t), SmoothStep(0.0f, 0.8f, t + (1 - k))), k * 0.9f);
             });
  }
  for (int wave = 0; wave < 2; ++wave) {  // shock waves, the second one trailing
    // With 27 frames the first wave shows in frames 1 to 13 and the second in frames 3 to 15.
    const float t = u * 2.0f - wave * 0.16f;
    if (t <= 0 || t >= 1) continue;
    const float r = 24 + 86 * (1 - (1 - t) * (1 - t));
    const float width = 12 * (1 - t) + 1.5f;
    const Color col = WithAlpha(wave == 0 ? light : base, (1 - t) * 0.95f);
    pen.Fill(Around(c, r * 1.45f + width), [&](Vec2 p) {
      const Vec2 q = p - c;
      const float a = std::atan2(q.y, q.x);
      float d = std::fabs(Length(q) - r * WaveRadius(style.wave, a, u)) - width / 2;
      // Intersects the ring with twelve angular slots. One slot is 2 pi / 12 = 0.52 radians, so
      // the factor 0.52 r turns the slot fraction into arc length; a dash reaches 0.16 r to either
      // side of its middle.
      if (style.wave == Wave::Dashed) d = std::max(d, std::fabs(std::remainder(a * 12 / (2 * kPi), 1.0f)) * r * 0.52f - r * 0.16f);
      return d;
    }, col);
  }

  // The seed depends on the style and not on the frame, so every frame draws the same numbers and
  // each fragment keeps its angle, speed and size through the animation.
  Rng rng(style.seed * 977 + 13);
  const float time = float(f) + 1.0f;
  // Fragments fly out fast, slowed by drag, then fall.
  const float drag = 8.0f;
  // Distance covered per unit of starting speed: 0.94 at time 1, 7.7 at time 27, and never more
  // than 8.
  const float travel = drag * (1 - std::exp(-time / drag));
  for (int i = 0; i < style.shards; ++i) {
    const float angle = rng.Range(0, 2 * kPi);
    // The style's speed is scaled by 1.2 to 2.6, so Blue's 5 starts at 6 to 13 pixels per frame
    // and carries a fragment at most about 100 pixels outwards.
    const float speed = rng.Range(style.speed * 1.2f, style.speed * 2.6f);
    const float size = rng.Range(7, 15);
    const float phase = rng.Range(0, 2 * kPi);
    const int tone = rng.Int(3);
    const Vec2 p = c + Polar(speed * travel, angle) + Vec2{0, 0.5f * style.gravity * time * time};
    const float s = size * (1 - 0.55f * u);
    const float rot = phase + style.spin * time;
    const Color fill = tone == 0 ? light : tone == 1 ? base : Mix(base, dark, 0.5f);
    const float alpha = fade;
    // Any skip has to come after the fragment's random draws, or the droplets and twinkles below
    // would get different numbers in that frame.
    if (alpha <= 0.01f) continue;
    auto shape = [&](Vec2 q) { return ShardShape(style.shard, Rotate(q - p, -rot), s); };
    // Subtracting from the distance pushes the edge outwards, so this dark copy, painted first,
    // stays visible as a rim around the fill.
    pen.Fill(Around(p, s + 2), [&](Vec2 q) { return shape(q) - 1.4f; }, WithAlpha(Shade(base, -0.7f), alpha * 0.85f));
    // The gradient uses the unrotated q, so the lighter side stays on top while the fragment
    // spins.
    pen.Fill(Around(p, s + 2), shape, [&](Vec2 q, float) {
      return WithAlpha(Mix(Shade(fill, 0.35f), fill, Clamp01((q.y - p.y + s) / (2 * s))), alpha);
    });
  }
  // Splash droplets: quick streaks along their path.
  for (int i = 0; i < 12; ++i) {
    const float angle = rng.Range(0, 2 * kPi);
    const float speed = rng.Range(14, 20);
    const Vec2 v = Polar(speed, angle);
    const Vec2 head = c + v * travel + Vec2{0, 0.5f * style.gravity * time * time};
    // The exponential is the share of speed left after drag, so the streak shortens from about 2.4
    // times v to 0.3 times v.
    const Vec2 tail = head - v * (std::exp(-time / drag) * 2.5f + 0.2f);
    const float r = 2.6f * (1 - u);
    if (r < 0.3f) continue;
    pen.Fill({std::min(head.x, tail.x) - 4, std::min(head.y, tail.y) - 4, std::max(head.x, tail.x) + 4,
              std::max(head.y, tail.y) + 4},
             [&](Vec2 q) { return sdf::Segment(q, tail, head, r); }, WithAlpha(light, fade * 0.9f));
  }
  // Twinkles that trail the burst.
  for (int i = 0; i < 6; ++i) {
    const Vec2 p = c + Polar(rng.Range(30, 100), rng.Range(0, 2 * kPi));
    const float born = rng.Range(0.1f, 0.6f);
    const float life = (u - born) / 0.3f;
    if (life <= 0 || life >= 1) continue;
    // Half a sine wave lets the twinkle swell from nothing to 7 pixels and shrink back.
    const float s = 7 * std::sin(life * kPi);
    pen.Fill(Around(p, s + 1), [&](Vec2 q) { return sdf::Star(q, p, s, s * 0.22f, 4, 0); },
             WithAlpha(palette::kWhite, 0.9f));
  }
}

}  // namespace

void DrawHitStrip(Canvas& c) {
  Strip(c, 120, 120, [](Canvas& cell, int f, int frames) {
    const Pen pen(cell);
    const Vec2 m{60, 60};
    const Box all{0, 0, 120, 120};
    const float u = f / float(frames);
    const float k = 1 - u;
    pen.Glow(all, [&](Vec2 p) { return sdf::Circle(p, m, 4 + 10 * u); }, WithAlpha(Hex(0xfff2a0), 0.9f * k * k), 22);
    pen.Fill(all, [&](Vec2 p) { return sdf::Circle(p, m, 7 * k); }, WithAlpha(palette::kWhite, k));
    pen.Fill(all, [&](Vec2 p) { return sdf::Ring(p, m, 10 + 40 * (1 - k * k), 5 * k + 1); },
             WithAlpha(Mix(palette::kWhite, palette::kGold, u), std::pow(k, 0.7f)));
    for (int i = 0; i < 8; ++i) {
      const float a = i * kPi / 4 + 0.3f;
      const float r0 = 8 + 36 * u, r1 = r0 + 20 * k + 3;
      pen.Fill(all, [&](Vec2 p) { return sdf::Segment(p, m + Polar(r0, a), m + Polar(r1, a), 2.2f * k + 0.5f); },
               WithAlpha(palette::kCream, k));
    }
    // A fixed seed inside the frame function repeats the same twelve sparks in each frame; only u
    // moves them.
    Rng rng(91);
    for (int i = 0; i < 12; ++i) {
      const float a = rng.Range(0, 2 * kPi), speed = rng.Range(28, 52);
      const Vec2 p = m + Polar(speed * u * 1.1f + 6, a) + Vec2{0, 26 * u * u};
      pen.Fill(Around(p, 4), [&](Vec2 q) { return sdf::Circle(q, p, 2.2f * k + 0.6f); }, WithAlpha(palette::kGold, k));
    }
  });
}

// A kind with no row in kSplashes leaves the canvas transparent.
template <int Kind>
void DrawBreakStrip(Canvas& c) {
  for (const SplashStyle& style : kSplashes)
    if (style.kind == PieceKind(Kind))
      Strip(c, 256, 256, [&](Canvas& cell, int f, int frames) { DrawBreakFrame(cell, style, f, frames); });
}

// The template's body is visible only here, so these instantiations are what the pointers in
// images.cpp link to. They must cover each value that K yields for a break strip there.
template void DrawBreakStrip<0>(Canvas&);
template void DrawBreakStrip<1>(Canvas&);
template void DrawBreakStrip<2>(Canvas&);
template void DrawBreakStrip<3>(Canvas&);
template void DrawBreakStrip<4>(Canvas&);
template void DrawBreakStrip<5>(Canvas&);
template void DrawBreakStrip<6>(Canvas&);
template void DrawBreakStrip<7>(Canvas&);

}  // namespace assetgen
