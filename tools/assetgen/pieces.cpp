/*
 * Paints the pieces in a 64 by 64 frame from signed distance functions, which are negative inside
 * a shape and positive outside. DrawPiece looks up the base colour, sends five kinds to their own
 * routines, and takes the eight colours through body, pattern and face. The order of the Fill and
 * Glow calls is the layer order, since later paint covers earlier paint. BodyShape gives a
 * colour's body and its pattern the same outline, so the clipped marks follow the shape when it
 * changes.
 */
#include "pieces.h"

#include "palette.h"

namespace assetgen {
namespace {

constexpr Box kFrame{0, 0, 64, 64};

struct Look {
  PieceKind kind;
  Color base;
};

// PieceColor searches this by kind, so row order is free, but a kind with no row comes out white.
constexpr Look kLooks[] = {
    {PieceKind::Blue, Hex(0x3b7bff)},      {PieceKind::Red, Hex(0xff3b4e)},
    {PieceKind::Yellow, Hex(0xffcf2e)},    {PieceKind::Gray, Hex(0x9aa3b5)},
    {PieceKind::Green, Hex(0x35c955)},     {PieceKind::LightBlue, Hex(0x52dcff)},
    {PieceKind::Purple, Hex(0xa25bff)},    {PieceKind::Orange, Hex(0xff8a24)},
    {PieceKind::Star, Hex(0xffc93c)},      {PieceKind::Bomb, Hex(0x343a5c)},
    {PieceKind::Skull, Hex(0xece6d6)},     {PieceKind::Lock, Hex(0x5ab8ff)},
    {PieceKind::Heart, Hex(0xff4f7a)},
};

// Glossy jelly body: light from the upper left, a darker rim for volume and a
// dark edge so every piece reads on both bright and dark backgrounds.
template <class Shape>
void DrawBody(const Pen& pen, Shape shape, Color base) {
  const Color light = Shade(base, 0.5f), dark = Shade(base, -0.35f), edge = Shade(base, -0.72f);
  pen.Fill(kFrame, shape, [&](Vec2 p, float d) {
    // The light is centred at (22, 16) and fades to the base colour 30 units away: at (22, 31) the
    // distance is 15, so the mix is half and half.
    Color c = Mix(light, base, Clamp01(Length(p - Vec2{22, 16}) / 30));
    c = Mix(c, dark, SmoothStep(28, 64, p.y) * 0.75f);
    c = Mix(c, dark, SmoothStep(-7, -2, d) * 0.5f);
    // The outline goes last so the shading can't tint it, and it lies inside the shape, so the
    // body doesn't grow past its distance function.
    return Mix(c, edge, SmoothStep(-2.8f, -1.8f, d));
  });
  // Glossy highlight, kept inside the body.
  pen.Fill(kFrame,
           [&](Vec2 p) {
             const Vec2 q = Rotate(p - Vec2{21, 15}, -0.5f);
             // Adding 4 shrinks the shape by 4 units: a point 3 deep gives -3 + 4 = 1 and is left
             // out, so the highlight stays clear of the outline.
             return sdf::Intersect(sdf::Ellipse(q, {0, 0}, 9, 4.5f), shape(p) + 4);
           },
           WithAlpha(palette::kWhite, 0.6f));
}

enum class Mood { Smile, Grin, Open, Surprised, Robot };

// A face centred on `c`: this is the head the player aims at.
void DrawFace(const Pen& pen, Vec2 c, Mood mood, float scale = 1.0f) {
  const Color ink = Hex(0x1a1030);
  // Offsets and radii are multiplied by s, so a face shrinks about c without changing its
  // proportions. Paint runs eye, pupil, glint, cheek for one side and then the other, with the
  // mouth last.
  const float s = scale;
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 eye = c + Vec2{side * 8.0f * s, -4.0f * s};
    // The robot gets a dark plate with a smaller cyan light on it; continue skips pupil, glint and
    // cheek, while the mouth below is still drawn.
    if (mood == Mood::Robot) {
      pen.Fill(kFrame, [&](Vec2 p) { return sdf::RoundBox(p, eye, {4.5f * s, 3.2f * s}, 1.5f * s); },
               ink);
      pen.Fill(kFrame, [&](Vec2 p) { return sdf::RoundBox(p, eye, {3.2f * s, 2.0f * s}, 1.0f * s); },
               palette::kCyan);
      continue;
    }
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Ellipse(p, eye, 5.2f * s, 6.4f * s); },
             [&](Vec2, float d) { return d > -1.1f * s ? ink : palette::kWhite; });
    // The shift isn't multiplied by side, so both pupils move right and down together and the eyes
    // look the same way.
    const Vec2 pupil = eye + Vec2{0.9f * s, 1.0f * s};
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Circle(p, pupil, 3.1f * s); }, ink);
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Circle(p, pupil + Vec2{-1.1f * s, -1.3f * s}, 1.2f * s); },
             palette::kWhite);
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Ellipse(p, c + Vec2{side * 14 * s, 5 * s}, 3.6f * s, 2.2f * s); },
             Hex(0xff6f9a, 0.45f));
  }
  const Vec2 m = c + Vec2{0, 7 * s};
  switch (mood) {
    case Mood::Smile:
    case Mood::Robot:
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 // y grows downwards, so the second term keeps what lies below m.y - 2.5. For
                 // Blue, c.y is 37 and m.y is 44: the ring is centred at y 41 and its part above
                 // 41.5 is cut, leaving a smile.
                 return sdf::Intersect(sdf::Ring(p, m + Vec2{0, -3 * s}, 4.2f * s, 1.9f * s),
                                       m.y - 2.5f * s - p.y);
               },
               ink);
      break;
    case Mood::Grin:
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 // The cut runs through the circle's centre, which leaves the lower half disc with
                 // a flat top edge.
                 return sdf::Intersect(sdf::Circle(p, m + Vec2{0, -3 * s}, 5.5f * s), m.y - 3 * s - p.y);
               },
               [&](Vec2 p, float d) {
                 if (d > -1.0f * s) return ink;
                 return p.y > m.y + 0.5f * s ? Hex(0xff5a7a) : Hex(0x5a1030);
               });
      break;
    case Mood::Open:
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 return sdf::Intersect(sdf::Ellipse(p, m + Vec2{0, -2 * s}, 5 * s, 4.6f * s),
                                       m.y - 2.5f * s - p.y);
               },
               [&](Vec2 p, float d) {
                 if (d > -1.0f * s) return ink;
                 return p.y > m.y ? Hex(0xff5a7a) : Hex(0x5a1030);
               });
      break;
    case Mood::Surprised:
      pen.Fill(kFrame, [&](Vec2 p) { return sdf::Ellipse(p, m, 2.8f * s, 3.4f * s); }, ink);
      break;
  }
}

// Signed distance to the body of the eight colours. Parts are joined with min for a hard seam or
// SmoothUnion for a rounded one, and subtracting a constant grows a shape outwards and rounds its
// corners. DrawPiece and DrawColourPattern both call it, so an edit here moves the outline and the
// pattern's clip together.
float BodyShape(PieceKind kind, Vec2 p) {
  switch (kind) {
    case PieceKind::Blue: {  // a drop
      const Vec2 tip[] = {{32, 2.5f}, {13.5f, 30}, {50.5f, 30}};
      return sdf::SmoothUnion(sdf::Circle(p, {32, 38.5f}, 22.5f), sdf::Polygon(p, tip, 3), 6);
    }
    case PieceKind::Red: {  // round with two pointed ears
      const Vec2 left[] = {{8, 24}, {11, 2.5f}, {28, 12}};
      const Vec2 right[] = {{56, 24}, {53, 2.5f}, {36, 12}};
      const float ears = std::min(sdf::Polygon(p, left, 3), sdf::Polygon(p, right, 3)) - 1.5f;
      return sdf::SmoothUnion(sdf::Circle(p, {32, 36}, 24.5f), ears, 3);
    }
    case PieceKind::Yellow: {  // a scalloped flower
      const Vec2 q = p - Vec2{32, 32};
      const float a = std::atan2(q.y, q.x);
      // Ten scallops: the radius swings between 26 - 3.6 = 22.4 and 26 + 3.6 = 29.6. The ripple
      // makes the raw value change faster than true distance on the flanks, so 0.85 scales it
      // down, which keeps rim and outline from getting too thin there.
      return (Length(q) - (26.0f + 3.6f * std::cos(10 * a + kPi / 2))) * 0.85f;
    }
    case PieceKind::Gray: {  // a robot box with antenna and side bolts
      float d = sdf::RoundBox(p, {32, 36}, {24.5f, 22.5f}, 9);
      // The antenna starts at y 13 with radius 1.8, so it reaches into the box, whose top is at 36
      // - 22.5 = 13.5, and no gap shows.
      d = std::min(d, sdf::Segment(p, {32, 13}, {32, 6}, 1.8f));
      d = std::min(d, sdf::Circle(p, {32, 5.5f}, 3.8f));
      d = std::min(d, sdf::RoundBox(p, {5.5f, 36}, {3.5f, 7}, 2));
      return std::min(d, sdf::RoundBox(p, {58.5f, 36}, {3.5f, 7}, 2));
    }
    case PieceKind::Green:  // a hexagon
      return sdf::RegularPolygon(p, {32, 32}, 26.5f, 6, -kPi / 2) - 3.5f;
    case PieceKind::LightBlue: {  // a diamond
      const Vec2 v[] = {{32, 5}, {59, 32}, {32, 59}, {5, 32}};
      return sdf::Polygon(p, v, 4) - 3.5f;
    }
    case PieceKind::Purple: {  // a ghost with three round feet
      float d = sdf::SmoothUnion(sdf::Circle(p, {32, 29}, 24.5f),
                                 sdf::RoundBox(p, {32, 42}, {24.5f, 12}, 2), 2);
      for (float x : {16.0f, 32.0f, 48.0f}) d = std::min(d, sdf::Circle(p, {x, 53}, 8.4f));
      return d;
    }
    case PieceKind::Orange:  // a ribbed ball
      return sdf::Circle(p, {32, 35}, 26.5f);
    default:
      // Far outside for any point, so a kind without a body here paints nothing.
      return 1e9f;
  }
}

void DrawColourPattern(const Pen& pen, PieceKind kind, Color base) {
  // Used below as a clip: inside(p) + 4 is negative just where the point is more than 4 units deep
  // in the body, which keeps marks off the outline.
  auto inside = [kind](Vec2 p) { return BodyShape(kind, p); };
  const Color dark = WithAlpha(Shade(base, -0.45f), 0.55f);
  const Color light = WithAlpha(palette::kWhite, 0.28f);
  switch (kind) {
    case PieceKind::Blue:  // a wave across the belly
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 const float wave = 50 + 2.2f * std::sin((p.x - 10) * 0.42f);
                 return sdf::Intersect(std::fabs(p.y - wave) - 1.6f, inside(p) + 4);
               },
               light);
      break;
    case PieceKind::Yellow:  // petals marked by spokes
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 const Vec2 q = p - Vec2{32, 32};
                 const float a = std::atan2(q.y, q.x) + kPi / 2;
                 // Folds the angle to the nearest multiple of 36 degrees, so one formula draws ten
                 // spokes; an angle of 40 degrees becomes 4.
                 const float sector = std::remainder(a, 2 * kPi / 10);
                 // Angle times radius is the sideways distance from the spoke, so its half width
                 // stays 0.8 all the way out instead of widening like a wedge.
                 const float spoke = std::fabs(sector) * Length(q) - 0.8f;
                 // 21 - Length(q) drops everything nearer than 21 units to the centre, which is
                 // where the face goes.
                 return sdf::Intersect(sdf::Intersect(spoke, 21 - Length(q)), inside(p) + 2.5f);
               },
               dark);
      break;
    case PieceKind::Gray:  // rivets in the corners
      for (Vec2 c : {Vec2{14, 20}, Vec2{50, 20}, Vec2{14, 52}, Vec2{50, 52}})
        pen.Fill(kFrame, [&](Vec2 p) { return sdf::Circle(p, c, 2.2f); },
                 [&](Vec2 p, float) { return p.y < c.y ? Shade(base, 0.5f) : Shade(base, -0.45f); });
      break;
    case PieceKind::Green:  // spots near the corners
      for (int i = 0; i < 6; ++i) {
        const Vec2 c = Vec2{32, 32} + Polar(21, -kPi / 2 + i * kPi / 3);
        // Index 0 is the spot straight up, at (32, 11); skipping it leaves five.
        if (i == 0) continue;
        pen.Fill(kFrame, [&](Vec2 p) { return sdf::Circle(p, c, 3.4f); }, dark);
      }
      break;
    case PieceKind::LightBlue:  // facets
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 const Vec2 v[] = {{32, 8}, {12, 30}, {32, 20}};
                 return sdf::Polygon(p, v, 3);
               },
               WithAlpha(palette::kWhite, 0.35f));
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 const float a = sdf::Segment(p, {32, 6}, {32, 58}, 0.6f);
                 const float b = sdf::Segment(p, {6, 32}, {58, 32}, 0.6f);
                 // Multiplying by -1 turns the circle inside out, so the facet lines are kept
                 // outside a radius of 17 and don't run behind the face.
                 return sdf::Intersect(std::min(a, b), sdf::Circle(p, {32, 34}, 17) * -1);
               },
               WithAlpha(palette::kWhite, 0.4f));
      break;
    case PieceKind::Purple:  // a wisp on the forehead
      pen.Fill(kFrame,
               [&](Vec2 p) {
                 return sdf::Intersect(sdf::Ring(p, {32, 10}, 5, 1.6f), p.y - 12);
               },
               light);
      break;
    case PieceKind::Orange:  // ribs and a stem
      for (float rx : {10.0f, 20.0f})
        pen.Fill(kFrame,
                 [&](Vec2 p) {
                   return sdf::Intersect(std::fabs(sdf::Ellipse(p, {32, 35}, rx, 26)) - 0.9f,
                                         inside(p) + 3);
                 },
                 dark);
      pen.Fill(kFrame, [](Vec2 p) { return sdf::Segment(p, {32, 10}, {35, 3}, 2.8f); },
               [](Vec2, float d) { return d > -1.2f ? Hex(0x1d4a1a) : Hex(0x4bb43a); });
      pen.Fill(kFrame,
               [](Vec2 p) { return sdf::Ellipse(Rotate(p - Vec2{42, 6}, -0.5f), {0, 0}, 6, 2.8f); },
               [](Vec2, float d) { return d > -1.0f ? Hex(0x1d4a1a) : Hex(0x6fd04f); });
      break;
    default:
      break;
  }
}

void DrawStar(const Pen& pen, Color base) {
  auto shape = [](Vec2 p) { return sdf::Star(p, {32, 34}, 27.5f, 12.5f, 5, -kPi / 2) - 2.5f; };
  // The glow goes down before the body, which covers its inner part and leaves a halo.
  pen.Glow(kFrame, shape, WithAlpha(Hex(0xfff2a0), 0.55f), 3.5f);
  DrawBody(pen, shape, base);
  DrawFace(pen, {32, 35}, Mood::Open, 0.72f);
  for (Vec2 c : {Vec2{8, 10}, Vec2{57, 56}}) {
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Star(p, c, 5.5f, 1.3f, 4, 0); },
             WithAlpha(palette::kWhite, 0.9f));
  }
}

void DrawBomb(const Pen& pen, Color base) {
  const Color fuse = Hex(0xc9a46a);
  pen.Fill(kFrame,
           [](Vec2 p) {
             return std::min(sdf::Segment(p, {33, 13}, {38, 6}, 1.8f),
                             sdf::Segment(p, {38, 6}, {46, 5}, 1.8f));
           },
           [&](Vec2, float d) { return d > -0.8f ? Shade(fuse, -0.6f) : fuse; });
  auto shape = [](Vec2 p) {
    return std::min(sdf::Circle(p, {31, 39}, 22.5f), sdf::RoundBox(p, {32, 16}, {7.5f, 5}, 2));
  };
  DrawBody(pen, shape, base);
  // 1.5 units smaller than the neck on each side, so the dark edge from DrawBody shows around the
  // metal.
  pen.Fill(kFrame, [](Vec2 p) { return sdf::RoundBox(p, {32, 16}, {6, 3.5f}, 1.5f); }, Hex(0x8d95b5));
  auto spark = [](Vec2 p) { return sdf::Star(p, {48, 5}, 6.5f, 2.5f, 6, 0.3f); };
  pen.Glow(kFrame, spark, WithAlpha(Hex(0xffb020), 0.7f), 4);
  pen.Fill(kFrame, spark, [](Vec2 p, float) {
    return Mix(Hex(0xfff7b0), Hex(0xff7a10), Clamp01(Length(p - Vec2{48, 5}) / 6));
  });
  DrawFace(pen, {31, 40}, Mood::Grin, 0.9f);
}

void DrawSkull(const Pen& pen, Color base) {
  auto shape = [](Vec2 p) {
    return sdf::SmoothUnion(sdf::Circle(p, {32, 28}, 24), sdf::RoundBox(p, {32, 48}, {14, 11}, 5), 4);
  };
  pen.Glow(kFrame, shape, WithAlpha(Hex(0xb040ff), 0.5f), 3.5f);
  const Color edge = Hex(0x2a1438);
  pen.Fill(kFrame, shape, [&](Vec2 p, float d) {
    Color c = Mix(Hex(0xffffff), base, Clamp01(Length(p - Vec2{24, 16}) / 26));
    c = Mix(c, Hex(0xb8aab8), SmoothStep(30, 62, p.y) * 0.7f);
    return Mix(c, edge, SmoothStep(-2.8f, -1.8f, d));
  });
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 eye{32 + side * 10, 31};
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Ellipse(p, eye, 7, 7.8f); }, Hex(0x241030));
    pen.Glow(kFrame, [&](Vec2 p) { return sdf::Circle(p, eye + Vec2{0, 1}, 1.6f); },
             WithAlpha(Hex(0xff3a5a), 0.9f), 3);
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Circle(p, eye + Vec2{0, 1}, 1.8f); }, Hex(0xff7a8a));
  }
  const Vec2 nose[] = {{32, 38}, {28.5f, 44}, {35.5f, 44}};
  pen.Fill(kFrame, [&](Vec2 p) { return sdf::Polygon(p, nose, 3) - 0.6f; }, Hex(0x241030));
  for (float x : {25.0f, 32.0f, 39.0f})
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Segment(p, {x, 50}, {x, 56}, 0.9f); }, edge);
}

void DrawLock(const Pen& pen, Color base) {
  const Color steel = Hex(0xc4d4ea);
  auto shackle = [](Vec2 p) {
    // p.y - 22 keeps the upper half of the ring; the two legs stand at 32 - 13 = 19 and 32 + 13 =
    // 45, so they continue its ends.
    const float arc = sdf::Intersect(sdf::Ring(p, {32, 22}, 13, 6), p.y - 22);
    return std::min({arc, sdf::Segment(p, {19, 22}, {19, 32}, 3), sdf::Segment(p, {45, 22}, {45, 32}, 3)});
  };
  // Painted before the body, whose top edge is at 44 - 17 = 27, so the legs ending at y 32
  // disappear behind it.
  pen.Fill(kFrame, shackle, [&](Vec2 p, float d) {
    const Color c = Mix(Shade(steel, 0.5f), Shade(steel, -0.3f), Clamp01(p.y / 34));
    return Mix(c, Hex(0x1b2a44), SmoothStep(-2.2f, -1.4f, d));
  });
  auto body = [](Vec2 p) { return sdf::RoundBox(p, {32, 44}, {23.5f, 17}, 6); };
  DrawBody(pen, body, base);
  // Frost along the top edge: the lock freezes the field.
  for (int i = 0; i < 5; ++i) {
    const float x = 14 + i * 9;
    const float len = (i % 2 == 0) ? 5.5f : 3.5f;
    pen.Fill(kFrame, [&](Vec2 p) { return sdf::Segment(p, {x, 29}, {x, 29 + len}, 1.4f); },
             WithAlpha(palette::kWhite, 0.85f));
  }
  pen.Fill(kFrame,
           [](Vec2 p) {
             const Vec2 slot[] = {{32, 42}, {28.5f, 53}, {35.5f, 53}};
             return std::min(sdf::Circle(p, {32, 42}, 4.6f), sdf::Polygon(p, slot, 3) - 0.8f);
           },
           Hex(0x10203a));
  pen.Fill(kFrame, [](Vec2 p) { return sdf::Circle(p, {31, 40.8f}, 1.4f); }, Hex(0x6a8ac0));
}

void DrawHeart(const Pen& pen, Color base, bool face) {
  auto shape = [](Vec2 p) { return sdf::Heart(p, {32, 34}, 27); };
  // The face flag also switches the halo, so the plain heart is just the body.
  if (face) pen.Glow(kFrame, shape, WithAlpha(Hex(0xffa0c0), 0.45f), 3);
  DrawBody(pen, shape, base);
  if (face) DrawFace(pen, {32, 33}, Mood::Smile, 0.95f);
}

}  // namespace

Color PieceColor(PieceKind kind) {
  for (const Look& look : kLooks)
    if (look.kind == kind) return look.base;
  return palette::kWhite;
}

void DrawPiece(const Pen& pen, PieceKind kind) {
  const Color base = PieceColor(kind);
  // Five kinds have a complete routine of their own and return here, so the code below deals with
  // the eight colours.
  switch (kind) {
    case PieceKind::Star:
      return DrawStar(pen, base);
    case PieceKind::Bomb:
      return DrawBomb(pen, base);
    case PieceKind::Skull:
      return DrawSkull(pen, base);
    case PieceKind::Lock:
      return DrawLock(pen, base);
    case PieceKind::Heart:
      return DrawHeart(pen, base, true);
    default:
      break;
  }
  auto shape = [kind](Vec2 p) { return BodyShape(kind, p); };
  // Body, pattern, face: another order would let the body hide the marks or the pattern cross the
  // eyes.
  DrawBody(pen, shape, base);
  DrawColourPattern(pen, kind, base);

  struct FacePlace {
    PieceKind kind;
    Vec2 centre;
    Mood mood;
  };
  // A further colour needs a row here, a case in BodyShape and a row in kLooks; without a row here
  // the piece has no face.
  static constexpr FacePlace kFaces[] = {
      {PieceKind::Blue, {32, 37}, Mood::Smile},     {PieceKind::Red, {32, 35}, Mood::Grin},
      {PieceKind::Yellow, {32, 32}, Mood::Open},    {PieceKind::Gray, {32, 35}, Mood::Robot},
      {PieceKind::Green, {32, 32}, Mood::Smile},    {PieceKind::LightBlue, {32, 32}, Mood::Surprised},
      {PieceKind::Purple, {32, 30}, Mood::Surprised}, {PieceKind::Orange, {32, 35}, Mood::Grin},
  };
  for (const FacePlace& f : kFaces)
    if (f.kind == kind) DrawFace(pen, f.centre, f.mood);
}

void DrawPlainHeart(const Pen& pen) { DrawHeart(pen, PieceColor(PieceKind::Heart), false); }

}  // namespace assetgen
