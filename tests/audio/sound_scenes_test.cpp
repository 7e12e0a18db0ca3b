/*
 * Checks playing sounds by name and the swap between the game music and the fever music. Names are
 * looked up in two scenes that stay inactive, one for effects and one for music, and the outcome
 * is read from the play and stop counts of the fake kit. Effects restart when played again, while
 * music already playing is left alone. The swap is remembered in the game's feverMusicOn, which
 * makes starting or ending it twice harmless.
 */
#include "audio/sound_scenes.h"

#include <gtest/gtest.h>

#include "support/world.h"

namespace {

using testing_world::BuildTestGame;
using testing_world::MusicPlayCount;
using testing_world::MusicPlaying;
using testing_world::PlayCount;

// Gives a reference into the fake, so counts read through it follow later plays without another
// lookup.
const fake::Sound& SoundOf(const Asset& asset) { return fake::Get().sounds.at(asset.handles[0]); }

TEST(SoundSceneTest, EveryEffectAndBothMusicsAreReachableByNameOnlyAndNeverDrawn) {
  BuildTestGame();
  Scene& effects = SceneOf(SceneId::SeScene);
  Scene& music = SceneOf(SceneId::BgmScene);
  const char* names[] = {"normal_hit", "good_hit",  "get_item", "lock",     "timeup",
                         "dokuro",     "get_point", "get_bigpoint", "bom", "headshot",
                         "fall_small", "fall_big",  "alarm",    "pause",    "btn_click"};
  for (int i = 0; i < 15; ++i) {
    SceneObject& object = effects.objectPool[i];
    EXPECT_EQ(object.name, names[i]);
    EXPECT_EQ(object.asset, &FindSound(names[i]));
    // A slot index of -1 keeps the object out of the drawing slots, though it is still found by
    // name.
    EXPECT_EQ(object.slotIndex, -1);
  }
  EXPECT_EQ(music.objectPool[0].asset, &FindMusic("pops1"));
  EXPECT_EQ(music.objectPool[1].asset, &FindMusic("fever"));
  EXPECT_EQ(music.objectPool[1].loop, 1);
  EXPECT_EQ(music.objectPool[1].slotIndex, -1);
  EXPECT_EQ(effects.active + music.active, 0);
}

TEST(SoundSceneTest, AnEffectPlayedAgainRestartsFromItsBeginning) {
  BuildTestGame();
  PlaySoundEffect("btn_click");
  const fake::Sound& click = SoundOf(FindSound("btn_click"));
  EXPECT_EQ(click.playCount, 1);
  EXPECT_EQ(click.stopCount, 0);
  EXPECT_EQ(click.lastType, kPlayOnce);
  PlaySoundEffect("btn_click");
  EXPECT_EQ(click.playCount, 2);
  EXPECT_EQ(click.stopCount, 1) << "the first one is cut off";
  auto plays = fake::Get().Calls(fake::Op::PlaySound);
  ASSERT_EQ(plays.size(), 2u);
  // The fake logs the start-from-the-beginning flag of a play in y.
  EXPECT_EQ(plays[1].y, 1) << "from the start";

  // The playing flag is cleared by hand to stand for a sound that ended. With nothing left to cut
  // off, the next play makes no stop call and stopCount stays at 1.
  fake::Get().sounds[FindSound("btn_click").handles[0]].playing = false;  // it ran out
  PlaySoundEffect("btn_click");
  EXPECT_EQ(click.stopCount, 1);
  EXPECT_EQ(click.playCount, 3);
}

TEST(SoundSceneTest, UnknownNamesPlayAndStopNothing) {
  BuildTestGame();
  PlaySoundEffect("pops1");  // music is not an effect
  PlayMusic("btn_click");
  StopMusic("nothing");
  EXPECT_EQ(fake::Get().Count(fake::Op::PlaySound), 0);
  EXPECT_EQ(fake::Get().Count(fake::Op::StopSound), 0);
}

TEST(SoundSceneTest, MusicStartsOnceLoopsAndStops) {
  BuildTestGame();
  PlayMusic("pops1");
  // The second call finds the track playing and does nothing, unlike an effect, which would be
  // stopped and started again.
  PlayMusic("pops1");
  EXPECT_EQ(MusicPlayCount("pops1"), 1) << "no restart, no gap";
  EXPECT_EQ(SoundOf(FindMusic("pops1")).lastType, kPlayLoop);
  StopMusic("pops1");
  EXPECT_FALSE(MusicPlaying("pops1"));
  PlayMusic("pops1");
  EXPECT_TRUE(MusicPlaying("pops1"));
  EXPECT_EQ(MusicPlayCount("pops1"), 2);
}

TEST(FeverMusicTest, SwapsTheGameMusicForTheFeverMusicAndBackOnce) {
  BuildTestGame();
  Zelvora& game = Game();
  PlayMusic("pops1");

  // feverMusicOn is still 0, so this must neither stop nor restart the game music.
  EndFeverMusic();
  EXPECT_EQ(MusicPlayCount("pops1"), 1) << "nothing to end: the game music goes on";
  EXPECT_TRUE(MusicPlaying("pops1"));

  StartFeverMusic();
  EXPECT_EQ(game.feverMusicOn, 1);
  EXPECT_FALSE(MusicPlaying("pops1"));
  EXPECT_TRUE(MusicPlaying("fever"));
  StartFeverMusic();
  EXPECT_EQ(MusicPlayCount("fever"), 1);
  EXPECT_EQ(SoundOf(FindMusic("fever")).stopCount, 0);

  EndFeverMusic();
  EXPECT_EQ(game.feverMusicOn, 0);
  EXPECT_FALSE(MusicPlaying("fever"));
  EXPECT_TRUE(MusicPlaying("pops1"));
  EXPECT_EQ(MusicPlayCount("pops1"), 2) << "the game music starts again from its beginning";
}

TEST(FeverMusicTest, ANewGameForgetsTheSwapWithoutTouchingTheMusic) {
  BuildTestGame();
  PlayMusic("pops1");
  StartFeverMusic();
  Game().BeginGame(GameMode::Normal);
  // BeginGame clears the flag but leaves the track sounding, so the flag alone does not tell which
  // music is heard.
  EXPECT_EQ(Game().feverMusicOn, 0);
  EXPECT_TRUE(MusicPlaying("fever"));
}

}  // namespace
