#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

enum class Weight { Regular, Bold };

// Coverage of a rendered line of text. `inkBox` is the tight box of the
// glyphs' pixels; (originX, baseline) is where the pen started.
struct TextMask {
  int width = 0, height = 0;
  std::vector<float> alpha;
  float originX = 0, baseline = 0;
  Box inkBox{0, 0, 0, 0};
  float advance = 0;  // pen travel, for measuring

  float At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return alpha[size_t(y) * width + x];
  }
};

// Renders UTF-8 text with Noto Sans CJK JP at `pixelSize` (the em size).
// The font file is found through fontconfig; throws when it is missing.
TextMask RenderText(const std::string& utf8, Weight weight, float pixelSize, float padding = 0,
                    float stretchX = 1.0f);

struct TextStyle {
  Weight weight = Weight::Bold;
  float size = 16;
  Color top = Hex(0xffffff);
  Color bottom = Hex(0xffffff);  // vertical gradient over the ink box
  float outline = 0;             // width in pixels, 0 for none
  Color outlineColor = Hex(0x000000);
  Vec2 shadowOffset{0, 0};
  float shadowBlur = 0;
  Color shadow = Hex(0x000000, 0);
  float stretchX = 1.0f;  // horizontal scale, for tight fits
};

enum class Align { Left, Center, Right };

// Draws one line. With Align::Left, `at` is the left end of the baseline;
// Center and Right place the ink box's centre or right edge there instead.
// Returns the pen advance in pixels. `ink`, when given, receives the canvas
// box the glyphs and their outline cover (empty at `at` for a blank line), so
// a caller can check the words stayed inside the room they were given.
float DrawText(Canvas& canvas, Vec2 at, const std::string& utf8, const TextStyle& style,
               Align align = Align::Left, Box* ink = nullptr);

// Draws the text with its ink box centred in `box`, shrinking the size until
// it fits inside the box less `margin`.
void DrawTextFitted(Canvas& canvas, Box box, const std::string& utf8, TextStyle style,
                    float margin = 0);

float MeasureText(const std::string& utf8, Weight weight, float pixelSize);

}  // namespace assetgen
