#pragma once
// A corpus of recorded games for measuring what verifying a replay costs: a
// seeded player, busy but not perfect, plays games on the fake kit, and each
// game is kept as the replay the game recorded (format 3, drawn from its
// seed). The same seeds always give the same games.
//
// The player aims near a piece it picked, with a hand that wobbles, clicks
// on most other frames, fires a bomb now and then, and stops shooting after
// `shootingFrames`; then the pointer rests until the game ends (NORMAL's
// clock runs out, ENDLESS's lives go). It never pauses and never clicks a
// label, so where text stands (which differs between the fake kit and the
// real one) plays no part, and the files verify on either kit.

#include <cstdint>
#include <vector>

#include "fake_game.h"

#include "app/program.h"
#include "engine/held_picture.h"
#include "engine/readings.h"
#include "game/game_frame.h"
#include "kit/fake/fake_kit.h"
#include "records/replay_file.h"
#include "screens/replay_viewer.h"
#include "state/game_app.h"

namespace corpus {

inline constexpr int kFrameMs = 17;
// ENDLESS's longest play: shooting stops here whatever happens.
inline constexpr int kTenMinutesOfFrames = 10 * 60 * 1000 / kFrameMs;

// The player's own numbers (splitmix64), so its hand is the same on every machine.
class PlayerHand {
 public:
  explicit PlayerHand(std::uint64_t seed) : state_(seed) {}
  // Uniform enough on 0..n-1 for a wobbling hand.
  int Below(int n) {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<int>(z % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_;
};

// One shown frame without pacing: nothing looks at the picture, so a held
// last picture is let go at once.
inline void PlayFrame() {
  KitClearScreen();
  RunGameFrame(App());
  ReleaseHeldPicture();
  KitFlip();
  fake::Kit& kit = fake::Get();
  kit.nowMs = (kit.nowMs + kFrameMs) & 0x7FFFFFFF;
}

// Plays one game of `mode` from `seed` on the game built on the fake kit
// (BuildGameOnTheFakeKit) and returns its replay; frames past kMaxReplayFrames
// are not played. The game's records go to the working folder.
inline Replay PlayGame(GameMode mode, std::uint64_t seed, int shootingFrames) {
  fake::Kit& kit = fake::Get();
  PlayerHand hand(seed ^ 0xC0FFEEull);
  HideScene(SceneOf(SceneId::Title));
  StartGame({mode, seed, SeedSource::Chosen, {}});
  int target = -1;
  for (int frame = 0; SceneOf(SceneId::Zelvora).active == 1 && RecordedFrames() < kMaxReplayFrames; ++frame) {
    const bool shooting = frame < shootingFrames;
    const auto& pieces = Game().pieces;
    if (target < 0 || pieces[target].active == 0 || hand.Below(40) == 0) {
      target = -1;
      const int from = hand.Below(kPieceCount);
      for (int i = 0; i < kPieceCount && target < 0; ++i) {
        if (pieces[(from + i) % kPieceCount].active == 1) target = (from + i) % kPieceCount;
      }
    }
    if (target >= 0 && shooting) {
      kit.mouseX = static_cast<int>(pieces[target].x) + 32 + hand.Below(61) - 30;
      kit.mouseY = static_cast<int>(pieces[target].y) + 20 + hand.Below(61) - 30;
    }
    int buttons = 0;
    if (shooting && frame % 2 == 0 && hand.Below(10) < 8) buttons |= kMouseLeft;
    if (shooting && hand.Below(600) == 0) buttons |= kMouseRight;
    kit.buttons = buttons;
    PlayFrame();
  }
  kit.buttons = 0;
  Replay replay;
  replay.header.mode = mode;
  replay.header.score = Game().score;
  replay.header.bestChain = Game().bestChain;
  replay.header.frames = RecordedFrames();
  replay.header.seed = seed;
  replay.header.seedSource = SeedSource::Chosen;
  replay.header.date = 1765800000;
  replay.stream = RecordedStream();
  return replay;
}

struct Kind {
  const char* name;
  GameMode mode;
  int shootingFrames;
  std::uint64_t firstSeed;
};
inline constexpr Kind kNormalTwoMinutes = {"NORMAL 2 min", GameMode::Normal, 1 << 30, 0x2000};
inline constexpr Kind kEndlessTenMinutes = {"ENDLESS 10 min", GameMode::Endless, kTenMinutesOfFrames, 0x1000};

// `count` games of a kind, seeds firstSeed, firstSeed + 1, ...
inline std::vector<Replay> MakeCorpus(const Kind& kind, int count) {
  std::vector<Replay> games;
  for (int i = 0; i < count; ++i) {
    ResetReplays();
    BuildGameOnTheFakeKit();
    games.push_back(PlayGame(kind.mode, kind.firstSeed + static_cast<std::uint64_t>(i), kind.shootingFrames));
  }
  return games;
}

}  // namespace corpus
