#include "screens/ranking.h"

#include <array>
#include <optional>

#include "assets/asset.h"
#include "base/language.h"
#include "kit/kit.h"
#include "records/save_record.h"
#include "screens/overlays.h"
#include "screens/placement.h"
#include "screens/title.h"
#include "state/game_app.h"

namespace {

constexpr std::array<Placement, 3> kHeader = {{
    {"back", Shows::Image, "gameback1", 0, 0},
    {"rank_title", Shows::Label, "rank_title", 100, 20},
    {"this_score", Shows::Label, "this_score", 100, 50},
}};
constexpr Placement kBackButton = {"backtotitle", Shows::Image, "backtotitle", 600, 550, ReturnToTitle};

RankingReplays replays;

// The ranking on screen, and what each mode's ranking showed last in this
// run: a return from a watch shows that again.
GameMode shownMode = GameMode::Normal;
std::array<std::optional<RankedGame>, kModeCount> lastShown;

constexpr std::array<std::string_view, kRankingPlaces> kPlaceNames = {
    Msg("1st"), Msg("2nd"), Msg("3rd"), Msg("4th"), Msg("5th"),
    Msg("6th"), Msg("7th"), Msg("8th"), Msg("9th"), Msg("10th")};

// A row starts its replay only with a press begun once the ranking has been
// up for a moment and every button was up once: a player still clicking
// through a game's last second must not land in that game's replay.
constexpr int kRowsArmAfterMs = 500;
struct RowGuard {
  bool firstFrame = true;  // the ranking was shown and has not been dispatched yet
  std::int32_t shownMs = 0;
  bool released = false;
};
RowGuard rowGuard;

void GuardRows(Scene&) {
  if (rowGuard.firstFrame) {
    rowGuard = {false, KitNowMs(), false};
  }
  if (KitMouseButtons() == 0) rowGuard.released = true;
}

bool RowsArmed() {
  return !rowGuard.firstFrame && rowGuard.released && KitElapsedMs(rowGuard.shownMs, KitNowMs()) >= kRowsArmAfterMs;
}

bool Offered(GameMode mode, int place) { return replays.offered != nullptr && replays.offered(mode, place); }
bool Unplayable(GameMode mode, int place) { return replays.unplayable != nullptr && replays.unplayable(mode, place); }

// Row i is place i + 1.
void WatchRow(Scene& scene, SceneObject& object) {
  auto row = static_cast<int>(&object - scene.objectPool.data());
  if (row < 0 || row >= kRankingPlaces || !RowsArmed() || replays.watch == nullptr) return;
  // A file that changed since the ranking was filled may fail now: its row then says so.
  if (!replays.watch(shownMode, row + 1) && Unplayable(shownMode, row + 1)) {
    FillRanking(scene, shownMode, lastShown[ModeIndex(shownMode)].value_or(RankedGame{}));
  }
}

}  // namespace

// Row i is pool object i on local label i; the header and button follow in the pool.
void BuildRanking(Scene& scene) {
  int pool = PlaceAll(scene, kRankingPlaces, kHeader);
  for (int i = 0; i < kRankingPlaces; ++i) {
    Place(scene, i, {NumberToName(i).View(), Shows::OwnText, "", 100, 100.0f + 20.0f * i});
  }
  Place(scene, pool, kBackButton);
  scene.onFrame = GuardRows;
  lastShown = {};
}

void SetRankingReplays(RankingReplays handed) { replays = handed; }

void ShowRanking(GameMode mode, RankedGame game) {
  Scene& ranking = SceneOf(SceneId::Ranking);
  ShowScene(ranking);
  FillRanking(ranking, mode, game);
  rowGuard = {};
}

void ReturnToRanking(GameMode mode, std::int32_t score, std::int32_t bestChain) {
  ShowRanking(mode, lastShown[ModeIndex(mode)].value_or(RankedGame{score, bestChain}));
}

void FillRanking(Scene& scene, GameMode mode, RankedGame game) {
  const RankingBlock& places = TheSaveRecord().ranking[ModeIndex(mode)];
  SetLabelText("rank_title", NamesOf(mode).rankingTitle);
  SetLabelText("this_score", Concat("SCORE:", game.score, "(CHAIN:", game.bestChain, ")").View());
  shownMode = mode;
  lastShown[ModeIndex(mode)] = game;
  for (int i = 0; i < kRankingPlaces; ++i) {
    bool unplayable = Unplayable(mode, i + 1);
    MakeTextAsset(scene.localAssets[i], Concat(Tr(kPlaceNames[i]), ":", places.scores[i], "(CHAIN:", places.chains[i], ")",
                                               unplayable ? " REPLAY ERROR" : "")
                                            .View());
    SceneObject& row = scene.objectPool[i];
    row.onFrame = places.scores[i] == game.score ? MarkText : NormalText;
    // Only a row with a replay to watch answers the pointer.
    bool offered = Offered(mode, i + 1);
    row.onHover = offered ? HighlightText : NoObjectAction;
    row.onLeftClick = offered ? WatchRow : NoObjectAction;
  }
}

void AnnounceNewThings(const NewThings& news) {
  if (news.count == 0) return;
  Text third;
  if (news.count == 2) third = Tr(news.texts[1]);
  if (news.count > 2) third = TrNumber("and %d more", news.count - 1);
  ShowPopupMessage("NEW!", Tr(news.texts[0]), third.View());
}

void ShowGameResult(const GameResult& result) {
  ShowBestOnTitle();
  ShowRanking(result.mode, {result.score, result.bestChain});
  AnnounceNewThings(result.news);
}
