#pragma once
// Font faces found by name through fontconfig.

#include <cstdint>
#include <string>
#include <string_view>

namespace kitsdl {

// Font files are large collections (Noto Sans CJK is about 20 MB); anything
// past this is not a font the game should stream glyphs from.
inline constexpr std::int64_t kMaxFontFileBytes = 256ll << 20;

// The face used for an empty name and for names that match no installed
// family; it holds Japanese as well as Latin glyphs.
inline constexpr std::string_view kDefaultFontFamily = "Noto Sans CJK JP";

struct FontFile {
  std::string path;
  int index = 0;       // face index inside a collection (.ttc)
  std::string family;  // the family fontconfig matched
  bool bold = false;   // the file itself is a bold face
};

// The installed face of `family` (bold when asked and available). Fontconfig
// answers every request with something, so an answer of another family means
// the name is unknown, and the default family is looked up instead; when
// fontconfig has none, the default family's files where Debian installs them.
// False only when no font file can be found at all.
bool FindFontFile(std::string_view family, bool bold, FontFile& out);

// Drops fontconfig's configuration; the next lookup loads it again.
void ReleaseFontConfig();

}  // namespace kitsdl
