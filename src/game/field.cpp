#include "game/field.h"

#include <array>
#include <string_view>

#include "engine/readings.h"
#include "game/scoring.h"
#include "kit/kit.h"
#include "state/game_app.h"

namespace {

struct FieldObject {
  std::string_view name;
  std::string_view image;
  int pool;
};

// Drawn below the pieces.
constexpr FieldObject kFieldBackground[] = {
    {"back", "gameback1", kBackPool},
    {"fever_back", "fever", kFeverBackPool},
};
// Drawn above the pieces.
constexpr FieldObject kFieldMarkers[] = {
    {"lockon", "lockon", kLockOnPool},
    {"headshot", "headshot", kHeadshotPool},
};
// Not a registered picture: a piece object draws nothing until a spawn binds it.
constexpr std::string_view kUnboundPiece = "lv1";

struct PiecePicture {
  PieceKind kind;
  std::string_view image;
};

constexpr PiecePicture kPiecePictures[] = {
    {PieceKind::Blue, "jl_blue"},     {PieceKind::Red, "jl_red"},       {PieceKind::Yellow, "jl_yellow"},
    {PieceKind::Gray, "jl_gray"},     {PieceKind::Green, "jl_green"},   {PieceKind::LightBlue, "jl_lightblue"},
    {PieceKind::Purple, "jl_purple"}, {PieceKind::Orange, "jl_orange"}, {PieceKind::Star, "star"},
    {PieceKind::Bomb, "bom"},         {PieceKind::Skull, "dokuro"},     {PieceKind::Lock, "lock"},
    {PieceKind::Time, "time"},
};

// Start point and throw of a launcher: vx = vxBase + vxStep * R(7), then vy = vyBase - R(7).
struct Launcher {
  float x, y;
  int vxBase, vxStep;
  int vyBase;
};

constexpr Launcher kLaunchers[] = {
    {0.0f, 250.0f, 3, 1, -10},
    {736.0f, 250.0f, -3, -1, -10},
    {0.0f, 150.0f, 3, 1, -3},
    {736.0f, 150.0f, -3, -1, -3},
};

// Fixed divisors per launcher 0..3; 1 where the launcher is not in use at that level.
struct SpawnRow {
  GameMode mode;
  std::int32_t level;
  std::array<std::int32_t, 4> divisor;
};

constexpr SpawnRow kSpawnIntervals[] = {
    {GameMode::Normal, 0, {1, 1, 1, 1}}, {GameMode::Normal, 1, {1, 1, 2, 4}}, {GameMode::Normal, 2, {7, 1, 2, 4}},
    {GameMode::Normal, 3, {7, 10, 2, 4}}, {GameMode::Normal, 4, {6, 8, 2, 4}}, {GameMode::Hard, 0, {1, 1, 1, 1}},
    {GameMode::Hard, 1, {1, 1, 2, 3}},    {GameMode::Hard, 2, {5, 1, 2, 4}},   {GameMode::Hard, 3, {5, 8, 2, 4}},
    {GameMode::Hard, 4, {5, 7, 2, 3}},
};

// Where no fixed row applies, each frame draws R(range): 0 gives divisor 1 (a throw),
// anything else 121, which timeLeft never is a multiple of in play.
struct RandomSpawn {
  GameMode mode;
  std::int32_t fromLevel;
  int range;
};

constexpr RandomSpawn kRandomSpawns[] = {
    {GameMode::Normal, 5, 120}, {GameMode::Hard, 5, 120},     {GameMode::Endless, 0, 60},
    {GameMode::Endless, 1, 100}, {GameMode::Endless, 2, 170}, {GameMode::Endless, 3, 250},
    {GameMode::Endless, 4, 230},
};
constexpr std::int32_t kNoThrowDivisor = 121;

std::string_view PictureOf(PieceKind kind) {
  for (const PiecePicture& row : kPiecePictures) {
    if (row.kind == kind) return row.image;
  }
  return kUnboundPiece;
}

// The numbers a launcher's throw draws within its second. The speeds and the
// kind take fixed numbers, so a throw draws the same piece whichever frame of
// the second it comes in and however often high fever redraws its kind; the
// frames' draws of whether to throw count from kFirstIntervalDraw. The calls
// keep the order replays of format 1 and 2 recorded them in: the interval,
// the kind and its redraws, vx, vy.
constexpr int kSpeedXDraw = 0;
constexpr int kSpeedYDraw = 1;
constexpr int kKindDraw = 2;  // a redraw of the kind takes the next number
constexpr int kFirstIntervalDraw = 1 << 16;

int Draw(const Zelvora& game, int launcher, int draw, int n) {
  return ReadGameDraw({game.seed, game.second, launcher, draw}, n);
}

PieceKind RandomKind(const Zelvora& game, int launcher, int redraw) {
  return static_cast<PieceKind>(Draw(game, launcher, kKindDraw + redraw, 12));
}

void AddFieldObject(Scene& scene, const FieldObject& row) {
  SceneObject& object = scene.objectPool[row.pool];
  InitObject(object, row.name, FindImage(row.image));
  AddObject(scene, object);
}

}  // namespace

void BuildField(Scene& scene) {
  for (const FieldObject& row : kFieldBackground) AddFieldObject(scene, row);
  for (int k = 0; k < kPieceCount; ++k) {
    SceneObject& object = scene.objectPool[k];
    InitObject(object, NumberToName(k).View(), FindImage(kUnboundPiece));
    AddObject(scene, object);
  }
  for (const FieldObject& row : kFieldMarkers) AddFieldObject(scene, row);
}

std::int32_t SpawnInterval(GameMode mode, std::int32_t level, int launcher) {
  for (const SpawnRow& row : kSpawnIntervals) {
    if (row.mode == mode && row.level == level) return row.divisor[launcher];
  }
  int range = -1;
  for (const RandomSpawn& row : kRandomSpawns) {
    if (row.mode == mode && row.fromLevel <= level) range = row.range;
  }
  if (range < 0) return 1;
  Zelvora& game = Game();
  const int draw = kFirstIntervalDraw + game.intervalDraws[launcher]++;
  return Draw(game, launcher, draw, range) == 0 ? 1 : kNoThrowDivisor;
}

int TrySpawn(int launcher) {
  Zelvora& game = Game();
  if (game.lockSeconds >= 1 || game.spawnedThisSecond[launcher] == 1) return -1;
  // The interval is drawn even during fever, which then overrides it.
  std::int32_t divisor = SpawnInterval(game.mode, game.level, launcher);
  if (game.fever >= 1) divisor = 1;
  if (game.timeLeft % divisor != 0) return -1;

  int index = -1;
  for (int k = 0; k < kPieceCount; ++k) {
    if (game.pieces[k].active == 0) {
      index = k;
      break;
    }
  }
  if (index == -1) return -1;
  Piece& piece = game.pieces[index];
  piece.active = 1;

  int redraws = 0;
  PieceKind kind =
      game.timeLeft == 120 && game.mode != GameMode::Endless ? PieceKind::Blue : RandomKind(game, launcher, redraws);
  while ((kind == PieceKind::Star || kind == PieceKind::Bomb) && game.fever >= 6) {
    kind = RandomKind(game, launcher, ++redraws);
  }
  if (game.timeLeft % 50 == 0 && launcher == 2 && game.fever == 0) kind = PieceKind::Star;
  piece.kind = kind;

  const Launcher& from = kLaunchers[launcher];
  piece.x = from.x;
  piece.y = from.y;
  piece.vx = static_cast<float>(from.vxBase + from.vxStep * Draw(game, launcher, kSpeedXDraw, 7));
  piece.vy = static_cast<float>(from.vyBase - Draw(game, launcher, kSpeedYDraw, 7));
  if (IsColour(kind) || kind == PieceKind::Skull) piece.hitPoints = 3;

  game.spawnedThisSecond[launcher] = 1;
  return index;
}

void BindPieceObject(int index) {
  if (index == -1) return;
  SceneObject& object = SceneOf(SceneId::Zelvora).objectPool[index];
  object.visible = 1;
  InitObject(object, NumberToName(index).View(), FindImage(PictureOf(Game().pieces[index].kind)));
}

void MovePieces(Zelvora& game) {
  if (game.lockSeconds > 0) return;
  for (Piece& piece : game.pieces) {
    if (piece.active == 0) continue;
    piece.x += piece.vx;
    piece.y += piece.vy;
    piece.vy += 0.3f;
    if (piece.vy > 10.0f) piece.vy = 10.0f;
  }
}

// A piece past a side wall is not moved back inside; its reversed step brings it back.
void CheckPieceBounds(Zelvora& game) {
  if (game.lockSeconds > 0) return;
  for (Piece& piece : game.pieces) {
    if (piece.active == 0) continue;
    if (piece.y > 600.0f) FallPiece(game, piece);
    if (piece.x < 0.0f || piece.x > 736.0f) piece.vx = -piece.vx;
  }
}

void SyncPieceObjects() {
  Scene& field = SceneOf(SceneId::Zelvora);
  Zelvora& game = Game();
  for (int k = 0; k < kPieceCount; ++k) {
    SceneObject& object = field.objectPool[k];
    if (game.pieces[k].active == 0) {
      HideObject(object);
    } else {
      object.x = game.pieces[k].x;
      object.y = game.pieces[k].y;
    }
  }
}
