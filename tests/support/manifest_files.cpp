/*
 * Registers in the fake kit a picture or sound for each manifest entry, so code that loads assets
 * by path finds them without real files. Picture sizes come from a small table, because layout and
 * hit tests can depend on them.
 */
#include "support/manifest_files.h"

#include <string>
#include <string_view>

#include "assets/manifest.h"
#include "base/data_paths.h"
#include "base/language.h"
#include "kit/fake/fake_kit.h"

namespace testing_world {
namespace {

struct Size {
  std::string_view name;
  int width, height;
};

// Picture sizes the game relies on; anything not listed is 64 x 64.
constexpr Size kSizes[] = {
    {"configback", 800, 600}, {"check", 24, 24},        {"okmark", 40, 40},       {"tekiyoubtn", 180, 40},
    {"start", 180, 40},       {"title", 180, 40},       {"retry", 180, 40},       {"skip", 180, 40},
    {"nextpage", 180, 40},    {"backtotitle", 180, 40}, {"titleback", 800, 600},  {"titleback0", 800, 600},
    {"titleback1", 800, 600}, {"titleback2", 800, 600}, {"titleback3", 800, 600}, {"titleback4", 800, 600},
    {"gameback1", 800, 600},  {"gameback2", 800, 600},  {"infomation1", 800, 600}, {"infomation2", 800, 600},
    {"infomation3", 800, 600}, {"infomation_endless", 800, 600}, {"infomation_hard", 800, 600},
    {"fever", 800, 600},      {"blackback", 800, 600},  {"pop_back", 500, 84},    {"cursor", 32, 32},
    {"heart", 28, 28},        {"chain", 48, 24},        {"kake", 24, 20},
};

// The table needs an exact name and is searched first; then names starting with num get 32 x 48,
// and the rest 64 x 64. The result's name still points at the caller's text.
Size SizeOf(std::string_view name) {
  for (const Size& s : kSizes) {
    if (s.name == name) return s;
  }
  if (name.substr(0, 3) == "num") return {name, 32, 48};
  return {name, 64, 64};
}

}  // namespace

void AddManifestFiles() {
  fake::Kit& kit = fake::Get();
  for (const FileEntry& e : kManifestImages) {
    Size s = SizeOf(e.name);
    kit.AddImage(ReadOnlyPath(e.file), s.width, s.height);
    // The rule pages have a copy per language, in a folder named by its code.
    if (!e.name.starts_with("infomation")) continue;
    const std::string file(e.file);
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the folder part is empty.
    const std::size_t folder = file.rfind('/') + 1;
    for (const std::string& code : LanguageCodes()) {
      // The game's own language uses the plain path added above. For others the code goes before
      // the file name: a/b.png with code xx becomes a/xx/b.png.
      if (code != kOwnLanguage) kit.AddImage(ReadOnlyPath(file.substr(0, folder) + code + "/" + file.substr(folder)), 800, 600);
    }
  }
  for (const EffectEntry& e : kManifestEffects) {
    // An effect sheet is a grid, so its size is cells times cell size: 5 columns of 64 make it 320
    // wide.
    kit.AddImage(ReadOnlyPath(e.file), e.columns * e.cellWidth, e.rows * e.cellHeight);
  }
  for (const FileEntry& e : kManifestSounds) kit.AddSound(ReadOnlyPath(e.file));
  for (const FileEntry& e : kManifestMusic) kit.AddSound(ReadOnlyPath(e.file));
  kit.AddImage(ReadOnlyPath(kLoadingPicture), 800, 100);
}

}  // namespace testing_world
