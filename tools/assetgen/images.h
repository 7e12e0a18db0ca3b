#pragma once

#include <span>
#include <string>
#include <string_view>

#include "canvas.h"

namespace assetgen {

// One picture the game loads: its path under the data folder, its size and
// the function that paints it onto a transparent canvas of that size.
struct ImageJob {
  const char* path;
  int width;
  int height;
  void (*draw)(Canvas&);
};

std::span<const ImageJob> ImageJobs();
// The rule pages, drawn once for every catalogue with that language in use
// (base/language.h's Tr). Their paths are the Japanese pages'; PagePath
// gives another language's.
std::span<const ImageJob> PageJobs();
// Where a page of `language` goes: the Japanese ones where the game has always
// read them, every other language's in a folder named by its code beside them
// ("resource/gra/back/en/read1.png").
std::string PagePath(std::string_view path, std::string_view language);
// The game's icon and the replay file's icon at the sizes the desktop's icon
// theme takes, for installing; paths under the package folder.
std::span<const ImageJob> PackageImageJobs();

// Painters, grouped by the file that holds them.
// pieces_art.cpp
template <int Kind>
void DrawPieceImage(Canvas& c);
void DrawLifeIcon(Canvas& c);
// ui.cpp
void DrawLockOn(Canvas& c);
void DrawHeadshotMarker(Canvas& c);
void DrawCursor(Canvas& c);
void DrawCheck(Canvas& c);
void DrawOkMark(Canvas& c);
void DrawPopBack(Canvas& c);
void DrawNowLoading(Canvas& c);
void DrawIcon(Canvas& c);
void DrawReplayFileIcon(Canvas& c);
void DrawChainLabel(Canvas& c);
void DrawKake(Canvas& c);
template <int Digit>
void DrawDigit(Canvas& c);
void DrawApplyButton(Canvas& c);
void DrawStartButton(Canvas& c);
void DrawTitleButton(Canvas& c);
void DrawRetryButton(Canvas& c);
void DrawSkipButton(Canvas& c);
void DrawNextPageButton(Canvas& c);
void DrawBackButton(Canvas& c);
// backgrounds.cpp
template <int Stage>
void DrawTitleArt(Canvas& c);
void DrawTitleBack(Canvas& c);
void DrawGameBack1(Canvas& c);
void DrawGameBack2(Canvas& c);
void DrawFeverOverlay(Canvas& c);
void DrawBlackBack(Canvas& c);
void DrawConfigBack(Canvas& c);
// pages.cpp
void DrawRead1(Canvas& c);
void DrawRead2(Canvas& c);
void DrawRead3(Canvas& c);
void DrawHardRead(Canvas& c);
void DrawEndlessRead(Canvas& c);
void DrawDailyRead(Canvas& c);
// effects.cpp
void DrawHitStrip(Canvas& c);
template <int Kind>
void DrawBreakStrip(Canvas& c);

}  // namespace assetgen
