/*
 * Wraps a checked stdio stream in an SDL one, handing over ownership.
 */
#include "kit/sdl/file_source.h"

#include <cstdio>

#include "kit/regular_file.h"

namespace kitsdl {

SDL_RWops* OpenFileSource(const std::string& path, std::int64_t maxBytes) {
  std::FILE* stream = OpenRegularStream(path.c_str(), maxBytes);
  if (stream == nullptr) return nullptr;
  SDL_RWops* source = SDL_RWFromFP(stream, SDL_TRUE);
  // SDL takes ownership only on success; otherwise the stream would leak.
  if (source == nullptr) std::fclose(stream);
  return source;
}

}  // namespace kitsdl
