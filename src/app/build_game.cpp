#include "app/build_game.h"

#include <string_view>

#include "assets/manifest.h"
#include "audio/sound_scenes.h"
#include "game/game_frame.h"
#include "game/hud.h"
#include "records/achievements.h"
#include "records/save_record.h"
#include "screens/achievement_screen.h"
#include "screens/back_to_title.h"
#include "screens/config_screen.h"
#include "screens/overlays.h"
#include "screens/pause.h"
#include "screens/prestart.h"
#include "screens/ranking.h"
#include "screens/replay_viewer.h"
#include "screens/shop.h"
#include "screens/title.h"
#include "settings/config.h"

namespace {

struct SceneEntry {
  std::string_view name;
  bool takesMouse;  // false: zero rectangle, the scene only draws
};

// Stack order and names of the scenes.
constexpr std::array<SceneEntry, kSceneCount> kCatalogue = {{
    {"TITLE", true},
    {"CONFIG", true},
    {"ZELVORA", true},
    {"EFFECT", false},
    {"ZELVORA_INFO", false},
    {"ZELVORA_INFO_CHAIN", false},
    {"ZELVORA_INFO_HEADSHOT", false},
    {"SE_SCENE", false},
    {"BGM_SCENE", false},
    {"RANKING", true},
    {"SHOP", true},
    {"PRESTART", true},
    {"PAUSE", true},
    {"ACHIVEMENT", true},
    {"POP_MSG", true},
    {"CURSOR", false},
}};

struct Builder {
  SceneId scene;
  void (*build)(Scene&);
};

// Builders run in this order; the sound scenes come before every screen that plays sounds.
constexpr Builder kBuilders[] = {
    {SceneId::Title, BuildTitle},
    {SceneId::Config, BuildConfigScreen},
    {SceneId::Zelvora, BuildGameField},
    {SceneId::ZelvoraInfo, BuildHud},
    {SceneId::ZelvoraInfoChain, BuildChainCounter},
    {SceneId::ZelvoraInfoHeadshot, BuildStreakCounter},
    {SceneId::SeScene, BuildSoundEffects},
    {SceneId::BgmScene, BuildMusic},
    {SceneId::Ranking, BuildRanking},
    {SceneId::Effect, BuildEffectLayer},
    {SceneId::Shop, BuildShop},
    {SceneId::Prestart, BuildPrestart},
    {SceneId::Pause, BuildPause},
    {SceneId::Achievements, BuildAchievementScreen},
    {SceneId::PopMsg, BuildPopupMessage},
    {SceneId::Cursor, BuildCursor},
};

// The end of every game: a played one shows its result on the ranking; a
// watched one ends its watch, which returns to the ranking as it was.
void ShowEndOfGame(const GameResult& result) {
  if (result.watched) {
    FinishWatching(result.score, result.bestChain);
  } else {
    ShowGameResult(result);
  }
}

}  // namespace

void BuildGame(GameApp& game) {
  KitDeleteAllSounds();
  KitDeleteAllImages();
  LoadAssetManifest();

  for (Scene& scene : game.scenes) {
    ResetScene(scene);
    scene.width = 800;
    scene.height = 600;
    HideScene(scene);
    for (SceneObject& object : scene.objectPool) {
      object.onHover = HighlightText;
      object.onFrame = NormalText;
    }
  }
  for (int i = 0; i < kSceneCount; ++i) {
    if (!kCatalogue[i].takesMouse) game.scenes[i].width = game.scenes[i].height = 0;
  }

  game.sceneStack.Clear();
  for (int i = 0; i < kSceneCount; ++i) RegisterScene(game.sceneStack, kCatalogue[i].name, game.scenes[i]);

  LoadSaveRecord();
  // A second time now that every sound is loaded, so each gets its volume.
  ApplyConfig();
  BuildAchievementPages();
  SetGameEndHandler(ShowEndOfGame);
  // The ranking's rows start the viewer's watches, and every watch ends on the ranking.
  SetRankingReplays(
      {ReplayOffered, ReplayUnplayable, WatchRankingPlace, DailyReplayOffered, DailyReplayUnplayable, WatchDailyReplay});
  SetWatchEndHandler(ReturnToRanking);

  for (const Builder& builder : kBuilders) builder.build(game[builder.scene]);

  ShowScene(game[SceneId::Title]);
  RefreshTitle(game[SceneId::Title]);
  KitShowCursor(0);
  ShowScene(game[SceneId::Cursor]);
}
