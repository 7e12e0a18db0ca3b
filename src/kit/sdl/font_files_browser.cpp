// Font faces in the browser: the page carries one font, cut down to the
// characters the game draws (tools/web/subset_font.py), and every face name
// gives it, as an unknown name gives the default face on a desktop.

#include <unistd.h>

#include "kit/regular_file.h"
#include "kit/sdl/font_files.h"

namespace kitsdl {

namespace {
constexpr const char* kPageFont = "/fonts/zelvora-text.otf";
}  // namespace

bool FindFontFile(std::string_view, bool, FontFile& out) {
  out = {};
  OpenedFile file = OpenRegularFile(kPageFont, kMaxFontFileBytes);
  if (file.state != FileState::Opened) return false;
  ::close(file.fd);
  out = {kPageFont, 0, std::string(kDefaultFontFamily), false};
  return true;
}

void ReleaseFontConfig() {}

}  // namespace kitsdl
