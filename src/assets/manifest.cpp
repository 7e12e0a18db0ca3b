/*
 * Holds the tables of asset names and files and turns them into loaded assets.
 * PrefetchAssetManifest hints the files and LoadAssetManifest registers the same rows; both ask
 * FileInUse for picture paths, so the language must be in force before either runs.
 * UseLanguagePictures later exchanges the rule pages in their image slots for copies kept in
 * Assets().languagePictures. It finds the slots by name, so it has an effect only once the
 * manifest is loaded.
 */
#include "assets/manifest.h"

#include <algorithm>
#include <string>

#include "assets/asset.h"
#include "base/language.h"

// Each text also serves as a msgid: LoadAssetManifest passes every row to MakeWordsAsset, which
// needs the msgid to outlive the label, and these literals do. Names need be unique only within
// one table, since every table has its own lookup.
const LabelEntry kManifestLabels[17] = {
    {"menu1", Msg("NORMAL-MODE")},
    {"menu2", Msg("HARD-MODE")},
    {"menu3", Msg("ENDLESS-MODE")},
    {"menu4", Msg("ACHIEVEMENTS")},
    {"config", Msg("CONFIG")},
    {"gameend", Msg("GAMEEND")},
    {"time", "time:"},
    {"point", "point:"},
    {"fever", "fever:"},
    {"bom", "bom:"},
    {"lock", "timelock:"},
    {"rank_title", "rank_title"},
    {"this_score", "this_score"},
    {"highscore", "highscore"},
    {"highchain", "highchain"},
    {"blank", ""},
    // Translators: the title's entry of the day's challenge.
    {"daily", Msg("DAILY-CHALLENGE")},
};

// A row's place is its slot, so a new row belongs at the end; one put in the middle would move
// every later picture to another slot. The table has 56 rows and the image table holds 100 assets.
const FileEntry kManifestImages[56] = {
    {"star", "data/resource/gra/star.png"},
    {"bom", "data/resource/gra/bom.png"},
    {"dokuro", "data/resource/gra/dokuro.png"},
    {"lock", "data/resource/gra/lock.png"},
    {"time", "data/resource/gra/heart_big.png"},
    {"heart", "data/resource/gra/heart.png"},
    {"jl_blue", "data/resource/gra/blue.png"},
    {"jl_red", "data/resource/gra/red.png"},
    {"jl_yellow", "data/resource/gra/yellow.png"},
    {"jl_gray", "data/resource/gra/gray.png"},
    {"jl_green", "data/resource/gra/green.png"},
    {"jl_lightblue", "data/resource/gra/lightblue.png"},
    {"jl_purple", "data/resource/gra/purple.png"},
    {"jl_orange", "data/resource/gra/orange.png"},
    {"lockon", "data/resource/gra/lockon.png"},
    {"configback", "data/resource/gra/etc/config.png"},
    {"check", "data/resource/gra/etc/check.png"},
    {"headshot", "data/resource/gra/headshot.png"},
    {"okmark", "data/resource/gra/okmark.png"},
    {"tekiyoubtn", "data/resource/gra/btn/tekiyou.png"},
    {"start", "data/resource/gra/btn/start.png"},
    {"title", "data/resource/gra/btn/title.png"},
    {"retry", "data/resource/gra/btn/retry.png"},
    {"skip", "data/resource/gra/btn/skip.png"},
    {"nextpage", "data/resource/gra/btn/nextpage.png"},
    {"backtotitle", "data/resource/gra/btn/backtotitle.png"},
    {"titleback", "data/resource/gra/back/title.png"},
    {"titleback0", "data/resource/gra/title/title0.png"},
    {"titleback1", "data/resource/gra/title/title1.png"},
    {"titleback2", "data/resource/gra/title/title2.png"},
    {"titleback3", "data/resource/gra/title/title3.png"},
    {"titleback4", "data/resource/gra/title/title4.png"},
    {"gameback1", "data/resource/gra/back/gameback1.png"},
    {"gameback2", "data/resource/gra/back/gameback2.png"},
    {"infomation1", "data/resource/gra/back/read1.png"},
    {"infomation2", "data/resource/gra/back/read2.png"},
    {"infomation3", "data/resource/gra/back/read3.png"},
    {"infomation_endless", "data/resource/gra/back/endlessread.png"},
    {"infomation_hard", "data/resource/gra/back/hardread.png"},
    {"fever", "data/resource/gra/back/fever.png"},
    {"blackback", "data/resource/gra/back/black_back.png"},
    {"pop_back", "data/resource/gra/back/pop_back.png"},
    {"cursor", "data/resource/gra/cursor.png"},
    {"num1", "data/resource/gra/effect/num_001.png"},
    {"num2", "data/resource/gra/effect/num_002.png"},
    {"num3", "data/resource/gra/effect/num_003.png"},
    {"num4", "data/resource/gra/effect/num_004.png"},
    {"num5", "data/resource/gra/effect/num_005.png"},
    {"num6", "data/resource/gra/effect/num_006.png"},
    {"num7", "data/resource/gra/effect/num_007.png"},
    {"num8", "data/resource/gra/effect/num_008.png"},
    {"num9", "data/resource/gra/effect/num_009.png"},
    {"num0", "data/resource/gra/effect/num_000.png"},
    {"chain", "data/resource/gra/effect/chain.png"},
    {"kake", "data/resource/gra/effect/kake.png"},
    {"infomation_daily", "data/resource/gra/back/dailyread.png"},
};

// BuildSoundEffects looks these assets up by the same names, listed again in sound_scenes.cpp. A
// name changed in one place only would find NullAsset there and play nothing.
const FileEntry kManifestSounds[15] = {
    {"normal_hit", "data/resource/etc/se/hit_normal.wav"},
    {"good_hit", "data/resource/etc/se/hit_good.wav"},
    {"get_item", "data/resource/etc/se/getitem.wav"},
    {"lock", "data/resource/etc/se/lock.wav"},
    {"timeup", "data/resource/etc/se/timeup.wav"},
    {"dokuro", "data/resource/etc/se/dokuro.wav"},
    {"get_point", "data/resource/etc/se/pointget.wav"},
    {"get_bigpoint", "data/resource/etc/se/pointget_big.wav"},
    {"bom", "data/resource/etc/se/bom.wav"},
    {"headshot", "data/resource/etc/se/headshot.wav"},
    {"fall_small", "data/resource/etc/se/fall_small.wav"},
    {"fall_big", "data/resource/etc/se/fall_big.wav"},
    {"alarm", "data/resource/etc/se/alarm.wav"},
    {"pause", "data/resource/etc/se/pause.wav"},
    {"btn_click", "data/resource/etc/se/btn_click.wav"},
};

const FileEntry kManifestMusic[2] = {
    {"pops1", "data/resource/etc/bgm/deformation.mp3"},
    {"fever", "data/resource/etc/bgm/sixth_sense.mp3"},
};

// After the file come columns, rows, cell width and cell height: "hit" is cut into 10 x 1 = 10
// cells, each "br_" strip into 9 x 3 = 27. One asset has room for kAssetHandles = 100 handles.
const EffectEntry kManifestEffects[9] = {
    {"hit", "data/resource/gra/effect/hit.png", 10, 1, 120, 120},
    {"br_blue", "data/resource/gra/effect/br_blue.png", 9, 3, 256, 256},
    {"br_gray", "data/resource/gra/effect/br_gray.png", 9, 3, 256, 256},
    {"br_green", "data/resource/gra/effect/br_green.png", 9, 3, 256, 256},
    {"br_lightblue", "data/resource/gra/effect/br_lightblue.png", 9, 3, 256, 256},
    {"br_orange", "data/resource/gra/effect/br_orange.png", 9, 3, 256, 256},
    {"br_purple", "data/resource/gra/effect/br_purple.png", 9, 3, 256, 256},
    {"br_red", "data/resource/gra/effect/br_red.png", 9, 3, 256, 256},
    {"br_yellow", "data/resource/gra/effect/br_yellow.png", 9, 3, 256, 256},
};

namespace {

// Names of the pictures that have a copy per language. They must match rows of kManifestImages;
// UseLanguagePictures passes over a name the image table lacks.
constexpr std::string_view kPagePictures[] = {"infomation1", "infomation2",     "infomation3",
                                              "infomation_endless", "infomation_hard", "infomation_daily"};

// Gives the path as the table has it, without a language folder, or an empty view for an unknown
// name. UseLanguagePictures starts from this path and not from the slot's content, which may
// already name another language's file.
std::string_view ManifestFile(std::string_view name) {
  for (const FileEntry& e : kManifestImages) {
    if (e.name == name) return e.file;
  }
  return {};
}

// Puts the language code in as a folder just before the file name:
// "data/resource/gra/back/read1.png" with "en" becomes "data/resource/gra/back/en/read1.png". The
// game's own language has no such folder and keeps the path unchanged.
std::string FileOfLanguage(std::string_view file, std::string_view code) {
  if (code == kOwnLanguage) return std::string(file);
  // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole text counts as the
  // file name and the code goes in front of it.
  const std::size_t folder = file.rfind('/') + 1;
  return std::string(file.substr(0, folder)).append(code).append("/").append(file.substr(folder));
}

bool IsPagePicture(std::string_view name) {
  return std::find(std::begin(kPagePictures), std::end(kPagePictures), name) != std::end(kPagePictures);
}

// The file a manifest picture is loaded from in the language in use.
std::string FileInUse(const FileEntry& e) {
  return IsPagePicture(e.name) ? FileOfLanguage(e.file, LanguageInUse()) : std::string(e.file);
}

}  // namespace

// The slot in the image table holds the page on show, while the list holds copies told apart by
// their file. A switch assigns over the slot, so references into the image table stay valid and
// see the new page.
void UseLanguagePictures(std::string_view code) {
  std::vector<Asset>& kept = Assets().languagePictures;
  auto find = [&kept](std::string_view file) {
    return std::find_if(kept.begin(), kept.end(), [file](const Asset& a) { return a.content == file; });
  };
  for (std::string_view name : kPagePictures) {
    Asset& shown = FindImage(name);
    if (&shown == &NullAsset) continue;
    // The page on show enters the list before it is overwritten. Otherwise its handles would be
    // lost with the slot, and going back to that language would load the file again.
    if (find(shown.content.View()) == kept.end()) kept.push_back(shown);
    const std::string file = FileOfLanguage(ManifestFile(name), code);
    auto copy = find(file);
    if (copy == kept.end()) {
      Asset loaded;
      LoadImageAsset(loaded, name, file);
      kept.push_back(loaded);
      // push_back may move the list's elements and invalidate the old iterator, so it is taken
      // again from the end. The reference to the slot is not affected, as it points into the image
      // table.
      copy = kept.end() - 1;
    }
    // A first handle of -1 means that the load gave no picture; the slot then keeps the page it
    // had. The empty copy stays in the list all the same.
    if (copy->handles[0] != -1) shown = *copy;
  }
}

void PrefetchAssetManifest() {
  // The path is a temporary that ends with this statement, so PrefetchImageFile must not hold on
  // to the view after it returns.
  for (const FileEntry& e : kManifestImages) PrefetchImageFile(FileInUse(e));
  for (const FileEntry& e : kManifestSounds) PrefetchSoundFile(e.file);
  for (const FileEntry& e : kManifestMusic) PrefetchSoundFile(e.file);
  for (const EffectEntry& e : kManifestEffects) PrefetchImageFile(e.file);
}

// Registration takes the first empty slot, so slots match rows only when the tables are empty at
// the start, as after ResetAssets.
void LoadAssetManifest() {
  for (const LabelEntry& e : kManifestLabels) {
    // The first call claims the slot; the second makes the label again with the words of the
    // language in use and the row's name. It is left out when the table is full, because FindLabel
    // could then return NullAsset, which must not be written.
    if (RegisterLabel(e.name, e.text) == 0) MakeWordsAsset(FindLabel(e.name), e.name, e.text);
  }
  for (const FileEntry& e : kManifestImages) {
    // A result of 0 tells only that a slot was taken, not that the file could be read, which is
    // why the handle of a page is tested separately below.
    if (RegisterImage(e.name, FileInUse(e)) != 0 || !IsPagePicture(e.name)) continue;
    // A page this language lacks is shown in Japanese.
    Asset& page = FindImage(e.name);
    if (page.handles[0] == -1) LoadImageAsset(page, e.name, e.file);
  }
  for (const FileEntry& e : kManifestSounds) RegisterSound(e.name, e.file);
  for (const FileEntry& e : kManifestMusic) RegisterMusic(e.name, e.file);
  for (const EffectEntry& e : kManifestEffects) {
    RegisterEffect(e.name, e.file, e.columns, e.rows, e.cellWidth, e.cellHeight);
  }
}
