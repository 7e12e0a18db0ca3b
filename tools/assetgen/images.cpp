/*
 * Lists the pictures to be made as tables that pair an output path and a size with a painter
 * function, and works out where a translated page is stored. The tables do no drawing themselves:
 * main.cpp turns each entry into a task that creates a transparent canvas of the given size,
 * passes it to the painter and saves the result as a PNG under the chosen root. General pictures
 * and package icons are queued once, while the pages are queued once per loaded language with
 * their path passed through PagePath.
 */
#include "images.h"

#include "base/language.h"
#include "pieces.h"

namespace assetgen {
namespace {

// Turns a kind into the int that the painter templates take. It has to be constexpr because the
// result is used as a template argument, and the matching instantiation must exist where the
// painter is defined, or the program does not link.
constexpr int K(PieceKind k) { return int(k); }

// Every picture, in the order the game registers them, then the effect strips
// and the two pictures the program opens by itself. The rule pages, which
// the game also registers among them, are in kPages.
constexpr ImageJob kImages[] = {
    {"resource/gra/star.png", 64, 64, DrawPieceImage<K(PieceKind::Star)>},
    {"resource/gra/bom.png", 64, 64, DrawPieceImage<K(PieceKind::Bomb)>},
    {"resource/gra/dokuro.png", 64, 64, DrawPieceImage<K(PieceKind::Skull)>},
    {"resource/gra/lock.png", 64, 64, DrawPieceImage<K(PieceKind::Lock)>},
    {"resource/gra/heart_big.png", 64, 64, DrawPieceImage<K(PieceKind::Heart)>},
    {"resource/gra/heart.png", 28, 28, DrawLifeIcon},
    {"resource/gra/blue.png", 64, 64, DrawPieceImage<K(PieceKind::Blue)>},
    {"resource/gra/red.png", 64, 64, DrawPieceImage<K(PieceKind::Red)>},
    {"resource/gra/yellow.png", 64, 64, DrawPieceImage<K(PieceKind::Yellow)>},
    {"resource/gra/gray.png", 64, 64, DrawPieceImage<K(PieceKind::Gray)>},
    {"resource/gra/green.png", 64, 64, DrawPieceImage<K(PieceKind::Green)>},
    {"resource/gra/lightblue.png", 64, 64, DrawPieceImage<K(PieceKind::LightBlue)>},
    {"resource/gra/purple.png", 64, 64, DrawPieceImage<K(PieceKind::Purple)>},
    {"resource/gra/orange.png", 64, 64, DrawPieceImage<K(PieceKind::Orange)>},
    {"resource/gra/lockon.png", 64, 64, DrawLockOn},
    {"resource/gra/etc/config.png", 800, 600, DrawConfigBack},
    {"resource/gra/etc/check.png", 24, 24, DrawCheck},
    {"resource/gra/headshot.png", 64, 64, DrawHeadshotMarker},
    {"resource/gra/okmark.png", 40, 40, DrawOkMark},
    {"resource/gra/btn/tekiyou.png", 180, 40, DrawApplyButton},
    {"resource/gra/btn/start.png", 180, 40, DrawStartButton},
    {"resource/gra/btn/title.png", 180, 40, DrawTitleButton},
    {"resource/gra/btn/retry.png", 180, 40, DrawRetryButton},
    {"resource/gra/btn/skip.png", 180, 40, DrawSkipButton},
    {"resource/gra/btn/nextpage.png", 180, 40, DrawNextPageButton},
    {"resource/gra/btn/backtotitle.png", 180, 40, DrawBackButton},
    {"resource/gra/back/title.png", 800, 600, DrawTitleBack},
    {"resource/gra/title/title0.png", 800, 600, DrawTitleArt<0>},
    {"resource/gra/title/title1.png", 800, 600, DrawTitleArt<1>},
    {"resource/gra/title/title2.png", 800, 600, DrawTitleArt<2>},
    {"resource/gra/title/title3.png", 800, 600, DrawTitleArt<3>},
    {"resource/gra/title/title4.png", 800, 600, DrawTitleArt<4>},
    {"resource/gra/back/gameback1.png", 800, 600, DrawGameBack1},
    {"resource/gra/back/gameback2.png", 800, 600, DrawGameBack2},
    {"resource/gra/back/fever.png", 800, 600, DrawFeverOverlay},
    {"resource/gra/back/black_back.png", 800, 600, DrawBlackBack},
    {"resource/gra/back/pop_back.png", 500, 84, DrawPopBack},
    {"resource/gra/cursor.png", 32, 32, DrawCursor},
    {"resource/gra/effect/num_001.png", 32, 48, DrawDigit<1>},
    {"resource/gra/effect/num_002.png", 32, 48, DrawDigit<2>},
    {"resource/gra/effect/num_003.png", 32, 48, DrawDigit<3>},
    {"resource/gra/effect/num_004.png", 32, 48, DrawDigit<4>},
    {"resource/gra/effect/num_005.png", 32, 48, DrawDigit<5>},
    {"resource/gra/effect/num_006.png", 32, 48, DrawDigit<6>},
    {"resource/gra/effect/num_007.png", 32, 48, DrawDigit<7>},
    {"resource/gra/effect/num_008.png", 32, 48, DrawDigit<8>},
    {"resource/gra/effect/num_009.png", 32, 48, DrawDigit<9>},
    {"resource/gra/effect/num_000.png", 32, 48, DrawDigit<0>},
    {"resource/gra/effect/chain.png", 48, 24, DrawChainLabel},
    {"resource/gra/effect/kake.png", 24, 20, DrawKake},
    {"resource/gra/effect/hit.png", 1200, 120, DrawHitStrip},
    {"resource/gra/effect/br_blue.png", 2304, 768, DrawBreakStrip<K(PieceKind::Blue)>},
    {"resource/gra/effect/br_gray.png", 2304, 768, DrawBreakStrip<K(PieceKind::Gray)>},
    {"resource/gra/effect/br_green.png", 2304, 768, DrawBreakStrip<K(PieceKind::Green)>},
    {"resource/gra/effect/br_lightblue.png", 2304, 768, DrawBreakStrip<K(PieceKind::LightBlue)>},
    {"resource/gra/effect/br_orange.png", 2304, 768, DrawBreakStrip<K(PieceKind::Orange)>},
    {"resource/gra/effect/br_purple.png", 2304, 768, DrawBreakStrip<K(PieceKind::Purple)>},
    {"resource/gra/effect/br_red.png", 2304, 768, DrawBreakStrip<K(PieceKind::Red)>},
    {"resource/gra/effect/br_yellow.png", 2304, 768, DrawBreakStrip<K(PieceKind::Yellow)>},
    {"resource/gra/etc/nowloading.png", 800, 100, DrawNowLoading},
    {"resource/gra/etc/icon.png", 64, 64, DrawIcon},
};

// These stay apart from kImages because their tasks carry a language and run while it is in use.
// An entry in kImages has no language, so it would be drawn once, in the last round, with
// kOwnLanguage in use.
constexpr ImageJob kPages[] = {
    {"resource/gra/back/read1.png", 800, 600, DrawRead1},
    {"resource/gra/back/read2.png", 800, 600, DrawRead2},
    {"resource/gra/back/read3.png", 800, 600, DrawRead3},
    {"resource/gra/back/endlessread.png", 800, 600, DrawEndlessRead},
    {"resource/gra/back/hardread.png", 800, 600, DrawHardRead},
    {"resource/gra/back/dailyread.png", 800, 600, DrawDailyRead},
};

// The window's icon drawn again at each size, so every one is sharp, and the
// replay file's icon at the same sizes.
constexpr ImageJob kPackageImages[] = {
    {"icons/32x32.png", 32, 32, DrawIcon},
    {"icons/48x48.png", 48, 48, DrawIcon},
    {"icons/64x64.png", 64, 64, DrawIcon},
    {"icons/128x128.png", 128, 128, DrawIcon},
    {"icons/256x256.png", 256, 256, DrawIcon},
    {"icons/replay/32x32.png", 32, 32, DrawReplayFileIcon},
    {"icons/replay/48x48.png", 48, 48, DrawReplayFileIcon},
    {"icons/replay/64x64.png", 64, 64, DrawReplayFileIcon},
    {"icons/replay/128x128.png", 128, 128, DrawReplayFileIcon},
    {"icons/replay/256x256.png", 256, 256, DrawReplayFileIcon},
};

}  // namespace

// The span points at a table that lives as long as the program, so callers may keep it. An entry's
// size also ranks its work in main.cpp as width × height / 10000: a break strip counts 176, an 800
// by 600 picture 48 and a 64 by 64 piece 0, so larger pictures start first.
std::span<const ImageJob> ImageJobs() { return kImages; }
// Queued only when a package folder is given, and relative to that folder. One painter serves
// sizes from 32 to 256, so it has to take its scale from the canvas.
std::span<const ImageJob> PackageImageJobs() { return kPackageImages; }
// The paths are those of kOwnLanguage; for any other language they must go through PagePath, or
// its pages would overwrite these.
std::span<const ImageJob> PageJobs() { return kPages; }

// The result is also the path that --only is matched against, so a language's folder name can
// select its pages alone. The language must not be empty, or two slashes would follow each other;
// AddImageTasks calls this only when one is given.
std::string PagePath(std::string_view path, std::string_view language) {
  if (language == kOwnLanguage) return std::string(path);
  // For "resource/gra/back/read1.png" the last slash is at 17, so this is 18, the start of the
  // file name. Without a slash, npos + 1 wraps to 0 and the language folder simply comes first.
  const size_t slash = path.rfind('/') + 1;
  return std::string(path.substr(0, slash)).append(language).append("/").append(path.substr(slash));
}

}  // namespace assetgen
