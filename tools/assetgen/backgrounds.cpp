#include "art.h"
#include "images.h"
#include "palette.h"
#include "pieces.h"

namespace assetgen {
namespace {

constexpr int K(PieceKind k) { return int(k); }

// Pieces in flight on the title art; later stages add more of them, so the
// picture fills up as the player unlocks modes and achievements.
struct TitleFlyer {
  int kind;
  float x, y, scale;
  Vec2 direction;
  int fromStage;
};

constexpr TitleFlyer kTitleFlyers[] = {
    {K(PieceKind::Blue), 96, 392, 1.2f, {0.5f, -1}, 0},
    {K(PieceKind::Red), 690, 96, 1.0f, {-0.6f, -1}, 0},
    {K(PieceKind::Yellow), 292, 128, 0.9f, {0.7f, -0.6f}, 0},
    {K(PieceKind::Green), 640, 420, 1.1f, {-0.5f, -1}, 0},
    {K(PieceKind::Purple), 300, 440, 0.8f, {0.4f, -1}, 1},
    {K(PieceKind::Orange), 730, 290, 0.9f, {-0.3f, 1}, 1},
    {K(PieceKind::Skull), 470, 90, 0.8f, {0.3f, -1}, 1},
    {K(PieceKind::LightBlue), 180, 520, 0.8f, {0.8f, -0.9f}, 2},
    {K(PieceKind::Gray), 470, 480, 0.85f, {-0.2f, -1}, 2},
    {K(PieceKind::Star), 590, 200, 0.8f, {0.6f, -0.8f}, 2},
    {K(PieceKind::Heart), 40, 220, 0.75f, {0.3f, 1}, 3},
    {K(PieceKind::Lock), 730, 500, 0.7f, {-0.7f, -1}, 3},
    {K(PieceKind::Bomb), 560, 520, 0.75f, {0.5f, -1}, 3},
};

struct TitleFirework {
  float x, y, radius;
  Color color;
  int fromStage;
};

constexpr TitleFirework kTitleFireworks[] = {
    {360, 70, 46, palette::kMagenta, 3}, {700, 230, 40, palette::kCyan, 3},
    {140, 300, 36, palette::kGold, 3},   {560, 60, 30, palette::kMint, 4},
    {250, 230, 28, Hex(0xff8a24), 4},
};

void Crown(Canvas& c, Vec2 m, float s) {
  const Pen pen(c, m, s);
  const Vec2 v[] = {{-30, 14}, {-34, -16}, {-16, -2}, {0, -24}, {16, -2}, {34, -16}, {30, 14}};
  auto shape = [&](Vec2 p) { return sdf::Polygon(p, v, 7) - 1.5f; };
  const Box box{-40, -32, 40, 20};
  pen.Glow(box, shape, WithAlpha(palette::kGold, 0.5f), 10);
  pen.Fill(box, [&](Vec2 p) { return shape(p) - 2.5f; }, palette::kInk);
  pen.Fill(box, shape, [](Vec2 p, float) { return Mix(Hex(0xfff3a0), palette::kGoldDeep, Clamp01((p.y + 24) / 38)); });
  for (Vec2 gem : {Vec2{-16, 5}, Vec2{0, 5}, Vec2{16, 5}})
    pen.Fill(box, [&](Vec2 p) { return sdf::Circle(p, gem, 3.6f); }, gem.x == 0 ? palette::kDanger : palette::kCyan);
  for (Vec2 tip : {Vec2{-34, -16}, Vec2{0, -24}, Vec2{34, -16}})
    pen.Fill(box, [&](Vec2 p) { return sdf::Circle(p, tip, 3.2f); }, palette::kCream);
}

void Confetti(Canvas& c, uint64_t seed, int count) {
  Rng rng(seed);
  const Pen pen(c);
  const Color colors[] = {palette::kGold, palette::kMagenta, palette::kCyan, palette::kMint, palette::kCream};
  for (int i = 0; i < count; ++i) {
    const Vec2 p{rng.Range(0, 800), rng.Range(0, 600)};
    const float a = rng.Range(0, kPi);
    const Color col = colors[rng.Int(5)];
    pen.Fill(Around(p, 6), [&](Vec2 q) { return sdf::RoundBox(Rotate(q - p, a), {0, 0}, {4, 1.8f}, 0.6f); },
             WithAlpha(col, 0.85f));
  }
}

// The title scene at a stage of the player's progress: 0 at first, 1 with
// HARD open, 2 with ENDLESS open, 3 after the title-art counter, 4 with
// every achievement. `menus` adds the panels behind the menu text and the
// best-score labels the title draws there.
void TitleScene(Canvas& c, int stage, bool menus) {
  const bool gold = stage >= 4;
  if (gold)
    art::Sky(c, Hex(0x1a0f3a), Hex(0x4a2a5a), Hex(0x8a4a2a));
  else
    art::Sky(c, palette::kNight, palette::kDusk, Hex(0x3a1a5a));
  art::StarField(c, 11, 160, 0, 430);
  art::Bokeh(c, 12, 14, gold ? palette::kGold : palette::kCyan);
  if (stage >= 1) {  // a crimson dawn for HARD
    const Pen pen(c);
    pen.Glow({0, 0, 800, 600}, [](Vec2 p) { return sdf::Ellipse(p, {470, 430}, 300, 60); },
             WithAlpha(gold ? Hex(0xffb040) : Hex(0xff3060), 0.5f), 220);
  }
  if (stage >= 2) {  // aurora ribbons for ENDLESS
    const Pen pen(c);
    for (int band = 0; band < 3; ++band) {
      const float base = 150 + band * 45.0f;
      const Color tint = band == 1 ? palette::kMagenta : palette::kCyan;
      pen.Fill({0, 0, 800, 430},
               [&](Vec2 p) {
                 const float wave = base + 30 * std::sin(p.x * 0.009f + band * 1.7f) + 12 * std::sin(p.x * 0.023f);
                 return std::fabs(p.y - wave) - 14;
               },
               [&](Vec2 p, float d) {
                 const float k = Clamp01(-d / 14) * (0.5f + 0.5f * std::sin(p.x * 0.004f + band));
                 return WithAlpha(tint, 0.16f * k);
               });
    }
  }
  if (gold) art::Sunburst(c, {470, 300}, 18, Hex(0xffd060, 0.22f), Hex(0xffffff, 0.0f), 0.1f);
  for (const TitleFirework& f : kTitleFireworks)
    if (stage >= f.fromStage) art::Firework(c, {f.x, f.y}, f.radius, f.color, uint64_t(f.x * 7 + f.y));
  // The floor's colour marks the stage too: cyan, crimson once HARD is open,
  // magenta with ENDLESS, gold at the end.
  constexpr Color kFloor[] = {palette::kCyan, Hex(0xff4060), palette::kMagenta, palette::kMagenta, palette::kGold};
  art::FloorGrid(c, 440, kFloor[std::clamp(stage, 0, 4)]);
  for (const TitleFlyer& f : kTitleFlyers)
    if (stage >= f.fromStage) art::Flyer(c, f.kind, {f.x, f.y}, f.scale, f.direction);
  art::Logo(c, {470, 330}, 104, gold);
  if (gold) {
    Crown(c, {470, 218}, 1.3f);
    Confetti(c, 44, 90);
  }
  if (menus) {
    art::Panel(c, {22, 46, 236, 194}, 14, gold ? palette::kGold : palette::kCyan);
    art::Panel(c, {488, -20, 812, 52}, 14, gold ? palette::kGold : palette::kCyan);
  }
}

void GameField(Canvas& c, Color top, Color mid, Color bottom, Color accent, Color city, uint64_t seed) {
  art::Sky(c, top, mid, bottom, 0.6f);
  art::StarField(c, seed, 120, 24, 420, 0.8f);
  art::Bokeh(c, seed + 1, 10, accent);
  const Pen pen(c);
  // Faint hexagonal lattice across the field.
  pen.Fill({0, 0, 800, 600}, [](Vec2) { return -1.0f; }, [&](Vec2 p, float) {
    const float s = 36;
    Vec2 q{p.x / (s * 1.732f), p.y / s};
    const Vec2 a{q.x - std::floor(q.x) - 0.5f, q.y - std::floor(q.y) - 0.5f};
    const Vec2 b{q.x + 0.5f - std::floor(q.x + 0.5f) - 0.5f, q.y + 0.5f - std::floor(q.y + 0.5f) - 0.5f};
    const float d = std::min(Length(Vec2{a.x * 1.732f, a.y}), Length(Vec2{b.x * 1.732f, b.y}));
    return WithAlpha(accent, 0.035f * SmoothStep(0.42f, 0.5f, d));
  });
  art::Skyline(c, seed + 2, 70, city, Hex(0xffd88a));
  // The bottom edge is where pieces are lost: a warning glow.
  pen.Glow({0, 596, 800, 600}, [](Vec2 p) { return 598.5f - p.y; }, WithAlpha(palette::kDanger, 0.55f), 26);
  pen.Fill({0, 596, 800, 600}, [](Vec2 p) { return 597.5f - p.y; }, WithAlpha(Hex(0xff8090), 0.9f));
  for (float x = 20; x < 800; x += 60) {
    const Vec2 v[] = {{x, 584}, {x + 12, 592}, {x + 24, 584}, {x + 24, 588}, {x + 12, 596}, {x, 588}};
    pen.Fill({x, 580, x + 26, 598}, [&](Vec2 p) { return sdf::Polygon(p, v, 6); }, WithAlpha(palette::kDanger, 0.35f));
  }
  // The text line at the top of the field sits on a darker band.
  pen.Fill({0, 0, 800, 24}, [](Vec2 p) { return p.y - 21; }, WithAlpha(Hex(0x000000), 0.45f));
  pen.Fill({0, 20, 800, 24}, [](Vec2 p) { return std::fabs(p.y - 21.5f) - 0.6f; }, WithAlpha(accent, 0.5f));
  // Launcher mouths where the pieces come from (top-left corners at y 150 and 250).
  for (int side : {-1, 1})
    for (float y : {182.0f, 282.0f}) art::Launcher(c, side, y, accent);
}

}  // namespace

template <int Stage>
void DrawTitleArt(Canvas& c) {
  TitleScene(c, Stage, true);
}
template void DrawTitleArt<0>(Canvas&);
template void DrawTitleArt<1>(Canvas&);
template void DrawTitleArt<2>(Canvas&);
template void DrawTitleArt<3>(Canvas&);
template void DrawTitleArt<4>(Canvas&);

void DrawTitleBack(Canvas& c) { TitleScene(c, 2, false); }

void DrawGameBack1(Canvas& c) {
  GameField(c, Hex(0x0c1434), Hex(0x18205a), Hex(0x2a1858), palette::kCyan, Hex(0x0a0a24), 101);
}

void DrawGameBack2(Canvas& c) {
  GameField(c, Hex(0x1a0c34), Hex(0x4a1e5a), Hex(0x7a3040), palette::kMagenta, Hex(0x1a0818), 202);
}

void DrawFeverOverlay(Canvas& c) {
  // Drawn over the field while fever lasts, under the pieces: bright but
  // translucent so the field stays readable.
  art::Sunburst(c, {400, 320}, 16, Hex(0xffd040, 0.34f), Hex(0xff4fa3, 0.26f), 0.0f);
  const Pen pen(c);
  pen.Fill({0, 0, 800, 600}, [](Vec2) { return -1.0f; }, [](Vec2 p, float) {
    const float edge = std::min({p.x, 800 - p.x, p.y, 600 - p.y});
    return WithAlpha(Hex(0xff60c0), 0.45f * (1 - SmoothStep(0, 70, edge)));
  });
  pen.Glow({0, 0, 800, 600}, [](Vec2 p) { return sdf::Circle(p, {400, 320}, 40); }, Hex(0xfff6c0, 0.3f), 260);
  TextStyle big;
  big.size = 150;
  big.top = Hex(0xffffff, 0.2f);
  big.bottom = Hex(0xffe080, 0.2f);
  big.outline = 4;
  big.outlineColor = Hex(0xffffff, 0.18f);
  DrawText(c, {400, 380}, "FEVER!!", big, Align::Center);
  art::StarField(c, 77, 60, 30, 590, 1.0f);
}

// The veil behind the achievements, configuration and pause rows. Grey text
// (127) needs 4.5:1 against what shows through, so even a white pixel under it
// must come out no lighter than about 22 of 255: at least 95 % cover
// everywhere, a little more towards the corners and along the stripes.
void DrawBlackBack(Canvas& c) {
  const Pen pen(c);
  pen.Fill({0, 0, 800, 600}, [](Vec2) { return -1.0f; }, [](Vec2 p, float) {
    const float r = Length(Vec2{(p.x - 400) / 400, (p.y - 300) / 300});
    const float stripe = std::fmod(p.x + p.y, 12.0f) < 6 ? 0.015f : 0.0f;
    return WithAlpha(Hex(0x04061a), 0.952f + 0.03f * SmoothStep(0.6f, 1.4f, r) + stripe);
  });
}

void DrawConfigBack(Canvas& c) {
  art::Sky(c, palette::kNight, Hex(0x14204a), palette::kDusk);
  art::Bokeh(c, 31, 12, palette::kCyan);
  const Pen pen(c);
  struct Gear {
    Vec2 centre;
    float radius;
  };
  for (const Gear g : {Gear{{680, 470}, 150}, Gear{{520, 600}, 90}, Gear{{760, 250}, 70}}) {
    pen.Fill(Around(g.centre, g.radius * 1.25f),
             [&](Vec2 p) {
               const Vec2 q = p - g.centre;
               const float a = std::atan2(q.y, q.x);
               const float teeth = g.radius + g.radius * 0.12f * SmoothStep(-0.3f, 0.3f, std::cos(a * 12));
               const float body = Length(q) - teeth;
               return sdf::Subtract(body, sdf::Circle(p, g.centre, g.radius * 0.45f));
             },
             WithAlpha(palette::kCyan, 0.07f));
  }
  art::Panel(c, {24, 16, 300, 64}, 12, palette::kCyan);
  DrawText(c, {44, 52}, "CONFIG", art::Heading(30));
  art::Panel(c, {24, 80, 776, 420}, 16, palette::kCyan, 0.6f);
}

}  // namespace assetgen
