/*
 * Paints the interface pictures: labelled buttons, target markers, the cursor, result marks,
 * panels, icons and digits. Shapes are signed distance functions, negative inside, which a Pen
 * fills, strokes or lets glow; words and digits go through the text renderer. Layers are painted
 * from back to front, so the order of calls within a function decides what stays visible. Several
 * marks are designed in a fixed frame, such as 64 units, and scaled by the canvas width, while
 * others use canvas pixels directly.
 */
#include <string>

#include "images.h"
#include "palette.h"
#include "pieces.h"
#include "text.h"

namespace assetgen {
namespace {

// Fills a shape over a darker copy grown by `edge`, the outline every small
// mark uses so it reads on any background.
template <class Sdf>
void FillOutlined(const Pen& pen, Box box, Sdf shape, Color fill, float edge,
                  Color edgeColor = palette::kInk) {
  // Subtracting from a signed distance moves the boundary outwards, and adding moves it inwards.
  // Both fills get the same `box`, so it has to have room for the grown shape.
  pen.Fill(box, [&](Vec2 p) { return shape(p) - edge; }, edgeColor);
  pen.Fill(box, shape, fill);
}

// The common look of the lettering. Callers get their own copy and change single fields, so an
// edit here reaches buttons, the loading text, the chain label and the digits wherever they don't
// override it.
TextStyle LabelStyle(float size) {
  TextStyle s;
  s.weight = Weight::Bold;
  s.size = size;
  s.top = palette::kWhite;
  s.bottom = palette::kCream;
  s.outline = 2;
  s.outlineColor = Hex(0x0a1030);
  s.shadow = Hex(0x000000, 0.45f);
  s.shadowOffset = {0, 1.5f};
  s.shadowBlur = 1.5f;
  return s;
}

enum class Icon { None, Play, Retry, House, Skip, Next, Back, Tick };

void DrawIconShape(const Pen& pen, Icon icon, Vec2 c) {
  // Retry's arrow head reaches 12 + 0.4 + 1.6 = 14 units above the centre with its rounding and
  // edge, so a larger shape needs a larger box.
  const Box box = Around(c, 14);
  const Color fill = palette::kWhite;
  const float edge = 1.6f;
  switch (icon) {
    case Icon::Play: {
      const Vec2 v[] = {c + Vec2{-6, -8}, c + Vec2{9, 0}, c + Vec2{-6, 8}};
      FillOutlined(pen, box, [&](Vec2 p) { return sdf::Polygon(p, v, 3) - 1; }, fill, edge);
      break;
    }
    case Icon::Skip: {
      const Vec2 a[] = {c + Vec2{-9, -7}, c + Vec2{1, 0}, c + Vec2{-9, 7}};
      const Vec2 b[] = {c + Vec2{0, -7}, c + Vec2{10, 0}, c + Vec2{0, 7}};
      // The minimum of two distances joins the shapes, so both triangles share one outline.
      FillOutlined(pen, box,
                   [&](Vec2 p) { return std::min(sdf::Polygon(p, a, 3), sdf::Polygon(p, b, 3)) - 0.8f; },
                   fill, edge);
      break;
    }
    case Icon::Next:
    case Icon::Back: {
      // One drawing serves both directions: `dir` mirrors the x offsets around the centre.
      const float dir = icon == Icon::Next ? 1.0f : -1.0f;
      const Vec2 head[] = {c + Vec2{dir * 10, 0}, c + Vec2{dir * 1, -8}, c + Vec2{dir * 1, 8}};
      FillOutlined(pen, box,
                   [&](Vec2 p) {
                     // The shaft runs to 2 while the head starts at 1, and this overlap closes the
                     // seam between them.
                     return std::min(sdf::Polygon(p, head, 3) - 0.6f,
                                     sdf::Segment(p, c + Vec2{-dir * 9, 0}, c + Vec2{dir * 2, 0}, 2.6f));
                   },
                   fill, edge);
      break;
    }
    case Icon::Retry: {
      const Vec2 head[] = {c + Vec2{3, -12}, c + Vec2{11, -6.5f}, c + Vec2{3, -1.5f}};
      FillOutlined(pen, box,
                   [&](Vec2 p) {
                     // A ring with its upper-right quarter open, the arrow head at the gap.
                     const Vec2 q = p - c;
                     // Negative only above the centre and right of -1, the part that gets cut
                     // away. At (5, -5) it is -5, so the ring is removed; at (-5, -5) it is 4, so
                     // the ring stays.
                     const float gap = std::max(q.y, -1 - q.x);
                     return std::min(sdf::Subtract(sdf::Ring(p, c, 7.5f, 3.4f), gap),
                                     sdf::Polygon(p, head, 3) - 0.4f);
                   },
                   fill, edge);
      break;
    }
    case Icon::House: {
      const Vec2 roof[] = {c + Vec2{0, -10}, c + Vec2{11, -1}, c + Vec2{-11, -1}};
      FillOutlined(pen, box,
                   [&](Vec2 p) {
                     const float body = sdf::RoundBox(p, c + Vec2{0, 4}, {7, 6}, 1);
                     // The door reaches down to 6.5 + 3.6 = 10.1, just past the wall's foot at 4 +
                     // 6 = 10, so it is open at the bottom.
                     const float door = sdf::RoundBox(p, c + Vec2{0, 6.5f}, {2.2f, 3.6f}, 0.5f);
                     return std::min(sdf::Polygon(p, roof, 3) - 0.8f, sdf::Subtract(body, door));
                   },
                   fill, edge);
      break;
    }
    case Icon::Tick:
      FillOutlined(pen, box,
                   [&](Vec2 p) {
                     // Both strokes share the point (-3, 6), which makes the corner of the tick.
                     return std::min(sdf::Segment(p, c + Vec2{-8, 0}, c + Vec2{-3, 6}, 2.4f),
                                     sdf::Segment(p, c + Vec2{-3, 6}, c + Vec2{9, -8}, 2.4f));
                   },
                   fill, edge);
      break;
    case Icon::None:
      break;
  }
}

// What sets one button apart from another. The label is a plain pointer that isn't copied, so it
// has to outlive the look; the constants below use literals.
struct ButtonLook {
  const char* label;
  Color top, bottom;
  Icon icon;
};

// Builds a button to the size of its canvas: ink body, gradient face, gloss, light inner line,
// then icon and label on top.
void DrawButton(Canvas& c, const ButtonLook& look) {
  const Pen pen(c);
  const float w = float(c.Width()), h = float(c.Height());
  const Box box{0, 0, w, h};
  const Vec2 centre{w / 2, h / 2};
  // Stays one pixel inside the canvas so that the rounded edge has room to fade out.
  auto body = [&](Vec2 p) { return sdf::RoundBox(p, centre, {w / 2 - 1, h / 2 - 1}, 12); };
  pen.Fill(box, body, palette::kInk);
  // Shrinking the body by 1.6 leaves a rim of ink visible around the face.
  auto inner = [&](Vec2 p) { return body(p) + 1.6f; };
  pen.Fill(box, inner, [&](Vec2 p, float) { return Mix(look.top, look.bottom, Clamp01(p.y / h)); });
  // The second term is negative above 48% of the height, which limits the gloss to the upper part
  // of the face.
  pen.Fill(box,
           [&](Vec2 p) { return sdf::Intersect(inner(p) + 1.5f, p.y - h * 0.48f); },
           WithAlpha(palette::kWhite, 0.16f));
  pen.Stroke(box, [&](Vec2 p) { return inner(p) + 1.6f; }, 1.2f, WithAlpha(palette::kWhite, 0.55f));
  float textLeft = 12;
  if (look.icon != Icon::None) {
    DrawIconShape(pen, look.icon, {26, h / 2});
    // The icon is centred at 26 with a box reaching 14 to each side, so the label starts where
    // that box ends.
    textLeft = 40;
  }
  // 19 is the largest size; longer labels shrink. With an icon on a canvas 160 wide, the ink gets
  // 160 - 10 - 40 - 2 * (3 + 2) = 100 pixels.
  DrawTextFitted(c, {textLeft, 0, w - 10, h}, look.label, LabelStyle(19), 3);
}

constexpr Color kBlueTop = Hex(0x4fc8ff), kBlueBottom = Hex(0x2350d8);
constexpr Color kGreenTop = Hex(0x6ff0a0), kGreenBottom = Hex(0x14a05a);
constexpr Color kOrangeTop = Hex(0xffc060), kOrangeBottom = Hex(0xe0561c);
constexpr Color kPurpleTop = Hex(0xd08cff), kPurpleBottom = Hex(0x6a2fd0);

constexpr ButtonLook kApply{"APPLY", kGreenTop, kGreenBottom, Icon::Tick};
constexpr ButtonLook kStart{"START", kGreenTop, kGreenBottom, Icon::Play};
constexpr ButtonLook kTitle{"TITLE", kBlueTop, kBlueBottom, Icon::House};
constexpr ButtonLook kRetry{"RETRY", kOrangeTop, kOrangeBottom, Icon::Retry};
constexpr ButtonLook kSkip{"SKIP", kPurpleTop, kPurpleBottom, Icon::Skip};
constexpr ButtonLook kNextPage{"NEXT PAGE", kBlueTop, kBlueBottom, Icon::Next};
// Also the pause menu's resume button, so the word stays neutral.
constexpr ButtonLook kBack{"BACK", kBlueTop, kBlueBottom, Icon::Back};

}  // namespace

// A new button takes a ButtonLook constant and a wrapper like these, which gives it the plain
// Canvas signature of the other drawings.
void DrawApplyButton(Canvas& c) { DrawButton(c, kApply); }
void DrawStartButton(Canvas& c) { DrawButton(c, kStart); }
void DrawTitleButton(Canvas& c) { DrawButton(c, kTitle); }
void DrawRetryButton(Canvas& c) { DrawButton(c, kRetry); }
void DrawSkipButton(Canvas& c) { DrawButton(c, kSkip); }
void DrawNextPageButton(Canvas& c) { DrawButton(c, kNextPage); }
void DrawBackButton(Canvas& c) { DrawButton(c, kBack); }

void DrawLockOn(Canvas& c) {
  // The design is 64 units wide and the scale comes from the width alone, so the canvas is
  // expected to be square.
  const Pen pen(c, {0, 0}, c.Width() / 64.0f);
  const Box box{0, 0, 64, 64};
  const Color ring = palette::kCyan;
  // Corner brackets frame the whole piece; a broken ring sits between them
  // and the face, leaving the piece itself visible.
  auto brackets = [](Vec2 p) {
    // Taking absolute offsets from the centre folds the four quarters onto one, so a single corner
    // describes all four brackets.
    const Vec2 q{std::fabs(p.x - 32), std::fabs(p.y - 32)};
    const float h = sdf::Segment(q, {19, 29.5f}, {29.5f, 29.5f}, 1.6f);
    const float v = sdf::Segment(q, {29.5f, 19}, {29.5f, 29.5f}, 1.6f);
    return std::min(h, v);
  };
  auto broken = [](Vec2 p) {
    const Vec2 q = p - Vec2{32, 32};
    // The quarter turn offset makes the remainder below zero on the diagonals.
    const float a = std::atan2(q.y, q.x) + kPi / 4;
    // Angle times radius is the length along the arc, so this is negative within 4.5 units of a
    // diagonal. Intersecting with its opposite cuts four gaps there, each 9 units long or about 21
    // degrees at radius 25.
    const float gap = std::fabs(std::remainder(a, kPi / 2)) * Length(q) - 4.5f;
    return sdf::Intersect(sdf::Ring(p, {32, 32}, 25, 1.8f), -gap);
  };
  auto ticks = [](Vec2 p) {
    const Vec2 q{std::fabs(p.x - 32), std::fabs(p.y - 32)};
    return std::min(sdf::Segment(q, {0, 20}, {0, 28}, 1.1f), sdf::Segment(q, {20, 0}, {28, 0}, 1.1f));
  };
  // Joined before outlining, so the dark edge of one part can't cover the colour of another.
  auto all = [&](Vec2 p) { return std::min({brackets(p), broken(p), ticks(p)}); };
  // The glow goes first and lies beneath the outline and the fill.
  pen.Glow(box, all, WithAlpha(ring, 0.35f), 3);
  FillOutlined(pen, box, all, ring, 1.2f, WithAlpha(palette::kInk, 0.8f));
}

void DrawHeadshotMarker(Canvas& c) {
  const Pen pen(c, {0, 0}, c.Width() / 64.0f);
  const Box box{0, 0, 64, 64};
  const Color red = Hex(0xff2a40);
  // The ring hugs the head box (10…54) so the player sees where a headshot lands.
  auto reticle = [](Vec2 p) {
    const Vec2 q{std::fabs(p.x - 32), std::fabs(p.y - 32)};
    const float ring = sdf::Ring(p, {32, 32}, 21, 2.2f);
    // The arms run from 14 to 27, crossing the ring at 21 and leaving the middle open around the
    // dot.
    const float cross = std::min(sdf::Segment(q, {0, 14}, {0, 27}, 1.1f), sdf::Segment(q, {14, 0}, {27, 0}, 1.1f));
    const float corner = std::min(sdf::Segment(q, {25, 30.5f}, {30.5f, 30.5f}, 1.1f),
                                  sdf::Segment(q, {30.5f, 25}, {30.5f, 30.5f}, 1.1f));
    return std::min({ring, cross, corner, sdf::Circle(p, {32, 32}, 1.6f)});
  };
  pen.Glow(box, reticle, WithAlpha(red, 0.35f), 2.5f);
  FillOutlined(pen, box, reticle, red, 1.0f, WithAlpha(Hex(0x2a0008), 0.85f));
}

void DrawCursor(Canvas& c) {
  // No scale is given, so the units here are canvas pixels and the half-pixel centre keeps the
  // cross symmetric around one pixel.
  const Pen pen(c);
  const Box box{0, 0, 32, 32};
  const Vec2 hot{8.5f, 8.5f};  // centre of pixel (8, 8), the pointer's hot spot
  auto cross = [&](Vec2 p) {
    const Vec2 q{std::fabs(p.x - hot.x), std::fabs(p.y - hot.y)};
    const float ticks = std::min(sdf::Segment(q, {0, 3.0f}, {0, 7.4f}, 1.0f),
                                 sdf::Segment(q, {3.0f, 0}, {7.4f, 0}, 1.0f));
    return std::min({sdf::Ring(p, hot, 5.6f, 1.7f), ticks, sdf::Circle(p, hot, 1.1f)});
  };
  FillOutlined(pen, box, cross, palette::kWhite, 1.1f, WithAlpha(palette::kInk, 0.9f));
  // Painted last, over the white dot, to colour the middle of the cross.
  pen.Fill(box, [&](Vec2 p) { return sdf::Circle(p, hot, 1.0f); }, palette::kMagenta);
}

void DrawCheck(Canvas& c) {
  const Pen pen(c, {0, 0}, c.Width() / 24.0f);
  const Box box{0, 0, 24, 24};
  auto tick = [](Vec2 p) {
    return std::min(sdf::Segment(p, {4.5f, 12.5f}, {9.5f, 18}, 2.1f),
                    sdf::Segment(p, {9.5f, 18}, {19.5f, 5}, 2.1f));
  };
  // Done by hand because FillOutlined takes a single fill colour and the tick has a gradient.
  pen.Fill(box, [&](Vec2 p) { return tick(p) - 1.6f; }, palette::kInk);
  pen.Fill(box, tick, [](Vec2 p, float) { return Mix(Hex(0xa8ffcc), palette::kMint, Clamp01(p.y / 20)); });
}

void DrawOkMark(Canvas& c) {
  const Pen pen(c, {0, 0}, c.Width() / 40.0f);
  const Box box{0, 0, 40, 40};
  const Vec2 left[] = {{13, 24}, {20, 27}, {15, 39}, {12, 35.5f}, {8, 37}};
  const Vec2 right[] = {{27, 24}, {20, 27}, {25, 39}, {28, 35.5f}, {32, 37}};
  // The list holds bare pointers, so the number of points, 5, is passed separately and must match
  // both arrays. The ribbons come before the disc, which covers their upper ends.
  for (const Vec2* ribbon : {left, right})
    FillOutlined(pen, box, [&](Vec2 p) { return sdf::Polygon(p, ribbon, 5) - 0.5f; },
                 palette::kMagenta, 1.2f);
  const Vec2 m{20, 17};
  auto disc = [&](Vec2 p) { return sdf::Circle(p, m, 14); };
  pen.Fill(box, [&](Vec2 p) { return disc(p) - 1.2f; }, palette::kInk);
  pen.Fill(box, disc, [&](Vec2 p, float d) {
    // The distance from a point up and to the left of the centre makes the face look lit from that
    // side.
    const Color face = Mix(Hex(0xfff0a0), palette::kGold, Clamp01(Length(p - Vec2{14, 10}) / 20));
    // The outer 3.2 units form the rim, shaded from light to dark: fully light from 7 units above
    // the centre, an even mix level with it, and fully dark from 7 units below.
    return d > -3.2f ? Mix(palette::kGoldDeep, Hex(0xffe070), Clamp01((m.y - p.y) / 14 + 0.5f)) : face;
  });
  // An upright five-pointed star reaches 8.5 above its centre but only 8.5 * cos 36° = 6.9 below,
  // so moving it down by 0.8 evens out the space around it.
  pen.Fill(box, [&](Vec2 p) { return sdf::Star(p, m + Vec2{0, 0.8f}, 8.5f, 3.6f, 5, -kPi / 2) - 0.4f; },
           [](Vec2, float d) { return d > -0.9f ? palette::kGoldDeep : palette::kWhite; });
}

void DrawPopBack(Canvas& c) {
  const Pen pen(c);
  const float w = float(c.Width()), h = float(c.Height());
  const Box box{0, 0, w, h};
  auto panel = [&](Vec2 p) { return sdf::RoundBox(p, {w / 2, h / 2}, {w / 2 - 1, h / 2 - 1}, 12); };
  // The panel keeps a little transparency, so what lies behind shows through faintly.
  pen.Fill(box, panel, [&](Vec2 p, float) {
    return Mix(Hex(0x1c2460, 0.94f), Hex(0x0c1030, 0.94f), Clamp01(p.y / h));
  });
  pen.Stroke(box, [&](Vec2 p) { return panel(p) + 2; }, 2, palette::kCyan);
  pen.Stroke(box, [&](Vec2 p) { return panel(p) + 6; }, 1, WithAlpha(palette::kCyan, 0.25f));
  for (float x : {14.0f, w - 14})
    pen.Fill(box, [&](Vec2 p) { return sdf::Star(p, {x, 12}, 4.5f, 1.2f, 4, 0); }, palette::kMagenta);
}

void DrawNowLoading(Canvas& c) {
  // Drawn without transparency under a cleared black screen, so it fades
  // from black at the top and is fully opaque.
  c.Fill(palette::kNight);
  const Pen pen(c);
  const float w = float(c.Width()), h = float(c.Height());
  // A constant distance of -1 counts every point as inside, so the whole box gets the black veil,
  // which thins from opaque at the top to nothing at the bottom.
  pen.Fill({0, 0, w, h}, [](Vec2) { return -1.0f; },
           [&](Vec2 p, float) { return WithAlpha(Hex(0x000000), 1 - Clamp01(p.y / h)); });
  // Negative below h - 2.5, which leaves a thin line of light along the lower edge.
  pen.Fill({0, h - 3, w, h}, [&](Vec2 p) { return (h - 2.5f) - p.y; }, WithAlpha(palette::kCyan, 0.6f));
  // One piece of each colour in a row, 40 pixels apart, on a sine wave that swings 10 above and
  // below y = 42.
  for (int i = 0; i < kColourCount; ++i) {
    const float x = 28 + i * 40.0f;
    const float y = 42 + 10 * std::sin(i * 0.9f);
    DrawPiece(pen.Sub({x, y}, 0.5f), PieceKind(i));
  }
  TextStyle style = LabelStyle(30);
  // With no offset and a wide blur, the shadow turns into an even cyan glow around the letters.
  style.shadow = WithAlpha(palette::kCyan, 0.55f);
  style.shadowOffset = {0, 0};
  style.shadowBlur = 6;
  DrawText(c, {w - 30, 66}, "NOW LOADING...", style, Align::Right);
}

namespace {

// The game's mark: a blue piece in the red reticle on a night tile, in a
// 64-unit frame. The window's and the menus' icon; the replay file's icon
// carries it small.
void DrawGameMark(const Pen& pen) {
  const Box box{0, 0, 64, 64};
  auto tile = [](Vec2 p) { return sdf::RoundBox(p, {32, 32}, {31, 31}, 12); };
  // The second argument is the distance to the edge, so the outer 2 units become a cyan rim and
  // the rest the night gradient.
  pen.Fill(box, tile, [](Vec2 p, float d) {
    const Color bg = Mix(palette::kIndigo, palette::kNight, Clamp01(p.y / 64));
    return d > -2 ? palette::kCyan : bg;
  });
  DrawPiece(pen.Sub({8, 9}, 0.75f), PieceKind::Blue);
  auto reticle = [](Vec2 p) {
    const Vec2 q{std::fabs(p.x - 32), std::fabs(p.y - 37)};
    return std::min(sdf::Ring(p, {32, 37}, 17, 2.4f),
                    std::min(sdf::Segment(q, {0, 12}, {0, 23}, 1.3f), sdf::Segment(q, {12, 0}, {23, 0}, 1.3f)));
  };
  // Clipping to 3 units inside the tile and adding an outline of 1 makes the reticle end where the
  // 2-unit rim begins.
  FillOutlined(pen, box, [&](Vec2 p) { return sdf::Intersect(reticle(p), tile(p) + 3); },
               Hex(0xff2a40), 1.0f);
}

}  // namespace

void DrawIcon(Canvas& c) { DrawGameMark(Pen(c, {0, 0}, c.Width() / 64.0f)); }

// A replay file as the desktop shows it: a sheet of paper with its top right
// corner folded over, the game's mark on it and a play button at its foot, so
// it reads as a document of the game that is watched. Narrower than the
// frame, as document icons are, with an ink edge for light and dark folders.
void DrawReplayFileIcon(Canvas& c) {
  const Pen pen(c, {0, 0}, c.Width() / 64.0f);
  const Box box{0, 0, 64, 64};
  constexpr float kFold = 14;
  // The top right corner is cut from (39, 3) to (53, 17), the same slanted line on which the flap
  // below lies.
  const Vec2 sheet[] = {{11, 3}, {53 - kFold, 3}, {53, 3 + kFold}, {53, 61}, {11, 61}};
  auto paper = [&](Vec2 p) { return sdf::Polygon(p, sheet, 5) - 0.5f; };
  pen.Fill(box, [&](Vec2 p) { return paper(p) - 1.5f; }, palette::kInk);
  pen.Fill(box, paper, [](Vec2 p, float) { return Mix(palette::kWhite, Hex(0xd6def5), Clamp01((p.y - 3) / 58)); });
  // The back of the folded corner, lying on the sheet.
  const Vec2 flap[] = {{53 - kFold, 3}, {53 - kFold, 3 + kFold}, {53, 3 + kFold}};
  FillOutlined(pen, box, [&](Vec2 p) { return sdf::Polygon(p, flap, 3) - 0.5f; }, Hex(0xa9b4dc), 1.2f);
  // The mark shrinks to 28 units and covers 16 to 44 across and 19 to 47 down. The button overlaps
  // its lower right corner, so it has to be painted afterwards.
  DrawGameMark(pen.Sub({16, 19}, 28 / 64.0f));
  // The play button: a magenta disc with a white triangle.
  const Vec2 button{42, 50};
  FillOutlined(pen, Around(button, 10), [&](Vec2 p) { return sdf::Circle(p, button, 8.5f); }, palette::kMagenta,
               1.4f);
  // The tip reaches further from the centre than the back edge, which puts the triangle's centre
  // of mass almost exactly on the disc's centre.
  const Vec2 play[] = {button + Vec2{-3, -5}, button + Vec2{5.5f, 0}, button + Vec2{-3, 5}};
  pen.Fill(Around(button, 8), [&](Vec2 p) { return sdf::Polygon(p, play, 3) - 0.5f; }, palette::kWhite);
}

void DrawChainLabel(Canvas& c) {
  TextStyle style = LabelStyle(20);
  style.top = Hex(0xfff6c0);
  style.bottom = palette::kGold;
  style.outline = 1.6f;
  style.shadowBlur = 0;
  style.shadowOffset = {0, 1};
  // The small margin leaves nearly the whole canvas to the word: the ink may be as wide as the
  // canvas less 2 * (0.5 + 1.6) = 4.2 pixels.
  DrawTextFitted(c, {0, 0, float(c.Width()), float(c.Height())}, "CHAIN", style, 0.5f);
}

void DrawKake(Canvas& c) {
  const Pen pen(c);
  const float w = float(c.Width()), h = float(c.Height());
  const Vec2 m{w / 2, h / 2};
  // The shorter side sets the arm length, so the cross keeps its right angles on a canvas that
  // isn't square. The 3.5 pixels leave space for the stroke and its edge.
  const float r = std::min(w, h) / 2 - 3.5f;
  auto cross = [&](Vec2 p) {
    return std::min(sdf::Segment(p, m + Vec2{-r, -r}, m + Vec2{r, r}, 2.3f),
                    sdf::Segment(p, m + Vec2{-r, r}, m + Vec2{r, -r}, 2.3f));
  };
  pen.Fill({0, 0, w, h}, [&](Vec2 p) { return cross(p) - 1.5f; }, palette::kInk);
  pen.Fill({0, 0, w, h}, cross, [&](Vec2 p, float) { return Mix(Hex(0xffb0d0), palette::kMagenta, Clamp01(p.y / h)); });
}

// The digit is a template argument, so each one becomes an ordinary function that takes only a
// canvas. It has to lie between 0 and 9, because it is added to the character '0'.
template <int Digit>
void DrawDigit(Canvas& c) {
  // 56 is only the starting size. Each digit is fitted and centred by its own ink, not by its
  // advance.
  TextStyle style = LabelStyle(56);
  style.top = Hex(0xfffbe0);
  style.bottom = Hex(0xffb300);
  style.outline = 2.5f;
  style.outlineColor = Hex(0x2a1400);
  style.shadowOffset = {1, 1.5f};
  style.shadowBlur = 1;
  // The margin keeps neighbouring digits, drawn 32 pixels apart, from touching.
  DrawTextFitted(c, {0, 0, float(c.Width()), float(c.Height())}, std::string(1, char('0' + Digit)),
                 style, 2.5f);
}

// The template's body is in a source file, so each digit used from other sources has to be
// instantiated here, or linking fails.
template void DrawDigit<0>(Canvas&);
template void DrawDigit<1>(Canvas&);
template void DrawDigit<2>(Canvas&);
template void DrawDigit<3>(Canvas&);
template void DrawDigit<4>(Canvas&);
template void DrawDigit<5>(Canvas&);
template void DrawDigit<6>(Canvas&);
template void DrawDigit<7>(Canvas&);
template void DrawDigit<8>(Canvas&);
template void DrawDigit<9>(Canvas&);

}  // namespace assetgen
