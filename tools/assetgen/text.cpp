/*
 * Turns a line of UTF-8 text into pixels and paints it on a canvas. RenderText takes the calling
 * thread's font face, rasterises the glyphs one after another and gathers them in a coverage mask
 * with an ink box and a pen origin. DrawText and DrawTextFitted place such a mask, and Composite
 * layers shadow, outline and gradient fill from it. Growing and blurring stay within the mask's
 * bounds, so padding has to be requested when it is rendered. Font paths are shared between
 * threads, while FreeType handles stay with the thread that opened them.
 */
#include "text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <stdexcept>

namespace assetgen {
namespace {

struct FontFile {
  std::string path;
  int index = 0;
};

// Fontconfig answers with its nearest font even when the wanted one is not installed, so the
// family name of the match is checked too. Without that check, text would silently come out in
// some fallback font.
FontFile FindFont(const char* pattern) {
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
  // configuration and the defaults.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  FontFile found;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      std::string(reinterpret_cast<char*>(family)).find("Noto Sans CJK") != std::string::npos) {
    // The string belongs to `match`, so it is copied before the pattern is destroyed below.
    found.path = reinterpret_cast<char*>(file);
    // One collection file can hold several faces, and the index picks the right one. It stays 0 if
    // the pattern has none.
    FcPatternGetInteger(match, FC_INDEX, 0, &found.index);
  }
  if (match) FcPatternDestroy(match);
  if (found.path.empty())
    throw std::runtime_error(std::string("font not found: ") + pattern +
                             " (install fonts-noto-cjk)");
  return found;
}

const FontFile& FontFor(Weight weight) {
  static std::once_flag once;
  static FontFile files[2];
  // If FindFont throws, the flag stays unset and a later call tries again. After success the array
  // is no longer written, so the returned references can be read from any thread.
  std::call_once(once, [] {
    FcInit();
    files[0] = FindFont("Noto Sans CJK JP:style=Regular");
    files[1] = FindFont("Noto Sans CJK JP:style=Bold");
    FcFini();  // only the file names are needed from here on
  });
  return files[weight == Weight::Bold ? 1 : 0];
}

// FreeType objects are not shared between threads, so every worker opens its own.
struct ThreadFonts {
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  // Faces go first, because closing the library also frees the faces that belong to it.
  ~ThreadFonts() {
    for (FT_Face f : faces)
      if (f) FT_Done_Face(f);
    if (library) FT_Done_FreeType(library);
  }
  // Opens the library and each weight on first use, so a thread that draws only bold text never
  // loads the regular face.
  FT_Face Face(Weight weight) {
    const int i = weight == Weight::Bold ? 1 : 0;
    if (!faces[i]) {
      if (!library && FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType init failed");
      const FontFile& file = FontFor(weight);
      if (FT_New_Face(library, file.path.c_str(), file.index, &faces[i]) != 0)
        throw std::runtime_error("cannot open font " + file.path);
    }
    return faces[i];
  }
};

// The returned face belongs to the calling thread's cache and dies with that thread. Don't close
// it or hand it to another thread.
FT_Face Face(Weight weight) {
  thread_local ThreadFonts fonts;
  return fonts.Face(weight);
}

std::u32string DecodeUtf8(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The lead byte tells how many continuation bytes follow, and the mask below keeps its payload
    // bits. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, the letter é.
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    // The size check ends a sequence cut off by the end of the string without reading past it.
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// A copy of one rasterised glyph. `left` and `top` are relative to the line's start on the
// baseline, with y growing downwards, so `top` is negative for ink above the baseline.
struct Glyph {
  int left, top, width, height;
  std::vector<unsigned char> pixels;
};

// Squared distance transform along one line (Felzenszwalb and Huttenlocher).
void DistanceLine(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z) {
  // The position where the parabolas rooted at q and p cross; beyond it the one further right is
  // lower.
  auto meet = [&](int q, int p) { return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p)); };
  int k = 0;
  v[0] = 0;
  // `v` lists the roots of the parabolas forming the lower envelope, and `z` the borders between
  // them. The sentinels must dwarf any crossing: kFar / 2 is 5e19, so the loop below stops at k =
  // 0 and never pops the first entry.
  z[0] = -1e30;
  z[1] = 1e30;
  for (int q = 1; q < n; ++q) {
    double s = meet(q, v[size_t(k)]);
    while (s <= z[size_t(k)]) {
      --k;
      s = meet(q, v[size_t(k)]);
    }
    ++k;
    v[size_t(k)] = q;
    z[size_t(k)] = s;
    z[size_t(k + 1)] = 1e30;
  }
  k = 0;
  // Walks the envelope from left to right and reads off the lowest parabola. An input of 0, far,
  // far gives 0, 1, 4.
  for (int q = 0; q < n; ++q) {
    while (z[size_t(k + 1)] < q) ++k;
    const int p = v[size_t(k)];
    d[q] = double(q - p) * (q - p) + f[p];
  }
}

// The mask grown by `radius` pixels, with an anti-aliased outer edge: the
// distance to the nearest inked pixel, found by an exact distance transform.
std::vector<float> Dilate(const TextMask& m, float radius) {
  const int w = m.width, h = m.height, n = std::max(w, h);
  constexpr double kFar = 1e20;
  std::vector<double> dist(size_t(w) * h);
  // Pixels at least half covered count as ink. Without any, the distances stay huge and the result
  // is the mask unchanged.
  for (size_t i = 0; i < dist.size(); ++i) dist[i] = m.alpha[i] >= 0.5f ? 0.0 : kFar;
  std::vector<double> f(size_t(n) + 1), d(size_t(n) + 1), z(size_t(n) + 2);
  std::vector<int> v(size_t(n) + 1);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[size_t(y)] = dist[size_t(y) * w + x];
    DistanceLine(f.data(), d.data(), h, v, z);
    for (int y = 0; y < h; ++y) dist[size_t(y) * w + x] = d[size_t(y)];
  }
  // The row pass adds horizontal distances to the column results. It writes to `d` first because
  // DistanceLine still reads its input while producing output.
  for (int y = 0; y < h; ++y) {
    DistanceLine(&dist[size_t(y) * w], d.data(), w, v, z);
    for (int x = 0; x < w; ++x) dist[size_t(y) * w + x] = d[size_t(x)];
  }
  std::vector<float> out(dist.size());
  // With radius 2, a pixel at distance 2 is fully covered, one at 2.24 gets about 0.76 and one at
  // 3 gets none. Taking the maximum keeps the faint edge pixels of the original glyphs.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = std::max(m.alpha[i], Clamp01(radius + 1.0f - float(std::sqrt(dist[i]))));
  return out;
}

// Three box blurs in a row come close to a Gaussian. A radius of 6 gives r = 4, a window of 9
// pixels; r is at least 1, so even a tiny radius softens.
std::vector<float> Blur(std::vector<float> a, int w, int h, float radius) {
  const int r = std::max(1, int(std::lround(radius / 1.7f)));
  std::vector<float> tmp(a.size());
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -r; k <= r; ++k) {
          // Border pixels are repeated outside the mask, which keeps the divisor at 2r + 1
          // everywhere.
          const int xx = std::clamp(x + k, 0, w - 1);
          sum += a[size_t(y) * w + xx];
        }
        tmp[size_t(y) * w + x] = sum / (2 * r + 1);
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int k = -r; k <= r; ++k) {
          const int yy = std::clamp(y + k, 0, h - 1);
          sum += tmp[size_t(yy) * w + x];
        }
        a[size_t(y) * w + x] = sum / (2 * r + 1);
      }
  }
  return a;
}

// Composites a rendered mask with its pixel (0, 0) at canvas (ox, oy).
void Composite(Canvas& canvas, const TextMask& m, int ox, int oy, const TextStyle& style) {
  if (style.shadow.a > 0) {
    // Outlined text casts the shadow of its grown shape, otherwise the outline would hide much of
    // it.
    std::vector<float> shadow = style.outline > 0 ? Dilate(m, style.outline) : m.alpha;
    if (style.shadowBlur > 0) shadow = Blur(std::move(shadow), m.width, m.height, style.shadowBlur);
    const int sx = ox + int(std::lround(style.shadowOffset.x));
    const int sy = oy + int(std::lround(style.shadowOffset.y));
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        canvas.Blend(sx + x, sy + y, style.shadow, shadow[size_t(y) * m.width + x]);
  }
  if (style.outline > 0) {
    const std::vector<float> outline = Dilate(m, style.outline);
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        canvas.Blend(ox + x, oy + y, style.outlineColor, outline[size_t(y) * m.width + x]);
  }
  // At least 1, so a blank line with an empty ink box doesn't divide by zero.
  const float span = std::max(1.0f, m.inkBox.y1 - m.inkBox.y0);
  for (int y = 0; y < m.height; ++y) {
    const Color c = Mix(style.top, style.bottom, Clamp01((y + 0.5f - m.inkBox.y0) / span));
    for (int x = 0; x < m.width; ++x) canvas.Blend(ox + x, oy + y, c, m.At(x, y));
  }
}

}  // namespace

TextMask RenderText(const std::string& utf8, Weight weight, float pixelSize, float padding,
                    float stretchX) {
  FT_Face face = Face(weight);
  // Sizes are in 1/64 point, and at 72 dpi a point is one pixel.
  if (FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixelSize * 64)), 72, 72) != 0)
    throw std::runtime_error("cannot size font");
  FT_Matrix matrix{FT_Fixed(std::lround(stretchX * 65536.0f)), 0, 0, 0x10000};

  std::vector<Glyph> glyphs;
  float pen = 0;
  for (char32_t cp : DecodeUtf8(utf8)) {
    // Only the fraction of the pen goes to FreeType, in 1/64 pixel; the whole part is added to
    // `left`. A pen at 10.25 gives a delta of 16, so spacing isn't rounded to whole pixels.
    FT_Vector delta{FT_Pos(std::lround((pen - std::floor(pen)) * 64)), 0};
    FT_Set_Transform(face, &matrix, &delta);
    // A character that fails to load is left out and doesn't move the pen.
    if (FT_Load_Char(face, cp, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    Glyph glyph{int(std::floor(pen)) + g->bitmap_left, -g->bitmap_top, int(g->bitmap.width),
                int(g->bitmap.rows), {}};
    glyph.pixels.resize(size_t(glyph.width) * glyph.height);
    // The next load overwrites the slot's bitmap, so the pixels are copied, row by row since
    // `pitch` can differ from the width.
    for (int y = 0; y < glyph.height; ++y)
      for (int x = 0; x < glyph.width; ++x)
        glyph.pixels[size_t(y) * glyph.width + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
    glyphs.push_back(std::move(glyph));
    pen += g->advance.x / 64.0f;
  }
  // The face is cached and used again, so the stretch must not linger on it.
  FT_Set_Transform(face, nullptr, nullptr);

  // Starting from the em height and the pen travel gives even blank text a mask with some area.
  int minX = 0, minY = int(-pixelSize), maxX = int(std::ceil(pen)), maxY = 0;
  for (const Glyph& g : glyphs) {
    if (g.width == 0 || g.height == 0) continue;
    minX = std::min(minX, g.left);
    minY = std::min(minY, g.top);
    maxX = std::max(maxX, g.left + g.width);
    maxY = std::max(maxY, g.top + g.height);
  }
  const int pad = int(std::ceil(padding)) + 1;
  TextMask m;
  m.width = maxX - minX + 2 * pad;
  m.height = maxY - minY + 2 * pad;
  m.alpha.assign(size_t(m.width) * m.height, 0.0f);
  m.originX = float(pad - minX);
  m.baseline = float(pad - minY);
  m.advance = pen;
  int inkX0 = m.width, inkY0 = m.height, inkX1 = 0, inkY1 = 0;
  for (const Glyph& g : glyphs)
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const unsigned char v = g.pixels[size_t(y) * g.width + x];
        if (v == 0) continue;
        const int mx = g.left + x + int(m.originX), my = g.top + y + int(m.baseline);
        float& a = m.alpha[size_t(my) * m.width + mx];
        // Neighbouring glyphs may overlap, so their coverage is added and capped at 1.
        a = std::min(1.0f, a + v / 255.0f);
        inkX0 = std::min(inkX0, mx);
        inkY0 = std::min(inkY0, my);
        inkX1 = std::max(inkX1, mx + 1);
        inkY1 = std::max(inkY1, my + 1);
      }
  if (inkX1 > inkX0) m.inkBox = {float(inkX0), float(inkY0), float(inkX1), float(inkY1)};
  return m;
}

// Does a complete render, so it costs as much as drawing. The result is pen travel, which can
// differ from the width of the ink.
float MeasureText(const std::string& utf8, Weight weight, float pixelSize) {
  return RenderText(utf8, weight, pixelSize).advance;
}

float DrawText(Canvas& canvas, Vec2 at, const std::string& utf8, const TextStyle& style,
               Align align, Box* ink) {
  // Room for the outline, the spread of the blur and the shadow's shift. An outline of 2, blur of
  // 1.5 and offset of (0, 1.5) need 2 + 3 + 1.5 = 6.5 pixels.
  const float pad = style.outline + style.shadowBlur * 2 +
                    std::max(std::fabs(style.shadowOffset.x), std::fabs(style.shadowOffset.y));
  const TextMask m = RenderText(utf8, style.weight, style.size, pad, style.stretchX);
  float anchorX = m.originX;
  if (align == Align::Center) anchorX = (m.inkBox.x0 + m.inkBox.x1) * 0.5f;
  if (align == Align::Right) anchorX = m.inkBox.x1;
  const int ox = int(std::lround(at.x - anchorX)), oy = int(std::lround(at.y - m.baseline));
  Composite(canvas, m, ox, oy, style);
  if (ink) {
    const Box& b = m.inkBox;
    *ink = b.x1 > b.x0 ? Box{ox + b.x0 - style.outline, oy + b.y0 - style.outline, ox + b.x1 + style.outline,
                             oy + b.y1 + style.outline}
                       : Box{at.x, at.y, at.x, at.y};
  }
  return m.advance;
}

void DrawTextFitted(Canvas& canvas, Box box, const std::string& utf8, TextStyle style,
                    float margin) {
  const float pad = style.outline + style.shadowBlur * 2 +
                    std::max(std::fabs(style.shadowOffset.x), std::fabs(style.shadowOffset.y));
  // The outline lies outside the ink box, so it is taken off on both sides along with the margin.
  const float roomW = box.x1 - box.x0 - 2 * (margin + style.outline);
  const float roomH = box.y1 - box.y0 - 2 * (margin + style.outline);
  TextMask m;
  for (int attempt = 0; attempt < 4; ++attempt) {
    m = RenderText(utf8, style.weight, style.size, pad, style.stretchX);
    const float w = m.inkBox.x1 - m.inkBox.x0, h = m.inkBox.y1 - m.inkBox.y0;
    // The tighter direction decides. Ink 120 wide in a room of 90 gives k = 0.75, and the extra 2%
    // absorbs rounding to whole pixels. Text that already fits is not enlarged.
    const float k = std::min(roomW / std::max(w, 1.0f), roomH / std::max(h, 1.0f));
    if (k >= 1.0f) break;
    style.size *= k * 0.98f;
  }
  const float cx = (m.inkBox.x0 + m.inkBox.x1) * 0.5f, cy = (m.inkBox.y0 + m.inkBox.y1) * 0.5f;
  Composite(canvas, m, int(std::lround((box.x0 + box.x1) * 0.5f - cx)),
            int(std::lround((box.y0 + box.y1) * 0.5f - cy)), style);
}

}  // namespace assetgen
