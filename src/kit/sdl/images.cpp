// Pictures: PNG files become one texture each; a handle is a rectangle of one
// texture, so the cells cut from a sheet share its texture.

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/png_file.h"

namespace kitsdl {
namespace {

// Blend modes the game may ask for. Any other mode blends by alpha as well.
constexpr int kBlendNone = 0;
constexpr int kBlendAdd = 2;

struct ImageHandle {
  int texture;  // index into textures
  SDL_Rect source;
};

std::vector<SDL_Texture*> textures;
std::vector<ImageHandle> handles;

// Without a renderer (a headless start) a picture gives its size from its
// header and no texture; `decoded` tells the two failures apart.
SDL_Texture* LoadTexture(std::string_view path, int& width, int& height, bool* decoded = nullptr) {
  SDL_Renderer* renderer = State().renderer;
  if (renderer == nullptr) {
    if (State().headless && decoded != nullptr) *decoded = ReadPngSize(std::string(path), width, height);
    return nullptr;
  }
  RgbaPicture picture;
  if (!DecodePngFile(std::string(path), picture)) return nullptr;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  if (texture == nullptr) return nullptr;
  if (SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  width = picture.width;
  height = picture.height;
  return texture;
}

int AddTexture(SDL_Texture* texture) {
  textures.push_back(texture);
  return static_cast<int>(textures.size()) - 1;
}

int AddHandle(int texture, SDL_Rect source) {
  handles.push_back({texture, source});
  return static_cast<int>(handles.size()) - 1;
}

bool Valid(int handle) { return handle >= 0 && handle < static_cast<int>(handles.size()); }

int Draw(SDL_Texture* texture, const SDL_Rect& source, int x, int y, int transparent) {
  SDL_Renderer* renderer = State().renderer;
  if (renderer == nullptr || texture == nullptr) return -1;
  ApplyDrawState(texture, transparent != 0);
  SDL_Rect target{x, y, source.w, source.h};
  return SDL_RenderCopy(renderer, texture, &source, &target) == 0 ? 0 : -1;
}

Uint8 Channel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

}  // namespace

void ApplyDrawState(SDL_Texture* texture, bool transparent) {
  const KitState& s = State();
  SDL_SetTextureColorMod(texture, Channel(s.brightRed), Channel(s.brightGreen), Channel(s.brightBlue));
  if (s.blendMode == kBlendNone) {
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, transparent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return;
  }
  // With a blend mode in force the picture's own alpha is honoured even for an
  // opaque draw; the game only blends pictures that carry alpha.
  SDL_SetTextureAlphaMod(texture, Channel(s.blendParam));
  SDL_SetTextureBlendMode(texture, s.blendMode == kBlendAdd ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

void ReleaseImages() {
  for (SDL_Texture* texture : textures) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
  }
  textures.clear();
  handles.clear();
}

}  // namespace kitsdl

using kitsdl::State;

// Out of memory, a loader fails like one given an unreadable file: room in
// the tables is made before the texture exists, so nothing leaks.
int KitLoadImage(std::string_view path, int) try {
  kitsdl::textures.reserve(kitsdl::textures.size() + 1);
  kitsdl::handles.reserve(kitsdl::handles.size() + 1);
  int width = 0, height = 0;
  bool decoded = false;
  SDL_Texture* texture = kitsdl::LoadTexture(path, width, height, &decoded);
  if (texture == nullptr && !decoded) return -1;
  return kitsdl::AddHandle(kitsdl::AddTexture(texture), {0, 0, width, height});
} catch (const std::bad_alloc&) {
  return -1;
}

int KitLoadImageCells(std::string_view path, int count, int columns, int rows, int cellWidth, int cellHeight,
                      int* handles, int) try {
  for (int i = 0; i < count; ++i) handles[i] = -1;
  if (count <= 0 || columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 || count > columns * rows) {
    return -1;
  }
  kitsdl::textures.reserve(kitsdl::textures.size() + 1);
  kitsdl::handles.reserve(kitsdl::handles.size() + static_cast<std::size_t>(count));
  int width = 0, height = 0;
  bool decoded = false;
  SDL_Texture* texture = kitsdl::LoadTexture(path, width, height, &decoded);
  if (texture == nullptr && !decoded) return -1;
  if (width < columns * cellWidth || height < rows * cellHeight) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    return -1;
  }
  int shared = kitsdl::AddTexture(texture);
  for (int i = 0; i < count; ++i) {
    SDL_Rect cell{(i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth, cellHeight};
    handles[i] = kitsdl::AddHandle(shared, cell);
  }
  return 0;
} catch (const std::bad_alloc&) {
  return -1;
}

int KitImageSize(int handle, int& width, int& height) {
  if (!kitsdl::Valid(handle)) return -1;
  width = kitsdl::handles[handle].source.w;
  height = kitsdl::handles[handle].source.h;
  return 0;
}

int KitDeleteAllImages() {
  kitsdl::ReleaseImages();
  return 0;
}

int KitSetBlend(int mode, int param) {
  State().blendMode = mode;
  State().blendParam = param;
  return 0;
}

int KitSetBright(int red, int green, int blue) {
  State().brightRed = red;
  State().brightGreen = green;
  State().brightBlue = blue;
  return 0;
}

int KitDrawImage(int x, int y, int handle, int transparent) {
  if (!kitsdl::Valid(handle)) return -1;
  const kitsdl::ImageHandle& image = kitsdl::handles[handle];
  return kitsdl::Draw(kitsdl::textures[image.texture], image.source, x, y, transparent);
}

int KitShowImageFile(int x, int y, std::string_view path, int transparent) try {
  int width = 0, height = 0;
  SDL_Texture* texture = kitsdl::LoadTexture(path, width, height);
  if (texture == nullptr) return -1;
  int result = kitsdl::Draw(texture, {0, 0, width, height}, x, y, transparent);
  // Destroying the texture first makes the renderer carry out the queued copy.
  SDL_DestroyTexture(texture);
  return result;
} catch (const std::bad_alloc&) {
  return -1;
}
