#include "screens/ranking.h"

#include <array>

#include "assets/asset.h"
#include "base/language.h"
#include "kit/kit.h"
#include "records/save_record.h"
#include "screens/overlays.h"
#include "screens/placement.h"
#include "screens/replay_viewer.h"
#include "screens/title.h"
#include "state/game_app.h"

namespace {

constexpr std::array<Placement, 3> kHeader = {{
    {"back", Shows::Image, "gameback1", 0, 0},
    {"rank_title", Shows::Label, "rank_title", 100, 20},
    {"this_score", Shows::Label, "this_score", 100, 50},
}};
constexpr Placement kBackButton = {"backtotitle", Shows::Image, "backtotitle", 600, 550, ReturnToTitle};

GameMode shownMode = GameMode::Normal;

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

// Row i is place i + 1.
void WatchRow(Scene& scene, SceneObject& object) {
  auto row = static_cast<int>(&object - scene.objectPool.data());
  if (row < 0 || row >= kRankingPlaces || !RowsArmed()) return;
  // A file that changed since the ranking was filled may fail now: its row then says so.
  if (!WatchRankingPlace(shownMode, row + 1) && ReplayUnplayable(shownMode, row + 1)) FillRanking(scene, shownMode);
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
}

void ShowRanking(GameMode mode) {
  Scene& ranking = SceneOf(SceneId::Ranking);
  ShowScene(ranking);
  FillRanking(ranking, mode);
  rowGuard = {};
}

void FillRanking(Scene& scene, GameMode mode) {
  const Zelvora& game = Game();
  const RankingBlock& places = TheSaveRecord().ranking[ModeIndex(mode)];
  SetLabelText("rank_title", NamesOf(mode).rankingTitle);
  SetLabelText("this_score", Concat("SCORE:", game.score, "(CHAIN:", game.bestChain, ")").View());
  shownMode = mode;
  for (int i = 0; i < kRankingPlaces; ++i) {
    bool unplayable = ReplayUnplayable(mode, i + 1);
    MakeTextAsset(scene.localAssets[i], Concat(Tr(kPlaceNames[i]), ":", places.scores[i], "(CHAIN:", places.chains[i], ")",
                                               unplayable ? " REPLAY ERROR" : "")
                                            .View());
    SceneObject& row = scene.objectPool[i];
    row.onFrame = places.scores[i] == game.score ? MarkText : NormalText;
    // Only a row with a replay to watch answers the pointer.
    bool offered = ReplayOffered(mode, i + 1);
    row.onHover = offered ? HighlightText : NoObjectAction;
    row.onLeftClick = offered ? WatchRow : NoObjectAction;
  }
}

void AnnounceNewThings(const NewThings& news) {
  if (news.count == 0) return;
  Text third;
  if (news.count == 2) third = Tr(news.texts[1]);
  if (news.count > 2) third = TrNumber("and %d more", news.count - 1);
  // Translators: the title of the message that names what a game reached for the first time.
  ShowPopupMessage(Tr("NEW!"), Tr(news.texts[0]), third.View());
}

void ShowGameResult(const GameResult& result) {
  if (result.watched) {
    FinishWatching();
  } else {
    ShowBestOnTitle();
  }
  ShowRanking(result.mode);
  AnnounceNewThings(result.news);
}
