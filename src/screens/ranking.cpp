#include "screens/ranking.h"

#include <array>

#include "app/app_state.h"
#include "assets/asset.h"
#include "game/replays.h"
#include "records/save_record.h"
#include "screens/placement.h"
#include "screens/title.h"

namespace {

constexpr int kPlaces = 10;

// By GameMode.
constexpr std::array<std::string_view, 3> kModeTitles = {
    "ZELVORA(NORMAL-MODE)",
    "ZELVORA(HARD-MODE)",
    "ZELVORA(ENDLESS-MODE)",
};

constexpr std::array<Placement, 3> kHeader = {{
    {"back", Shows::Image, "gameback1", 0, 0},
    {"rank_title", Shows::Label, "rank_title", 100, 20},
    {"this_score", Shows::Label, "this_score", 100, 50},
}};
constexpr Placement kBackButton = {"backtotitle", Shows::Image, "backtotitle", 600, 550, ReturnToTitle};

GameMode shownMode = GameMode::Normal;

// Row i is place i + 1.
void WatchRow(Scene& scene, SceneObject& object) {
  auto row = static_cast<int>(&object - scene.objectPool.data());
  if (row < 0 || row >= kPlaces) return;
  WatchRankingPlace(shownMode, row + 1);
}

}  // namespace

// Row i is pool object i on local label i; the header and button follow in the pool.
void BuildRanking(Scene& scene) {
  int pool = PlaceAll(scene, kPlaces, kHeader);
  for (int i = 0; i < kPlaces; ++i) {
    Place(scene, i, {NumberToName(i).View(), Shows::OwnText, "", 100, 100.0f + 20.0f * i});
  }
  Place(scene, pool, kBackButton);
}

void FillRanking(Scene& scene, GameMode mode) {
  const Zelvora& game = Game();
  const RankingBlock& places = TheSaveRecord().ranking[static_cast<int>(mode)];
  SetLabelText("rank_title", kModeTitles[static_cast<int>(mode)]);
  SetLabelText("this_score", Concat("SCORE:", game.score, "(CHAIN:", game.bestChain, ")").View());
  shownMode = mode;
  for (int i = 0; i < kPlaces; ++i) {
    bool unplayable = ReplayUnplayable(mode, i + 1);
    MakeTextAsset(scene.localAssets[i], Concat(i + 1, "位:", places.scores[i], "(CHAIN:", places.chains[i], ")",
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
