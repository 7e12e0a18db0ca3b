// The backend's one state, and the drawing steps pictures and text share.

#include "kit/sdl/kit_state.h"

#include <algorithm>

namespace kitsdl {

KitState& State() {
  static KitState state;
  return state;
}

bool DecodesLater() { return State().decodeLater && State().renderer != nullptr; }

void CarryOutClear() {
  KitState& s = State();
  if (!s.clearPending || s.renderer == nullptr) return;
  s.clearPending = false;
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
}

bool ShownAtOwnSize() {
  const KitState& s = State();
  int width = 0, height = 0;
  return SDL_GetRendererOutputSize(s.renderer, &width, &height) == 0 && width == s.logicalWidth &&
         height == s.logicalHeight;
}

void SetScaleMode(SDL_Texture* texture) {
  SDL_ScaleMode wanted = ShownAtOwnSize() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
  SDL_ScaleMode now = wanted;
  if (SDL_GetTextureScaleMode(texture, &now) != 0 || now == wanted) return;
  SDL_SetTextureScaleMode(texture, wanted);
  // SDL 2.26's OpenGL renderers bind the texture to set its filter but keep
  // believing another one is bound, and would copy this one in its place.
  // Binding and unbinding it through SDL puts that belief right.
  if (SDL_GL_BindTexture(texture, nullptr, nullptr) == 0) SDL_GL_UnbindTexture(texture);
}

namespace {

Uint8 Channel(int value) { return static_cast<Uint8>(std::clamp(value, 0, 255)); }

// Blending, brightness and filtering for a copy about to be made. A picture
// drawn without blend mode comes out as its own pixels either when its alpha
// is ignored or when it has no pixel to blend, so it is copied without
// blending.
void SetDrawState(SDL_Texture* texture, bool transparent, bool opaque) {
  const KitState& s = State();
  SetScaleMode(texture);
  SDL_SetTextureColorMod(texture, Channel(s.brightRed), Channel(s.brightGreen), Channel(s.brightBlue));
  if (s.blendMode == kBlendNone) {
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, transparent && !opaque ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    return;
  }
  // With a blend mode in force the picture's own alpha is honoured even for an
  // opaque draw; the game only blends pictures that carry alpha.
  SDL_SetTextureAlphaMod(texture, Channel(s.blendParam));
  SDL_SetTextureBlendMode(texture, s.blendMode == kBlendAdd ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
}

void NoteDraw(const SDL_Rect& target) {
  KitState& s = State();
  if (s.frameDraws < kNotedDraws) s.frameRects[s.frameDraws] = target;
  ++s.frameDraws;
}

}  // namespace

void ApplyDrawState(SDL_Texture* texture, const SDL_Rect& target, bool transparent, bool opaque) {
  CarryOutClear();
  SetDrawState(texture, transparent, opaque);
  NoteDraw(target);
}

}  // namespace kitsdl
