// Pictures: PNG files become one texture each; a handle is a rectangle of one
// texture, so the cells cut from a sheet share its texture.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/kit_parts.h"
#include "kit/sdl/kit_state.h"
#include "kit/sdl/png_file.h"
#include "kit/sdl/prefetch.h"
#include "kit/sdl/testing_hooks.h"

namespace kitsdl {
namespace {

struct Texture {
  SDL_Texture* texture;
  bool opaque;  // every pixel has full alpha
  // While decoding waits (DecodesLater): the file, decoded at its first draw
  // or in the spare time after a presented frame. Empty once decoded.
  std::string waiting = {};
};

struct ImageHandle {
  int texture;  // index into textures
  SDL_Rect source;
};

std::vector<Texture> textures;
std::vector<ImageHandle> handles;

// An RgbaPicture of the file, or nullptr when it cannot be decoded. Runs on the
// prefetch workers too: it touches nothing but the file and the new picture.
void* DecodePicture(const std::string& path) try {
  auto picture = std::make_unique<RgbaPicture>();
  if (!DecodePngFile(path, *picture)) return nullptr;
  return picture.release();
} catch (const std::bad_alloc&) {
  return nullptr;
}

void FreePicture(void* picture) { delete static_cast<RgbaPicture*>(picture); }

std::size_t PictureBytes(const void* picture) { return static_cast<const RgbaPicture*>(picture)->pixels.size(); }

const FileDecoder kPictureDecoder{DecodePicture, FreePicture, PictureBytes};

// A picture hinted with KitPrefetchImage comes decoded from the workers; any
// other is decoded here. Without a renderer (a headless start) a picture gives
// its size from its header and no texture; `decoded` tells the two failures
// apart.
SDL_Texture* LoadTexture(std::string_view path, int& width, int& height, bool& opaque, bool* decoded = nullptr) {
  SDL_Renderer* renderer = State().renderer;
  std::string file(path);
  if (renderer == nullptr) {
    if (State().headless && decoded != nullptr) *decoded = ReadPngSize(file, width, height);
    return nullptr;
  }
  void* taken = nullptr;
  std::unique_ptr<RgbaPicture> decodedPicture(
      static_cast<RgbaPicture*>(TakeDecoded(kPictureDecoder, file, taken) ? taken : DecodePicture(file)));
  if (decodedPicture == nullptr) return nullptr;
  const RgbaPicture& picture = *decodedPicture;
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, picture.width, picture.height);
  if (texture == nullptr) return nullptr;
  SetScaleMode(texture);
  if (SDL_UpdateTexture(texture, nullptr, picture.pixels.data(), picture.width * 4) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  width = picture.width;
  height = picture.height;
  opaque = picture.opaque;
  return texture;
}

int AddTexture(SDL_Texture* texture, bool opaque, std::string waiting = {}) {
  textures.push_back({texture, opaque, std::move(waiting)});
  return static_cast<int>(textures.size()) - 1;
}

// Where decoding waits, a loader reads the picture's size from its header and
// leaves the pixels for later. False when the header cannot be read.
bool LoadLater(std::string_view path, int& texture, int& width, int& height) {
  std::string file(path);
  if (!ReadPngSize(file, width, height)) return false;
  texture = AddTexture(nullptr, false, std::move(file));
  return true;
}

// Decodes a waiting picture; one that fails then draws nothing, as a file
// that broke after its header was read.
void MakeReady(Texture& texture) {
  if (texture.waiting.empty()) return;
  std::string file = std::move(texture.waiting);
  texture.waiting.clear();
  int width = 0, height = 0;
  texture.texture = LoadTexture(file, width, height, texture.opaque);
}

int AddHandle(int texture, SDL_Rect source) {
  handles.push_back({texture, source});
  return static_cast<int>(handles.size()) - 1;
}

bool Valid(int handle) { return handle >= 0 && handle < static_cast<int>(handles.size()); }

// Whether a copy to `target` that ignores what lies beneath replaces every
// pixel of the back buffer. Only when the window shows the drawing space at
// its own size: otherwise bars or scaling leave pixels the picture misses.
bool ReplacesEveryPixel(const SDL_Rect& target) {
  const KitState& s = State();
  return target.x <= 0 && target.y <= 0 && target.x + target.w >= s.logicalWidth &&
         target.y + target.h >= s.logicalHeight && ShownAtOwnSize();
}

int Draw(const Texture& texture, const SDL_Rect& source, int x, int y, int transparent) {
  KitState& s = State();
  if (s.renderer == nullptr || texture.texture == nullptr) return -1;
  // Nothing of a picture wholly outside the drawing space would show.
  if (x >= s.logicalWidth || y >= s.logicalHeight || std::int64_t{x} + source.w <= 0 ||
      std::int64_t{y} + source.h <= 0) {
    return 0;
  }
  SDL_Rect target{x, y, source.w, source.h};
  bool solid = s.blendMode == kBlendNone && (transparent == 0 || texture.opaque);
  // A clear that this picture paints over entirely would never be seen.
  if (s.clearPending && solid && ReplacesEveryPixel(target)) s.clearPending = false;
  ApplyDrawState(texture.texture, target, transparent != 0, texture.opaque);
  return SDL_RenderCopy(s.renderer, texture.texture, &source, &target) == 0 ? 0 : -1;
}

}  // namespace

bool DecodeOneWaitingPicture() {
  for (Texture& texture : textures) {
    if (texture.waiting.empty()) continue;
    MakeReady(texture);
    return true;
  }
  return false;
}

void ReleaseImages() {
  for (const Texture& texture : textures) {
    if (texture.texture != nullptr) SDL_DestroyTexture(texture.texture);
  }
  textures.clear();
  handles.clear();
}

namespace testing {

int PicturesWaiting() {
  return static_cast<int>(std::count_if(textures.begin(), textures.end(), [](const Texture& t) { return !t.waiting.empty(); }));
}

bool ImageSmoothed(int handle) {
  SDL_ScaleMode mode = SDL_ScaleModeNearest;
  return Valid(handle) && SDL_GetTextureScaleMode(textures[handles[handle].texture].texture, &mode) == 0 &&
         mode != SDL_ScaleModeNearest;
}

}  // namespace testing
}  // namespace kitsdl

using kitsdl::State;

int KitPrefetchImage(std::string_view path) try {
  kitsdl::QueueFile(kitsdl::kPictureDecoder, std::string(path));
  return 0;
} catch (const std::bad_alloc&) {
  return -1;
}

// Out of memory, a loader fails like one given an unreadable file: room in
// the tables is made before the texture exists, so nothing leaks.
int KitLoadImage(std::string_view path) try {
  kitsdl::textures.reserve(kitsdl::textures.size() + 1);
  kitsdl::handles.reserve(kitsdl::handles.size() + 1);
  int width = 0, height = 0;
  if (kitsdl::DecodesLater()) {
    int later = -1;
    if (!kitsdl::LoadLater(path, later, width, height)) return -1;
    return kitsdl::AddHandle(later, {0, 0, width, height});
  }
  bool opaque = false, decoded = false;
  SDL_Texture* texture = kitsdl::LoadTexture(path, width, height, opaque, &decoded);
  if (texture == nullptr && !decoded) return -1;
  return kitsdl::AddHandle(kitsdl::AddTexture(texture, opaque), {0, 0, width, height});
} catch (const std::bad_alloc&) {
  return -1;
}

int KitLoadImageCells(std::string_view path, int count, int columns, int rows, int cellWidth, int cellHeight,
                      int* handles) try {
  for (int i = 0; i < count; ++i) handles[i] = -1;
  if (count <= 0 || columns <= 0 || rows <= 0 || cellWidth <= 0 || cellHeight <= 0 || count > columns * rows) {
    return -1;
  }
  kitsdl::textures.reserve(kitsdl::textures.size() + 1);
  kitsdl::handles.reserve(kitsdl::handles.size() + static_cast<std::size_t>(count));
  int width = 0, height = 0;
  int shared = -1;
  if (kitsdl::DecodesLater()) {
    if (!kitsdl::LoadLater(path, shared, width, height)) return -1;
    if (width < columns * cellWidth || height < rows * cellHeight) {
      kitsdl::textures.pop_back();
      return -1;
    }
  } else {
    bool opaque = false, decoded = false;
    SDL_Texture* texture = kitsdl::LoadTexture(path, width, height, opaque, &decoded);
    if (texture == nullptr && !decoded) return -1;
    if (width < columns * cellWidth || height < rows * cellHeight) {
      if (texture != nullptr) SDL_DestroyTexture(texture);
      return -1;
    }
    shared = kitsdl::AddTexture(texture, opaque);
  }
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
  kitsdl::Texture& texture = kitsdl::textures[image.texture];
  kitsdl::MakeReady(texture);
  return kitsdl::Draw(texture, image.source, x, y, transparent);
}

int KitShowImageFile(int x, int y, std::string_view path, int transparent) try {
  int width = 0, height = 0;
  bool opaque = false;
  SDL_Texture* texture = kitsdl::LoadTexture(path, width, height, opaque);
  if (texture == nullptr) return -1;
  int result = kitsdl::Draw({texture, opaque}, {0, 0, width, height}, x, y, transparent);
  // Destroying the texture first makes the renderer carry out the queued copy.
  SDL_DestroyTexture(texture);
  return result;
} catch (const std::bad_alloc&) {
  return -1;
}
