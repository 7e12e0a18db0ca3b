#pragma once
// A still picture held for a number of frames, where a blocking wait would
// otherwise stand: the frame loop keeps the last presented picture on screen,
// reads no input and runs nothing until the count is up, then runs what waits.
// Unlike a wait it never blocks a frame, which the browser needs, and the
// presses made meanwhile stay collected for the first frame after it, as they
// would across a wait.

// Starts a hold of `frames` frames (at least one); `then` runs once when the
// hold ends. The frame that starts a hold stops dispatching at once and
// presents nothing more. A hold started while one is running replaces it:
// the earlier one is released first (see ReleaseHeldPicture).
void HoldPicture(int frames, void (*then)());
bool PictureHeld();
// Counts one held frame; the last one ends the hold and runs `then`, which may
// start the next hold.
void CountHeldFrame();
// Ends a hold at once and runs what waits; a hold that this starts is released
// too, so none is left (the loop is ending, or there is no screen to hold a
// picture on). Does nothing without a hold.
void ReleaseHeldPicture();
// Tests: forgets a hold without running what waits.
void ForgetHeldPicture();
