/*
 * Plays sounds by rendering scene objects: the builders bind one object in a scene's pool to each
 * asset, and a play call finds the object by name and renders it. The manifest must be loaded
 * before the builders run, since they look the assets up, and both scenes must be built before
 * anything is to be heard.
 */
#include "audio/sound_scenes.h"

#include <array>

#include "engine/render.h"
#include "state/game_app.h"

namespace {

constexpr std::array<std::string_view, 15> kSoundEffects = {
    "normal_hit", "good_hit",  "get_item",   "lock",      "timeup", "dokuro", "get_point", "get_bigpoint",
    "bom",        "headshot",  "fall_small", "fall_big",  "alarm",  "pause",  "btn_click",
};

constexpr std::array<std::string_view, 2> kMusic = {"pops1", "fever"};

}  // namespace

// The objects stay out of the slots: the scenes draw nothing and are reached by name only.
void BuildSoundEffects(Scene& scene) {
  for (std::size_t i = 0; i < kSoundEffects.size(); ++i) {
    InitObject(scene.objectPool[i], kSoundEffects[i], FindSound(kSoundEffects[i]));
  }
}

void BuildMusic(Scene& scene) {
  for (std::size_t i = 0; i < kMusic.size(); ++i) {
    InitObject(scene.objectPool[i], kMusic[i], FindMusic(kMusic[i]));
  }
}

void PlaySoundEffect(std::string_view name) { RenderObject(FindObject(SceneOf(SceneId::SeScene), name), 0, 0); }

void PlayMusic(std::string_view name) {
  SceneObject& object = FindObject(SceneOf(SceneId::BgmScene), name);
  // NullObject is shared by failed lookups, so it must not be marked visible.
  if (&object == &NullObject) return;
  object.visible = 1;
  RenderObject(object, 0, 0);
}

void StopMusic(std::string_view name) { HideObject(FindObject(SceneOf(SceneId::BgmScene), name)); }

void StartFeverMusic() {
  Zelvora& game = Game();
  if (game.feverMusicOn == 1) return;
  game.feverMusicOn = 1;
  StopMusic("pops1");
  PlayMusic("fever");
}

void EndFeverMusic() {
  Zelvora& game = Game();
  // With the flag at 0 this returns before PlayMusic, so it cannot serve to start "pops1" at
  // first.
  if (game.feverMusicOn == 0) return;
  game.feverMusicOn = 0;
  StopMusic("fever");
  PlayMusic("pops1");
}
