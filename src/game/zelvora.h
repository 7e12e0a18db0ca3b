#pragma once
// The game-rules object: everything a game in progress knows.

#include <array>
#include <cstdint>

#include "engine/text.h"

enum class GameMode : std::int32_t { Normal = 0, Hard = 1, Endless = 2 };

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

struct Zelvora;
struct Piece;

// Amounts carried into a new game. Nothing in the game fills them yet; they stay 0.
struct StartBonus {
  std::int32_t knockBonus = 0;
  std::int32_t timeBonus = 0;
  std::int32_t scoreBonus = 0;
  std::int32_t bombBonus = 0;
  std::int32_t feverBonus = 0;
  std::int32_t lockBonus = 0;  // added by every Lock item taken, not at the start
};

using PieceHitHandler = void (*)(Zelvora& fields, Piece& piece, const StartBonus& bonus);
using PieceFallHandler = void (*)(Zelvora& fields, Piece& piece);

struct Piece {
  PieceKind kind = PieceKind::Blue;
  std::int32_t hitPoints = 0;
  float x = 0.0f, y = 0.0f;    // top-left corner of the 64 x 64 picture
  float vx = 0.0f, vy = 0.0f;  // pixels per frame; vy < 0 is upward
  PieceHitHandler onHit = nullptr;
  PieceFallHandler onFall = nullptr;
  std::uint8_t active = 0;
  std::int32_t popupTicks = 0;
  Text popupText;
  std::int32_t popupX = 0, popupY = 0;
  std::uint8_t popupVisible = 0;
};

// The abstract game: seven operations in a fixed slot order.
class ShootingGame {
 public:
  virtual ~ShootingGame() = default;
  virtual void ResetGame() = 0;
  virtual void Idle() = 0;
  virtual void UpdateLockOn() = 0;
  virtual void TickClock() = 0;
  virtual std::int32_t NoTarget() = 0;
  virtual void MovePieces() = 0;
  virtual void CheckPieceBounds() = 0;
};

struct Zelvora : ShootingGame {
  std::int32_t lastTickMs = 0;
  std::array<std::uint8_t, 4> spawnedThisSecond = {};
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
  StartBonus startBonus;
  std::int32_t lockedPiece = -1;
  std::uint8_t timeUp = 0;
  std::uint8_t alarmPlayed = 0;
  std::array<Piece, kPieceCount> pieces;

  Zelvora() { Zelvora::ResetGame(); }

  void ResetGame() override;
  void Idle() override {}
  void UpdateLockOn() override;
  void TickClock() override;
  std::int32_t NoTarget() override { return -1; }
  void MovePieces() override;
  void CheckPieceBounds() override;

  // Makes the record ready for a new game of this mode.
  void BeginGame(GameMode newMode);
};
