#pragma once
// SDL read streams over the files the kit decodes (sounds, music, fonts).

#include <SDL.h>

#include <cstdint>
#include <string>

namespace kitsdl {

// A stream over path when it is a regular file of at most maxBytes (see
// kit/regular_file.h); nullptr otherwise. The stream closes the file; pass it
// to a loader that frees its source.
SDL_RWops* OpenFileSource(const std::string& path, std::int64_t maxBytes);

}  // namespace kitsdl
