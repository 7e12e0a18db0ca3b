#include "kit/sdl/font_files.h"

#include <fontconfig/fontconfig.h>

#include <string>

#include "kit/regular_file.h"

namespace kitsdl {
namespace {

// Where Debian's fonts-noto-cjk puts the default family; face 0 of each
// collection is Noto Sans CJK JP. Used when fontconfig knows no font at all
// (a broken or empty configuration), so the game still has its text.
struct KnownFace {
  const char* path;
  bool bold;
};
constexpr KnownFace kDebianDefaultFaces[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", true},
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", false},
};

bool IsReadableFontFile(const char* path) {
  OpenedFile file = OpenRegularFile(path, kMaxFontFileBytes);
  if (file.state == FileState::Opened) ::close(file.fd);
  return file.state == FileState::Opened;
}

// The bold file for a bold request when it is there, else the regular one.
bool KnownDefaultFace(bool bold, FontFile& out) {
  for (const KnownFace& face : kDebianDefaultFaces) {
    if (face.bold && !bold) continue;
    if (!IsReadableFontFile(face.path)) continue;
    out = {face.path, 0, std::string(kDefaultFontFamily), face.bold};
    return true;
  }
  return false;
}

FcConfig* config = nullptr;

FcConfig* Config() {
  if (config == nullptr) config = FcInitLoadConfigAndFonts();
  return config;
}

bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
  }
  return false;
}

// The best match for `family`; false when fontconfig gives no file or, with
// `exact`, a face of another family.
bool Match(const std::string& family, bool bold, bool exact, FontFile& out) {
  FcConfig* fc = Config();
  if (fc == nullptr) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(fc, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fc, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;

  bool found = false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && (!exact || HasFamily(match, family)) &&
      IsReadableFontFile(reinterpret_cast<const char*>(file))) {
    out.path = reinterpret_cast<const char*>(file);
    int index = 0;
    out.index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    FcChar8* first = nullptr;
    if (exact) {
      out.family = family;
    } else if (FcPatternGetString(match, FC_FAMILY, 0, &first) == FcResultMatch) {
      out.family = reinterpret_cast<const char*>(first);
    }
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    out.bold = weight >= FC_WEIGHT_BOLD;
    found = true;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace

bool FindFontFile(std::string_view family, bool bold, FontFile& out) {
  out = {};
  if (!family.empty() && Match(std::string(family), bold, true, out)) return true;
  const std::string fallback(kDefaultFontFamily);
  return Match(fallback, bold, true, out) || Match(fallback, bold, false, out) || KnownDefaultFace(bold, out);
}

void ReleaseFontConfig() {
  if (config != nullptr) FcConfigDestroy(config);
  config = nullptr;
}

}  // namespace kitsdl
