#include "kit/sdl/file_source.h"

#include <cstdio>

#include "kit/regular_file.h"

namespace kitsdl {

SDL_RWops* OpenFileSource(const std::string& path, std::int64_t maxBytes) {
  OpenedFile file = OpenRegularFile(path.c_str(), maxBytes);
  if (file.state != FileState::Opened) return nullptr;
  std::FILE* stream = ::fdopen(file.fd, "rb");
  if (stream == nullptr) {
    ::close(file.fd);
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromFP(stream, SDL_TRUE);
  if (source == nullptr) std::fclose(stream);
  return source;
}

}  // namespace kitsdl
