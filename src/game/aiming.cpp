#include "game/aiming.h"

#include "audio/sound_scenes.h"
#include "engine/readings.h"
#include "game/field.h"
#include "game/scoring.h"
#include "kit/kit.h"
#include "state/game_app.h"

namespace {

// Offsets from a piece's top-left corner; bounds are inclusive.
struct Box {
  float left, right, top, bottom;

  bool Holds(const Piece& piece, float px, float py) const {
    return piece.x + left <= px && px <= piece.x + right && piece.y + top <= py && py <= piece.y + bottom;
  }
};

struct LockBox {
  GameMode mode;
  Box box;
};

// Normal forgives the most: 64 px beyond the picture left, right and above, 96 below.
constexpr LockBox kLockBoxes[] = {
    {GameMode::Normal, {-64.0f, 128.0f, -64.0f, 160.0f}},
    {GameMode::Hard, {-32.0f, 96.0f, -32.0f, 128.0f}},
    {GameMode::Endless, {-32.0f, 96.0f, -32.0f, 128.0f}},
};

constexpr Box kHeadBox = {10.0f, 54.0f, 10.0f, 54.0f};

const Box* LockBoxOf(GameMode mode) {
  for (const LockBox& row : kLockBoxes) {
    if (row.mode == mode) return &row.box;
  }
  return nullptr;
}

}  // namespace

void UpdateLockOn(Zelvora& game) {
  game.lockedPiece = -1;
  game.headshotAim = 0;
  if (game.timeLeft <= 0) return;
  int mx = 0, my = 0;
  ReadMousePosition(mx, my);
  float px = static_cast<float>(mx);
  float py = static_cast<float>(my);
  const Box* box = LockBoxOf(game.mode);
  if (box == nullptr) return;
  // The lowest index wins where boxes overlap, whatever lies on top in the picture.
  for (int k = 0; k < kPieceCount; ++k) {
    const Piece& piece = game.pieces[k];
    if (piece.active == 0 || !box->Holds(piece, px, py)) continue;
    game.lockedPiece = k;
    game.headshotAim = kHeadBox.Holds(piece, px, py) ? 1 : 0;
    return;
  }
}

void ShowAimMarkers() {
  Scene& field = SceneOf(SceneId::Zelvora);
  SceneObject& lockOn = field.objectPool[kLockOnPool];
  SceneObject& headshot = field.objectPool[kHeadshotPool];
  const Zelvora& game = Game();
  if (game.lockedPiece == -1) {
    HideObject(headshot);
    HideObject(lockOn);
    return;
  }
  if (game.headshotAim == 1) {
    headshot.visible = 1;
    HideObject(lockOn);
  } else {
    HideObject(headshot);
    lockOn.visible = 1;
  }
  const Piece& piece = game.pieces[game.lockedPiece];
  lockOn.x = headshot.x = piece.x;
  lockOn.y = headshot.y = piece.y;
}

void ShootLocked(Scene&) {
  Zelvora& game = Game();
  if (game.lockedPiece == -1) return;
  HitPiece(game, game.pieces[game.lockedPiece]);
}

void FireBomb(Scene&) {
  Zelvora& game = Game();
  if (game.bombs < 1) return;
  game.bombs -= 1;
  PlaySoundEffect("bom");
  // Stars are counted before any is hit, so each of them then finds fever on.
  if (game.fever == 0) {
    for (const Piece& piece : game.pieces) {
      if (piece.active == 1 && piece.kind == PieceKind::Star) game.fever += 1;
    }
  }
  bool wasFrozen = game.lockSeconds >= 1;
  // headshotAim is left as it is: the first colour or skull hit may score as a headshot.
  for (Piece& piece : game.pieces) {
    if (piece.active == 1) HitPiece(game, piece);
  }
  if (wasFrozen) game.lockSeconds = 0;
}
