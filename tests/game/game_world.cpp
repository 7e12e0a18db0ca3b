/*
 * Runs a game on the fake kit for scenario tests, which place pieces, move the clock and read back
 * what the scenes show. Both StartTestGame overloads build the program anew and share
 * BeginTestGame. They come before the other helpers, which act on the one global game and its
 * scenes.
 */
#include "game/game_world.h"

#include "audio/sound_scenes.h"
#include "game/field.h"
#include "game/hud.h"
#include "game/game_frame.h"

namespace game_world {

namespace {

Zelvora& BeginTestGame(GameMode mode) {
  HideScene(SceneOf(SceneId::Title));
  StartGame(mode);
  // Tests count sounds from the start of play, without the start button's click.
  for (fake::Sound& sound : fake::Get().sounds) sound.playCount = 0;
  fake::Get().ClearLog();
  return Game();
}

}  // namespace

Zelvora& StartTestGame(GameMode mode) {
  testing_world::BuildTestGame();
  return BeginTestGame(mode);
}

Zelvora& StartTestGame(GameMode mode, std::uint64_t seed) {
  testing_world::BuildTestGame();
  // Scripted between the build and the start, since StartGame is what uses the seed.
  fake::Get().seedScript = {seed};
  return BeginTestGame(mode);
}

Piece& PlacePiece(int k, PieceKind kind, float x, float y, std::int32_t hitPoints) {
  Piece& piece = Game().pieces[k];
  piece.kind = kind;
  piece.hitPoints = hitPoints;
  piece.x = x;
  piece.y = y;
  piece.vx = piece.vy = 0.0f;
  piece.active = 1;
  BindPieceObject(k);
  return piece;
}

void ClearField() {
  for (Piece& piece : Game().pieces) {
    piece.active = 0;
    piece.popupVisible = 0;
  }
}

void StepToNextTick() {
  // Counts from the last tick, not from the clock's present value. Unsigned addition and the mask
  // wrap without signed overflow: 2147483647 becomes 999.
  fake::Get().nowMs = static_cast<std::int32_t>((static_cast<std::uint32_t>(Game().lastTickMs) + 1000u) & 0x7FFFFFFFu);
  testing_world::StepFrame();
}

bool Visible(SceneId scene, std::string_view name) { return FindObject(SceneOf(scene), name).visible == 1; }

std::string Shown(SceneId scene, std::string_view name) {
  const Asset& asset = *FindObject(SceneOf(scene), name).asset;
  return std::string(asset.kind == AssetKind::TextLabel ? asset.content.View() : asset.name.View());
}

std::string LabelText(std::string_view label) { return std::string(FindLabel(label).content.View()); }

}  // namespace game_world
