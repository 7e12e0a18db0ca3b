#pragma once
// The game-rules object: everything a game in progress knows. It is plain
// state; the rules that move it live in game/.

#include <array>
#include <cstdint>

#include <string_view>

#include "base/game_seed.h"
#include "base/modes.h"
#include "base/text.h"

enum class PieceKind : std::int32_t {
  Blue = 0,
  Red = 1,
  Yellow = 2,
  Gray = 3,
  Green = 4,
  LightBlue = 5,
  Purple = 6,
  Orange = 7,
  Star = 8,
  Bomb = 9,
  Skull = 10,
  Lock = 11,
  Time = 12,
};

inline constexpr int kPieceCount = 50;

// Blue .. Orange: the eight colours behave alike and differ only in their pictures.
constexpr bool IsColour(PieceKind kind) { return kind >= PieceKind::Blue && kind <= PieceKind::Orange; }

struct Piece {
  PieceKind kind = PieceKind::Blue;
  std::int32_t hitPoints = 0;
  float x = 0.0f, y = 0.0f;    // top-left corner of the 64 x 64 picture
  float vx = 0.0f, vy = 0.0f;  // pixels per frame; vy < 0 is upward
  std::uint8_t active = 0;
  std::int32_t popupTicks = 0;
  Text popupText;
  std::int32_t popupX = 0, popupY = 0;
  std::uint8_t popupVisible = 0;

  friend bool operator==(const Piece&, const Piece&) = default;
};

inline constexpr int kLauncherCount = 4;

struct Zelvora {
  std::int32_t lastTickMs = 0;
  // What the rules draw is keyed by the seed, the game second (the clock's
  // ticks since the game began, in ENDLESS too, where timeLeft stands still),
  // the launcher and the draw's number (base/game_random.h).
  std::uint64_t seed = 0;
  SeedSource seedSource = SeedSource::Drawn;
  Text day;  // a day's challenge: its day, "YYYY-MM-DD"; else empty
  std::int32_t second = 0;
  // Per launcher: the frames of this second that drew whether to throw.
  std::array<std::int32_t, kLauncherCount> intervalDraws = {};
  std::array<std::uint8_t, kLauncherCount> spawnedThisSecond = {};
  std::int32_t knockSpeed = 12;
  std::int32_t timeLeft = 120;
  std::int32_t score = 0;
  std::int32_t bombs = 3;
  std::int32_t fever = 0;
  std::int32_t lockSeconds = 0;
  std::int32_t chain = 0;
  std::int32_t bestChain = 0;
  std::int32_t bestStreak = 0;
  std::int32_t bestHitScore = 0;
  std::int32_t lives = 0;
  std::int32_t level = 0;
  std::uint8_t feverMusicOn = 0;
  GameMode mode = GameMode::Normal;
  std::int32_t headshotStreak = 0;
  std::uint8_t headshotAim = 0;
  std::int32_t lockedPiece = -1;
  std::uint8_t timeUp = 0;
  std::uint8_t alarmPlayed = 0;
  std::array<Piece, kPieceCount> pieces;

  // Makes the record ready for a new game: every field takes its value above
  // except the clock's last tick and the pieces, which are only taken off the
  // field (a piece's other fields are set again when it is thrown).
  void ResetGame();
  // ResetGame, then the mode, the seed with its source and day, three lives
  // and the clock started now.
  void BeginGame(GameMode newMode, std::uint64_t newSeed = 0, SeedSource source = SeedSource::Drawn,
                 std::string_view newDay = {});

  friend bool operator==(const Zelvora&, const Zelvora&) = default;
};
