#include "screens/ranking.h"

#include <array>
#include <optional>

#include "assets/asset.h"
#include "base/language.h"
#include "kit/kit.h"
#include "records/save_record.h"
#include "screens/back_to_title.h"
#include "screens/overlays.h"
#include "screens/placement.h"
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

// A row answers only a press a person makes on purpose: every mouse button
// was up, without a break, for the kQuietBeforeRowMs before it, all of it
// while the ranking showed. Any frame that reads a button held starts that
// time again, and the kit reads a tap between two frames as held in the next
// one (kit.h), so a mash through a game's end and into the ranking, at any
// pace quicker than that, never lands in a replay however long it goes on;
// a click after a pause does.
constexpr std::int32_t kQuietBeforeRowMs = 500;
struct RowGuard {
  bool firstFrame = true;         // the ranking was shown and has not been dispatched yet
  std::int32_t quietSinceMs = 0;  // the ranking's first frame, or the last one that read a button held
  bool armed = false;             // a press this frame may start a replay
};
RowGuard rowGuard;

// RANKING's frame callback, before the frame's clicks are dispatched.
void GuardRows(Scene&) {
  const std::int32_t now = KitNowMs();
  if (rowGuard.firstFrame) rowGuard = {false, now, false};
  rowGuard.armed = KitElapsedMs(rowGuard.quietSinceMs, now) >= kQuietBeforeRowMs;
  if (KitMouseButtons() != 0) rowGuard.quietSinceMs = now;
}

bool Offered(GameMode mode, int place) { return replays.offered != nullptr && replays.offered(mode, place); }
bool Unplayable(GameMode mode, int place) { return replays.unplayable != nullptr && replays.unplayable(mode, place); }

// Row i is place i + 1.
void WatchRow(Scene& scene, SceneObject& object) {
  auto row = static_cast<int>(&object - scene.objectPool.data());
  if (row < 0 || row >= kRankingPlaces || !rowGuard.armed || replays.watch == nullptr) return;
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
  // Translators: the title of the message that names what a game reached for the first time.
  ShowPopupMessage(Tr("NEW!"), Tr(news.texts[0]), third.View());
}

void ShowGameResult(const GameResult& result) {
  ShowBestOnTitle();
  ShowRanking(result.mode, {result.score, result.bestChain});
  AnnounceNewThings(result.news);
}
