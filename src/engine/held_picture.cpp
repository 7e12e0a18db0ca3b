#include "engine/held_picture.h"

namespace {

int framesLeft = 0;
void (*afterHold)() = nullptr;

}  // namespace

void HoldPicture(int frames, void (*then)()) {
  ReleaseHeldPicture();
  framesLeft = frames < 1 ? 1 : frames;
  afterHold = then;
}

bool PictureHeld() { return framesLeft > 0; }

void CountHeldFrame() {
  if (framesLeft > 1) {
    --framesLeft;
    return;
  }
  ReleaseHeldPicture();
}

void ReleaseHeldPicture() {
  if (framesLeft == 0) return;
  framesLeft = 0;
  // Cleared before the call: what runs may start the next hold.
  void (*then)() = afterHold;
  afterHold = nullptr;
  if (then != nullptr) then();
}

void ForgetHeldPicture() {
  framesLeft = 0;
  afterHold = nullptr;
}
