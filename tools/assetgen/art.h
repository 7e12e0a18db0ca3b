#pragma once

#include <string>

#include "canvas.h"
#include "text.h"

// Building blocks shared by the full-screen pictures, so the title, the field
// and the rule pages share one sky, one panel style and one logo.
namespace assetgen::art {

// Opaque vertical gradient through three colours (middle at `midAt`, 0..1).
void Sky(Canvas& c, Color top, Color mid, Color bottom, float midAt = 0.55f);

// Twinkling dots and a few four-point sparkles in the band y0…y1.
void StarField(Canvas& c, uint64_t seed, int count, float y0, float y1, float brightness = 1.0f);

// Large soft discs of light.
void Bokeh(Canvas& c, uint64_t seed, int count, Color tint);

// A neon floor grid below `horizon`, converging on the centre.
void FloorGrid(Canvas& c, float horizon, Color line);

// A dark rounded panel with a neon border, for text over busy art.
void Panel(Canvas& c, Box box, float radius, Color border, float opacity = 0.78f);

// A launcher mouth on the left (side -1) or right (side 1) wall, centred at y.
void Launcher(Canvas& c, int side, float y, Color glow);

// City silhouette along the bottom edge, with lit windows.
void Skyline(Canvas& c, uint64_t seed, float baseHeight, Color body, Color windows);

// The game's name, centred on `centre`; `gold` switches to the all-clear look.
void Logo(Canvas& c, Vec2 centre, float size, bool gold);

// Radiating wedges around a centre, alternating two colours.
void Sunburst(Canvas& c, Vec2 centre, int rays, Color a, Color b, float rotation = 0);

// A firework: rings of dots around a centre.
void Firework(Canvas& c, Vec2 centre, float radius, Color color, uint64_t seed);

// Piece in flight with a fading ballistic trail behind it; v is its
// direction of travel.
void Flyer(Canvas& c, int kind, Vec2 topLeft, float scale, Vec2 v);

// Text style shared by headings and body text on the dark pictures.
TextStyle Heading(float size);
TextStyle Body(float size);

}  // namespace assetgen::art
