// A seeded random player on every screen and in every mode. After every frame
// the engine's invariants must hold; after every finished game the save file
// must be the record in memory, whole. A failure names its seed and frame, so
// the run can be repeated with that seed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "state/game_app.h"
#include "app/program.h"
#include "screens/replay_viewer.h"
#include "assets/asset.h"
#include "engine/held_picture.h"
#include "records/progress.h"
#include "records/daily_results.h"
#include "records/replay_file.h"
#include "records/safe_file.h"
#include "records/save_record.h"
#include "support/screens_helpers.h"
#include "support/world.h"

namespace {

constexpr int kFramesPerSeed = 60000;
// Progress the player starts with: every mode offered, and nine games of each
// mode behind them, so that the next finished game of a mode reaches an
// achievement and brings up the message box.
constexpr std::int32_t kGamesAlreadyFinished = 9;

constexpr int kEffectSlots = 50;

Scene& Screen(SceneId id) { return SceneOf(id); }

bool InPool(const Scene& scene, const SceneObject* object) {
  std::less<const SceneObject*> before;
  const SceneObject* first = scene.objectPool.data();
  return !before(object, first) && before(object, first + kScenePool);
}

// The first field of the object that differs from a default-made one, or null.
const char* ChangedField(const SceneObject& o) {
  const SceneObject d;
  if (o.delayCounter != d.delayCounter) return "delayCounter";
  if (!o.name.Empty()) return "name";
  if (o.slotIndex != d.slotIndex) return "slotIndex";
  if (o.stopped != d.stopped) return "stopped";
  if (o.visible != d.visible) return "visible";
  if (o.loop != d.loop) return "loop";
  if (o.hideAtEnd != d.hideAtEnd) return "hideAtEnd";
  if (o.frameDelay != d.frameDelay) return "frameDelay";
  if (o.textColour != d.textColour) return "textColour";
  if (o.blendMode != d.blendMode || o.blendParam != d.blendParam) return "blend";
  if (o.brightRed != d.brightRed || o.brightGreen != d.brightGreen || o.brightBlue != d.brightBlue) return "bright";
  if (o.asset != d.asset) return "asset";
  if (o.frameCount != d.frameCount || o.frameIndex != d.frameIndex) return "frames";
  if (o.x != d.x || o.y != d.y) return "position";
  if (o.onHover != d.onHover || o.onLeftClick != d.onLeftClick || o.onRightClick != d.onRightClick ||
      o.onFrame != d.onFrame) {
    return "callbacks";
  }
  return nullptr;
}

bool NullAssetUntouched() {
  const Asset& a = NullAsset;
  return a.kind == AssetKind::Empty && a.name.Empty() && a.content.Empty() && a.width == 0 && a.height == 0 &&
         a.handles == Asset::FreeHandles();
}

// The scenes a player looks at; whatever happens, one of them must be showing.
constexpr SceneId kScreens[] = {SceneId::Title,   SceneId::Config,     SceneId::Zelvora,
                                SceneId::Ranking, SceneId::Shop,       SceneId::Prestart,
                                SceneId::Pause,   SceneId::Achievements, SceneId::PopMsg};

class EngineInvariants {
 public:
  // Objects are placed once, while the game is built, and never leave their slots.
  void TakePlacement() {
    for (int s = 0; s < kSceneCount; ++s) placed_[s] = App().scenes[s].slots;
  }

  // Describes the first broken invariant; empty while all hold.
  std::string Check() const {
    std::ostringstream out;
    if (!CheckStack(out) || !CheckScenes(out) || !CheckSentinels(out) || !CheckPieces(out) || !CheckEffects(out)) {
      return out.str();
    }
    bool showing = false;
    for (SceneId id : kScreens) showing = showing || Screen(id).active == 1;
    if (!showing) return "no screen is showing: the player is stuck";
    return {};
  }

 private:
  static bool CheckStack(std::ostringstream& out) {
    const SceneStack& stack = App().sceneStack;
    for (int i = 0; i < kStackEntries; ++i) {
      const Scene* expected = i < kSceneCount ? &App().scenes[i] : &NullScene();
      if (stack.entries[i] != expected) {
        out << "stack entry " << i << " holds a scene it was not given";
        return false;
      }
    }
    const Scene& empty = NullScene();
    if (empty.active != 0 || !empty.name.Empty()) {
      out << "the empty scene became active or named";
      return false;
    }
    for (const SceneObject* object : empty.slots) {
      if (object != &NullObject) {
        out << "the empty scene holds an object";
        return false;
      }
    }
    return true;
  }

  bool CheckScenes(std::ostringstream& out) const {
    for (int s = 0; s < kSceneCount; ++s) {
      const Scene& scene = App().scenes[s];
      for (int i = 0; i < kSceneSlots; ++i) {
        const SceneObject* object = scene.slots[i];
        if (object != placed_[s][i]) {
          out << scene.name.View() << " slot " << i << " no longer holds the object placed there";
          return false;
        }
        // The passes over a scene stop at `placed`: an object past it would never be drawn or called.
        if ((object != &NullObject) != (i < scene.placed)) {
          out << scene.name.View() << " slot " << i << " lies on the wrong side of placed " << scene.placed;
          return false;
        }
        if (object == &NullObject) continue;
        if (!InPool(scene, object)) {
          out << scene.name.View() << " slot " << i << " holds an object of another pool";
          return false;
        }
        if (object->slotIndex != i) {
          out << scene.name.View() << " slot " << i << " holds an object whose slotIndex is " << object->slotIndex;
          return false;
        }
      }
      for (int k = 0; k < kScenePool; ++k) {
        const SceneObject& object = scene.objectPool[k];
        if (object.slotIndex == -1) continue;
        if (object.slotIndex < 0 || object.slotIndex >= kSceneSlots || scene.slots[object.slotIndex] != &object) {
          out << scene.name.View() << " pool object " << k << " claims slot " << object.slotIndex
              << " which does not hold it";
          return false;
        }
      }
    }
    return true;
  }

  static bool CheckSentinels(std::ostringstream& out) {
    if (const char* field = ChangedField(NullObject)) {
      out << "the empty object's " << field << " was changed";
      return false;
    }
    if (!NullAssetUntouched()) {
      out << "the empty asset was changed";
      return false;
    }
    return true;
  }

  // Spawns and moves happen inside the game frame, which puts every active piece
  // on screen; hits and bombs afterwards only take pieces away.
  static bool CheckPieces(std::ostringstream& out) {
    const Scene& field = Screen(SceneId::Zelvora);
    if (field.active == 0) return true;
    for (int k = 0; k < kPieceCount; ++k) {
      const Piece& piece = Game().pieces[k];
      const SceneObject& object = field.objectPool[k];
      if (piece.active == 1 && (object.visible != 1 || object.x != piece.x || object.y != piece.y)) {
        out << "active piece " << k << " is not shown where it is";
        return false;
      }
    }
    return true;
  }

  // A visible effect must still be playing its strip, or it would never hide
  // and its slot would be lost for good.
  static bool CheckEffects(std::ostringstream& out) {
    const Scene& layer = Screen(SceneId::Effect);
    for (int k = kEffectSlots; k < kScenePool; ++k) {
      if (layer.objectPool[k].visible != 0) {
        out << "effect pool object " << k << " beyond the fifty slots is visible";
        return false;
      }
    }
    if (layer.active == 0) return true;
    for (int k = 0; k < kEffectSlots; ++k) {
      const SceneObject& effect = layer.objectPool[k];
      if (effect.visible == 1 && (effect.stopped != 0 || effect.frameIndex >= effect.frameCount)) {
        out << "effect " << k << " is visible but not playing";
        return false;
      }
    }
    return true;
  }

  std::array<std::array<SceneObject*, kSceneSlots>, kSceneCount> placed_{};
};

// The random player. Most of the time it points at something the topmost
// screen shows, so that it really finds its way through the menus; otherwise
// anywhere, the bars outside the picture included.
class Monkey {
 public:
  explicit Monkey(std::uint32_t seed) : random_(seed) {}

  // Sets pointer, buttons, keys and finished sounds for the coming frame.
  void Act() {
    fake::Kit& kit = fake::Get();
    Release(leftHeld_, kMouseLeft);
    Release(rightHeld_, kMouseRight);
    HoldSpaceNowAndThen(kit);
    // Sounds end by themselves, at moments the game does not choose.
    if (!kit.sounds.empty() && Chance(40)) kit.sounds[Roll(static_cast<int>(kit.sounds.size()))].playing = false;
    if (idle_ > 0) {
      --idle_;
      return;
    }
    // Now and then the player looks away for a few seconds. Pieces fall then,
    // and an ENDLESS game, which ends only when the lives run out, can end.
    if (InGame() && Chance(700)) {
      idle_ = 60 + Roll(400);
      return;
    }
    Aim();
    if (Roll(10) < 8) Press();
    idle_ = InGame() ? Roll(4) : 1 + Roll(8);
  }

 private:
  int Roll(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int oneIn) { return Roll(oneIn) == 0; }
  static bool InGame() { return Screen(SceneId::Zelvora).active == 1 && Screen(SceneId::Pause).active == 0; }

  static void Release(int& held, int button) {
    if (held > 0 && --held == 0) fake::Get().buttons &= ~button;
  }

  void Press() {
    int roll = Roll(20);
    int buttons = roll < 15 ? kMouseLeft : roll < 19 ? kMouseRight : kMouseLeft | kMouseRight;
    int frames = Chance(5) ? 2 + Roll(40) : 1;
    if ((buttons & kMouseLeft) && leftHeld_ == 0) {
      leftHeld_ = frames;
      fake::Get().buttons |= kMouseLeft;
    }
    if ((buttons & kMouseRight) && rightHeld_ == 0) {
      rightHeld_ = frames;
      fake::Get().buttons |= kMouseRight;
    }
  }

  // Rare in a game, where every press of Space pauses it and too many pauses
  // would end most games through the pause menu. A watched replay is paused
  // often and now and then sped up, so watching does not take up the run.
  void HoldSpaceNowAndThen(fake::Kit& kit) {
    if (WatchingReplay() && Chance(300)) {
      if (kit.keysDown.count(kKeyF) != 0) {
        kit.keysDown.erase(kKeyF);
      } else {
        kit.keysDown.insert(kKeyF);
      }
    }
    if (spaceHeld_ > 0) {
      if (--spaceHeld_ == 0) kit.keysDown.erase(kKeySpace);
      return;
    }
    if (Chance(InGame() && !WatchingReplay() ? 4000 : 400)) {
      spaceHeld_ = 1 + Roll(6);
      kit.keysDown.insert(kKeySpace);
    }
  }

  static Scene* TopmostScreen() {
    for (int i = kSceneCount - 1; i >= 0; --i) {
      Scene& scene = App().scenes[i];
      if (scene.active == 1 && scene.width > 0) return &scene;
    }
    return nullptr;
  }

  void Aim() {
    Scene* top = TopmostScreen();
    if (top != nullptr && Roll(4) != 0) {
      if (top == &Screen(SceneId::Zelvora) && Roll(3) != 0 && AimAtPiece()) return;
      // Resuming is the likeliest choice, so that most games reach their end;
      // a watched replay is mostly left, and the ranking's rows mostly not
      // clicked, so that watching does not take up the run.
      if (top == &Screen(SceneId::Pause) && Roll(10) < 7) {
        AimAt(*top, FindObject(*top, WatchingReplay() ? "title" : "backgame"));
        return;
      }
      if (top == &Screen(SceneId::Ranking) && Roll(10) < 7) {
        AimAt(*top, FindObject(*top, "backtotitle"));
        return;
      }
      shown_.clear();
      for (SceneObject* object : top->slots) {
        if (object->slotIndex != -1 && object->visible == 1) shown_.push_back(object);
      }
      if (!shown_.empty()) {
        AimAt(*top, *shown_[Roll(static_cast<int>(shown_.size()))]);
        return;
      }
    }
    testing_world::MoveMouse(Roll(880) - 40, Roll(680) - 40);
  }

  void AimAt(const Scene& scene, const SceneObject& object) {
    int x = scene.x + static_cast<int>(object.x) + Roll(std::max(0, object.asset->width) + 1);
    int y = scene.y + static_cast<int>(object.y) + Roll(std::max(0, object.asset->height) + 1);
    testing_world::MoveMouse(x, y);
  }

  bool AimAtPiece() {
    int active[kPieceCount];
    int count = 0;
    for (int k = 0; k < kPieceCount; ++k) {
      if (Game().pieces[k].active == 1) active[count++] = k;
    }
    if (count == 0) return false;
    const Piece& piece = Game().pieces[active[Roll(count)]];
    testing_world::MoveMouse(static_cast<int>(piece.x) + Roll(64), static_cast<int>(piece.y) + Roll(64));
    return true;
  }

  std::mt19937 random_;
  int leftHeld_ = 0, rightHeld_ = 0, spaceHeld_ = 0, idle_ = 0;
  std::vector<SceneObject*> shown_;
};

void WriteStartingProgress() {
  SaveRecord record;
  record.hardUnlocked = 1;
  record.endlessUnlocked = 1;
  ASSERT_TRUE(WriteFileSafely(kSavePath, SaveRecordToBytes(record)));
  ProgressStats stats;
  stats.gamesFinished.fill(kGamesAlreadyFinished);
  ASSERT_TRUE(WriteStats(stats));
}

std::vector<std::uint8_t> ReadWholeFile(std::string_view path) {
  std::ifstream in(std::string(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Empty when the save file on disk reads back as the record in memory.
std::string CheckSaveFile() {
  std::vector<std::uint8_t> bytes = ReadWholeFile(kSavePath);
  if (bytes.size() != static_cast<std::size_t>(kSaveRecordBytes)) {
    return "the save file holds " + std::to_string(bytes.size()) + " bytes";
  }
  SaveRecordBytes image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  if (SaveRecordToBytes(SaveRecordFromBytes(image)) != SaveRecordToBytes(TheSaveRecord())) {
    return "the save file differs from the record in memory";
  }
  return {};
}

struct Figures {
  long frames = 0;
  std::array<int, 3> started = {};
  std::array<int, 3> finished = {};
  std::array<int, 3> watched = {};  // replays watched from a ranking row, to their end or not
  int dailyStarted = 0, dailyFinished = 0;  // days' challenges: their own results, no mode's figures
  int quitRequests = 0;
  std::array<bool, kSceneCount> visited = {};

  void NoteScreens() {
    for (int s = 0; s < kSceneCount; ++s) visited[s] = visited[s] || App().scenes[s].active == 1;
  }
  void Print(std::uint32_t seed) const {
    std::cout << "monkey seed " << seed << ": " << frames << " frames; games started NORMAL/HARD/ENDLESS " << started[0]
              << "/" << started[1] << "/" << started[2] << ", finished " << finished[0] << "/" << finished[1] << "/"
              << finished[2] << ", replays watched " << watched[0] << "/" << watched[1] << "/" << watched[2]
              << "; days' challenges started " << dailyStarted << ", finished " << dailyFinished << "; GAMEEND clicked "
              << quitRequests << " times; screens seen:";
    for (int s = 0; s < kSceneCount; ++s) {
      if (visited[s]) std::cout << " " << App().scenes[s].name.View();
    }
    std::cout << "\n";
  }
};

// Every scene the player can bring up; the shop is never offered and the two
// sound scenes are never shown.
constexpr SceneId kReachable[] = {SceneId::Title,
                                  SceneId::Config,
                                  SceneId::Zelvora,
                                  SceneId::Effect,
                                  SceneId::ZelvoraInfo,
                                  SceneId::ZelvoraInfoChain,
                                  SceneId::ZelvoraInfoHeadshot,
                                  SceneId::Ranking,
                                  SceneId::Prestart,
                                  SceneId::Pause,
                                  SceneId::Achievements,
                                  SceneId::Cursor,
                                  SceneId::PopMsg};

class MonkeyTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(MonkeyTest, RandomPlayKeepsTheEngineWholeAndEveryFinishedGameSaved) {
  const std::uint32_t seed = GetParam();
  SCOPED_TRACE("monkey seed " + std::to_string(seed));
  screens_testing::ScratchFolder folder;
  testing_world::ResetWorld();
  testing_world::AddManifestFiles();
  ASSERT_NO_FATAL_FAILURE(WriteStartingProgress());
  fake::Kit& kit = fake::Get();
  kit.recording = false;
  kit.randomState = seed;
  ASSERT_EQ(StartUp(App()), 0);

  EngineInvariants invariants;
  invariants.TakePlacement();
  Monkey monkey(seed);
  Figures figures;
  Scene& field = Screen(SceneId::Zelvora);
  Scene& ranking = Screen(SceneId::Ranking);
  bool watching = false;
  // A game that ended in the last frames still holds its picture: its end is
  // played out and checked like every other before its replay is watched.
  for (int frame = 0; frame < kFramesPerSeed || PictureHeld(); ++frame) {
    monkey.Act();
    const bool playing = field.active == 1;
    const bool ranked = ranking.active == 1;
    testing_world::StepFrame();
    ++figures.frames;
    if (App().quitRequested != 0) {
      ++figures.quitRequests;
      App().quitRequested = 0;
    }
    figures.NoteScreens();
    const int mode = static_cast<int>(Game().mode);
    const bool daily = IsDaily(Game().seedSource);
    if (!playing && field.active == 1) {
      watching = WatchingReplay();
      if (!watching) ++(daily ? figures.dailyStarted : figures.started[mode]);
    }
    if (std::string broken = invariants.Check(); !broken.empty()) {
      FAIL() << "seed " << seed << ", frame " << frame << ": " << broken;
    }
    if (ranked || ranking.active == 0) continue;
    if (watching) {
      // A watched game counts nothing and writes nothing, and never goes
      // another way than the game recorded.
      ++figures.watched[mode];
      watching = false;
      ASSERT_FALSE(LastWatchOutcome().diverged) << "seed " << seed << ", frame " << frame << ": a replay diverged";
      ASSERT_EQ(LoadStats().gamesFinished[mode], kGamesAlreadyFinished + figures.finished[mode])
          << "seed " << seed << ", frame " << frame << ": a watched game was counted";
      if (std::string wrong = CheckSaveFile(); !wrong.empty()) {
        FAIL() << "seed " << seed << ", frame " << frame << ", after a watched game: " << wrong;
      }
      continue;
    }
    if (std::string wrong = CheckSaveFile(); !wrong.empty()) {
      FAIL() << "seed " << seed << ", frame " << frame << ", after a finished game: " << wrong;
    }
    if (daily) {
      // Its day's best is at least its score, and no mode counted it.
      ++figures.dailyFinished;
      const DailyResults results = LoadDailyResults();
      const DailyBest* best = BestOfDay(results, static_cast<std::int32_t>(DayNumber(Game().day.View())));
      ASSERT_NE(best, nullptr) << "seed " << seed << ", frame " << frame << ": a day's challenge was not kept";
      ASSERT_GE(best->score, Game().score);
      ASSERT_EQ(LoadStats().gamesFinished[mode], kGamesAlreadyFinished + figures.finished[mode]);
      continue;
    }
    ++figures.finished[mode];
    const std::int32_t counted = LoadStats().gamesFinished[mode];
    ASSERT_EQ(counted, kGamesAlreadyFinished + figures.finished[mode])
        << "seed " << seed << ", frame " << frame << ": games counted on disk";
  }
  figures.Print(seed);

  for (SceneId id : kReachable) {
    EXPECT_TRUE(figures.visited[static_cast<int>(id)]) << Screen(id).name.View() << " was never shown";
  }
  for (int mode = 0; mode < 3; ++mode) EXPECT_GE(figures.started[mode], 1) << "no game of mode " << mode;
  EXPECT_GE(figures.finished[0] + figures.finished[1] + figures.finished[2], 1);

  // The last finished game of each mode, and the day's best, played with the
  // monkey's pauses, double presses and held buttons, replay to the same end.
  if (figures.dailyFinished > 0) {
    Replay replay;
    ASSERT_TRUE(ReadReplayFile(kDailyReplayPath, replay));
    const ReplayHeader header = replay.header;
    WatchOutcome outcome = PlayReplayToEnd(App(), std::move(replay));
    EXPECT_TRUE(outcome.finished && !outcome.diverged) << "the day's replay";
    EXPECT_EQ(Game().score, header.score);
  }
  for (GameMode mode : {GameMode::Normal, GameMode::Hard, GameMode::Endless}) {
    if (figures.finished[static_cast<int>(mode)] == 0) continue;
    Replay replay;
    ASSERT_TRUE(ReadReplayFile(ReplayPath(mode, 0), replay)) << "mode " << static_cast<int>(mode);
    const ReplayHeader header = replay.header;
    WatchOutcome outcome = PlayReplayToEnd(App(), std::move(replay));
    EXPECT_TRUE(outcome.finished && !outcome.diverged) << "mode " << static_cast<int>(mode);
    EXPECT_EQ(outcome.frames, header.frames);
    EXPECT_EQ(Game().score, header.score);
    EXPECT_EQ(Game().bestChain, header.bestChain);
  }
}

// Five seeds of 60 000 frames: 300 000 frames in all, each seed its own process.
// Each seed's monkey starts a game of every mode (the title's entry of the
// day's challenge took some of its clicks, so other seeds were chosen).
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::Values(2u, 3u, 5u, 6u, 10u));

}  // namespace
