// Text in the default font: faces found through fontconfig, drawn with SDL_ttf,
// rendered strings kept in a TextCache so a label is rasterised once, not
// every frame. Every string is drawn with a one-pixel outline in its edge
// colour, so light glyphs stay readable on light pictures.

#include <SDL_ttf.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/file_source.h"
#include "kit/sdl/font_files.h"
#include "kit/sdl/kit_parts.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/testing_hooks.h"
#include "kit/sdl/text_cache.h"
#include "kit/sdl/text_width_cache.h"

namespace kitsdl {
namespace {

constexpr int kDefaultFontSize = 16;
constexpr int kPlainType = 0;      // solid glyphs; every other type is anti-aliased
constexpr int kBoldThickness = 7;  // thickness from here up draws bold
constexpr std::size_t kCachedTexts = 512;
constexpr std::size_t kOpenFonts = 8;
constexpr int kEdge = 1;  // outline width in pixels around the glyphs

struct FontRequest {
  std::string face;  // as the game named it; empty for the default face
  int size = kDefaultFontSize;
  int type = kPlainType;
  int thickness = 6;
};

struct ResolvedFace {
  std::string name;
  bool bold;
  FontFile file;
};

struct OpenFont {
  std::string path;
  int index;
  int size;
  bool syntheticBold;
  TTF_Font* font;
};

FontRequest request;
// Changes with every change of `request`; part of every text cache key.
std::uint64_t fontState = 1;
bool fontDirty = true;
TTF_Font* currentFont = nullptr;
std::string currentFamily;
std::vector<ResolvedFace> resolvedFaces;  // fontconfig answers, asked once per name
std::vector<OpenFont> openFonts;          // oldest first
std::unique_ptr<TextCache> cache;
TextWidthCache widths;
std::string scratch;  // NUL-terminated copy of a text for SDL_ttf, reused

void ChangeFont() {
  ++fontState;
  fontDirty = true;
}

void DestroyTexture(void* texture) { SDL_DestroyTexture(static_cast<SDL_Texture*>(texture)); }

const FontFile* Resolve(const std::string& name, bool bold) {
  for (const ResolvedFace& face : resolvedFaces) {
    if (face.name == name && face.bold == bold) return &face.file;
  }
  FontFile file;
  if (!FindFontFile(name, bold, file)) return nullptr;
  resolvedFaces.push_back({name, bold, std::move(file)});
  return &resolvedFaces.back().file;
}

// The open font of `file` at the requested size, opened on first use; nullptr
// when the file cannot be opened as a font.
TTF_Font* OpenFace(const FontFile& file, bool bold) {
  bool syntheticBold = bold && !file.bold;
  for (const OpenFont& open : openFonts) {
    if (open.path == file.path && open.index == file.index && open.size == request.size &&
        open.syntheticBold == syntheticBold) {
      return open.font;
    }
  }
  SDL_RWops* source = OpenFileSource(file.path, kMaxFontFileBytes);
  if (source == nullptr) return nullptr;
  TTF_Font* font = TTF_OpenFontIndexRW(source, 1, request.size, file.index);
  if (font == nullptr) return nullptr;
  if (syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  if (openFonts.size() >= kOpenFonts) {
    TTF_CloseFont(openFonts.front().font);
    openFonts.erase(openFonts.begin());
  }
  openFonts.push_back({file.path, file.index, request.size, syntheticBold, font});
  return font;
}

// The TTF font of the current request, opened on first use. A named face
// whose file cannot be opened gives the default face; nullptr only when no
// font can be opened at all.
TTF_Font* CurrentFont() {
  if (!fontDirty) return currentFont;
  fontDirty = false;
  currentFont = nullptr;
  if (TTF_WasInit() == 0) return nullptr;
  bool bold = request.thickness >= kBoldThickness;
  for (const std::string& face : {request.face, std::string()}) {
    const FontFile* file = Resolve(face, bold);
    if (file == nullptr) continue;
    currentFont = OpenFace(*file, bold);
    if (currentFont == nullptr) continue;
    currentFamily = file->family;
    return currentFont;
  }
  return nullptr;
}

Uint32 Pixel(const SDL_Surface* surface, int x, int y) {
  return static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
}

// The glyphs laid over their outline in a new ARGB surface kEdge pixels larger
// on every side, glyphs at (kEdge, kEdge). The outline is the glyphs' coverage
// grown by kEdge pixels, so it follows anti-aliased edges too; glyph colours
// are kept as rendered.
SDL_Surface* Outline(SDL_Surface* rendered, KitColour edge) {
  const int w = rendered->w, h = rendered->h;
  // Copied without blending: alpha comes across as rendered, and a solid
  // rendering's colour key leaves its background at alpha 0 (new surfaces are zeroed).
  SDL_Surface* glyphs = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (glyphs == nullptr) return nullptr;
  SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
  SDL_Surface* out = nullptr;
  if (SDL_BlitSurface(rendered, nullptr, glyphs, nullptr) == 0) {
    out = SDL_CreateRGBSurfaceWithFormat(0, w + 2 * kEdge, h + 2 * kEdge, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  if (out == nullptr) {
    SDL_FreeSurface(glyphs);
    return nullptr;
  }
  const Uint32 edgeRgb = edge & 0xFFFFFFu;
  for (int y = 0; y < out->h; ++y) {
    Uint32* row = static_cast<Uint32*>(out->pixels) + y * (out->pitch / 4);
    for (int x = 0; x < out->w; ++x) {
      const int gx = x - kEdge, gy = y - kEdge;  // this pixel in glyph coordinates
      Uint32 glyph = gx >= 0 && gx < w && gy >= 0 && gy < h ? Pixel(glyphs, gx, gy) : 0;
      Uint32 ring = 0;  // the outline's coverage: the strongest glyph coverage within kEdge pixels
      for (int ny = std::max(gy - kEdge, 0); ny <= std::min(gy + kEdge, h - 1); ++ny) {
        for (int nx = std::max(gx - kEdge, 0); nx <= std::min(gx + kEdge, w - 1); ++nx) {
          ring = std::max(ring, Pixel(glyphs, nx, ny) >> 24);
        }
      }
      // Glyph over outline, straight alpha: a = g + r (1 - g).
      const Uint32 g = glyph >> 24;
      const Uint32 under = ring * (255 - g);  // outline weight, scaled by 255
      const Uint32 a255 = g * 255 + under;
      if (a255 == 0) {
        row[x] = 0;
        continue;
      }
      Uint32 pixel = (a255 / 255) << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const Uint32 mixed = (((glyph >> shift) & 0xFF) * g * 255 + ((edgeRgb >> shift) & 0xFF) * under) / a255;
        pixel |= mixed << shift;
      }
      row[x] = pixel;
    }
  }
  SDL_FreeSurface(glyphs);
  return out;
}

// The text as one texture: glyphs in `colour` over their outline in `edge`.
RenderedText Render(std::string_view text, KitColour colour, KitColour edge) {
  TTF_Font* font = CurrentFont();
  SDL_Renderer* renderer = State().renderer;
  if (font == nullptr || renderer == nullptr) return {};
  scratch.assign(text);
  SDL_Color fg{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255};
  SDL_Surface* glyphs = request.type == kPlainType ? TTF_RenderUTF8_Solid(font, scratch.c_str(), fg)
                                                   : TTF_RenderUTF8_Blended(font, scratch.c_str(), fg);
  if (glyphs == nullptr) return {};
  SDL_Surface* outlined = Outline(glyphs, edge);
  SDL_FreeSurface(glyphs);
  if (outlined == nullptr) return {};
  RenderedText rendered{SDL_CreateTextureFromSurface(renderer, outlined), outlined->w, outlined->h};
  SDL_FreeSurface(outlined);
  return rendered;
}

}  // namespace

bool StartText(std::string& error) {
  if (TTF_Init() != 0) {
    error = TTF_GetError();
    return false;
  }
  // Without any font no label can be measured or clicked; better to say so
  // before a window opens than to show one nobody can use.
  FontFile file;
  if (!FindFontFile("", false, file) || OpenFace(file, false) == nullptr) {
    error = "no usable font; install the Debian package fonts-noto-cjk";
    TTF_Quit();
    return false;
  }
  cache = std::make_unique<TextCache>(kCachedTexts, DestroyTexture);
  fontDirty = true;
  return true;
}

void StopText() {
  cache.reset();
  widths.Clear();
  for (const OpenFont& open : openFonts) TTF_CloseFont(open.font);
  openFonts.clear();
  currentFont = nullptr;
  fontDirty = true;
  resolvedFaces.clear();
  ReleaseFontConfig();
  if (TTF_WasInit() != 0) TTF_Quit();
}

namespace testing {

TextCacheCounts TextCacheCounters() {
  if (cache == nullptr) return {};
  return {cache->Hits(), cache->Misses(), cache->Size(), cache->Capacity()};
}

std::string CurrentFontFamily() { return CurrentFont() != nullptr ? currentFamily : std::string(); }

}  // namespace testing
}  // namespace kitsdl

using kitsdl::request;

KitColour KitColor(int red, int green, int blue) {
  return (static_cast<KitColour>(red & 0xFF) << 16) | (static_cast<KitColour>(green & 0xFF) << 8) |
         static_cast<KitColour>(blue & 0xFF);
}

int KitSetFontFace(std::string_view utf8Name) {
  if (request.face != utf8Name) {
    request.face.assign(utf8Name);
    kitsdl::ChangeFont();
  }
  return 0;
}

int KitSetFontSize(int pixels) {
  int size = pixels <= 0 ? kitsdl::kDefaultFontSize : pixels > kMaxFontSize ? kMaxFontSize : pixels;
  if (request.size != size) {
    request.size = size;
    kitsdl::ChangeFont();
  }
  return 0;
}

int KitSetFontType(int type) {
  if (request.type != type) {
    request.type = type;
    kitsdl::ChangeFont();
  }
  return 0;
}

int KitSetFontThickness(int thickness) {
  if (request.thickness != thickness) {
    request.thickness = thickness;
    kitsdl::ChangeFont();
  }
  return 0;
}

int KitTextWidth(std::string_view text) {
  TTF_Font* font = kitsdl::CurrentFont();
  if (font == nullptr) return -1;
  if (text.empty()) return 0;
  if (const int known = kitsdl::widths.Find(kitsdl::fontState, text); known >= 0) return known;
  kitsdl::scratch.assign(text);
  int width = 0, height = 0;
  if (TTF_SizeUTF8(font, kitsdl::scratch.c_str(), &width, &height) != 0) return -1;
  kitsdl::widths.Insert(kitsdl::fontState, text, width);
  return width;
}

// A string is rasterised on its first draw in a font, colour and edge colour
// and then reused from the cache; a font change or eviction is what makes it
// render again. The outline reaches kEdge pixels past the glyphs' box, so the
// texture is drawn that much up and left of (x, y) to keep the glyphs in place.
int KitDrawText(int x, int y, std::string_view text, KitColour colour, KitColour edgeColour) {
  SDL_Renderer* renderer = kitsdl::State().renderer;
  if (renderer == nullptr || kitsdl::cache == nullptr) return -1;
  if (text.empty()) return 0;
  colour &= 0xFFFFFFu;
  edgeColour &= 0xFFFFFFu;
  const kitsdl::RenderedText* rendered = kitsdl::cache->Find(kitsdl::fontState, colour, edgeColour, text);
  // A text that renders to nothing is cached too, so it is not tried every frame.
  if (rendered == nullptr) {
    rendered = kitsdl::cache->Insert(kitsdl::fontState, colour, edgeColour, text,
                                     kitsdl::Render(text, colour, edgeColour));
  }
  auto* texture = static_cast<SDL_Texture*>(rendered->texture);
  if (texture == nullptr) return -1;
  // Noted at (0, 0) with its size, as the benchmark counts a text.
  kitsdl::ApplyDrawState(texture, {0, 0, rendered->width, rendered->height}, true, false);
  SDL_Rect target{x - kitsdl::kEdge, y - kitsdl::kEdge, rendered->width, rendered->height};
  return SDL_RenderCopy(renderer, texture, nullptr, &target) == 0 ? 0 : -1;
}
