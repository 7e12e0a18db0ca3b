/*
 * Keeps one pending hold as a frame count and a callback; a count above zero is what marks the
 * hold as running.
 */
#include "engine/held_picture.h"

namespace {

int framesLeft = 0;
void (*afterHold)() = nullptr;

// Cleared before the call: what runs may start the next hold.
void EndHold() {
  void (*then)() = afterHold;
  framesLeft = 0;
  afterHold = nullptr;
  if (then != nullptr) then();
}

}  // namespace

void HoldPicture(int frames, void (*then)()) {
  ReleaseHeldPicture();
  // A count of zero would mean no hold, and the callback would never run.
  framesLeft = frames < 1 ? 1 : frames;
  afterHold = then;
}

bool PictureHeld() { return framesLeft > 0; }

void CountHeldFrame() {
  if (framesLeft > 1) {
    --framesLeft;
  } else if (framesLeft == 1) {
    EndHold();
  }
}

void ReleaseHeldPicture() {
  while (framesLeft > 0) EndHold();
}

void ForgetHeldPicture() {
  framesLeft = 0;
  afterHold = nullptr;
}
