// The browser build has no worker threads (the page then needs no
// SharedArrayBuffer and runs on any static host), so nothing is decoded ahead:
// every loader decodes its file itself, as it does for a file never hinted.

#include "kit/sdl/prefetch.h"

namespace kitsdl {

void QueueFile(const FileDecoder&, const std::string&) {}

bool TakeDecoded(const FileDecoder&, const std::string&, void*&) { return false; }

void RecheckPrefetch() {}

void DropQueued(const FileDecoder&) {}

void StopPrefetch() {}

}  // namespace kitsdl
