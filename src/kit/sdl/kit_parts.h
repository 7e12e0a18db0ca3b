#pragma once
// The parts of the SDL backend that window.cpp starts, stops and gives the
// spare time of a frame: text (text.cpp), sound (sound.cpp) pictures
// (images.cpp) and the network (http.cpp). Only window.cpp calls these; the parts themselves call
// nothing of window.cpp, only kit_state.h.

#include <string>

namespace kitsdl {

// Per-part start and stop, called by KitStart / KitShutdown in order.
bool StartText(std::string& error);
void StopText();
// Whether a sound device opened; lets the workers decode the hinted sounds,
// or forgets them when there is none.
bool StartSound();
void StopSound();
void ReleaseImages();
// Gives up on every HTTP exchange (http.cpp, http_browser.cpp) without
// waiting for the network; a later KitHttpSend starts afresh.
void ForgetHttp();

// Each decodes the first waiting file of its kind (DecodesLater in
// kit_state.h); false when none waits.
bool DecodeOneWaitingPicture();
bool DecodeOneWaitingSound();

}  // namespace kitsdl
