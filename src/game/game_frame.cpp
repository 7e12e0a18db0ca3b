#include "game/game_frame.h"

#include <algorithm>

#include "app/app_state.h"
#include "audio/sound_scenes.h"
#include "game/aiming.h"
#include "game/field.h"
#include "game/hud.h"
#include "game/replays.h"
#include "engine/readings.h"
#include "kit/kit.h"
#include "records/progress.h"
#include "records/save_record.h"
#include "screens/ranking.h"

namespace {

constexpr int kAlarmSecond = 25;
constexpr std::int32_t kEndlessChainGoal = 10000;
constexpr int kStillPictureMs = 2000;

// Launcher 2 always throws; the others join as the level rises.
struct LauncherStart {
  int launcher;
  std::int32_t fromLevel;
};
constexpr LauncherStart kLauncherOrder[] = {{2, 0}, {3, 1}, {0, 2}, {1, 3}};

// The scenes EndGame hides, in this order; EFFECT stays so running strips finish.
constexpr SceneId kGameScenes[] = {SceneId::Zelvora, SceneId::ZelvoraInfo, SceneId::ZelvoraInfoChain,
                                   SceneId::ZelvoraInfoHeadshot};

// Puts the last picture of the field on screen at once: the frame's own drawing pass
// has already run, and EndGame holds the screen still.
void ShowFieldNow() {
  KitClearScreen();
  DrawScenes(App().sceneStack);
  KitFlip();
}

}  // namespace

void GameFrame(Scene& scene) {
  Zelvora& game = Game();
  Scene& pause = SceneOf(SceneId::Pause);
  if (pause.active == 1) return;
  // Losing the window (focus gone, minimised) pauses the game as Space does.
  if (ReadKeyDown(kKeySpace) == 1 || ReadFocusLost() == 1) {
    PlaySoundEffect("pause");
    ShowScene(pause);
    return;
  }

  game.TickClock();

  if (game.timeLeft == kAlarmSecond && game.alarmPlayed == 0) {
    PlaySoundEffect("alarm");
    game.alarmPlayed = 1;
  }

  if (game.mode == GameMode::Endless && game.timeUp == 0 && (game.lives == 0 || game.chain >= kEndlessChainGoal)) {
    ShowFieldNow();
    PlaySoundEffect("timeup");
    game.timeUp = 1;
  }

  if (game.timeLeft < 0) {
    if (game.timeUp == 0) {
      PlaySoundEffect("timeup");
      game.timeUp = 1;
    }
    EndGame();
    return;
  }

  for (const LauncherStart& entry : kLauncherOrder) {
    if (game.level >= entry.fromLevel) BindPieceObject(TrySpawn(entry.launcher));
  }
  WriteTimeLabels();

  if (game.timeUp == 1) {
    EndGame();
    return;
  }

  game.MovePieces();
  game.CheckPieceBounds();
  WriteScoreLabels();

  SceneObject& feverBack = scene.objectPool[kFeverBackPool];
  if (game.fever > 0) {
    feverBack.visible = 1;
  } else {
    HideObject(feverBack);
    EndFeverMusic();
  }

  ShowLives();
  ShowPopups();
  game.UpdateLockOn();
  ShowAimMarkers();
  SyncPieceObjects();
}

void ShowFieldState() {
  SceneObject& feverBack = SceneOf(SceneId::Zelvora).objectPool[kFeverBackPool];
  if (Game().fever > 0) {
    feverBack.visible = 1;
  } else {
    HideObject(feverBack);
  }
  ShowLives();
  ShowPopups();
  ShowAimMarkers();
  SyncPieceObjects();
}

void EndGame() {
  Zelvora& game = Game();
  game.bestChain = std::max(game.bestChain, game.chain);
  game.bestStreak = std::max(game.bestStreak, game.headshotStreak);
  // A watched game changes nothing: no ranking entry, label, file or announcement.
  bool watched = WatchingReplay();
  FinishWatching();
  int place = 0;
  ProgressStats stats;
  NewThings news;
  if (!watched) {
    int mode = static_cast<int>(game.mode);
    if (mode >= 0 && mode <= 2) place = RankingPlace(TheSaveRecord().ranking[mode], game.score);
    // The new state must be in place before the title labels, the files and the ranking read it.
    news = RecordFinishedGame(game, stats);
  }
  KitWait(kStillPictureMs);
  StopMusic("pops1");
  StopMusic("fever");
  for (SceneId id : kGameScenes) HideScene(SceneOf(id));
  Scene& ranking = SceneOf(SceneId::Ranking);
  ShowScene(ranking);
  if (!watched) {
    const SaveRecord& record = TheSaveRecord();
    SetLabelText("highscore", Concat("HighScore:", record.highScore).View());
    SetLabelText("highchain", Concat("HighCHAIN:", record.highChain).View());
    WriteProgress(stats);
    StoreFinishedGame(game, place);
  }
  FillRanking(ranking, game.mode);
  AnnounceNewThings(news);
}
