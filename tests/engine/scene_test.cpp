/*
 * Checks how a scene keeps its objects: storage lies in objectPool, while slots points at the
 * placed ones and placed counts them. InitObject names a pool object and binds an asset to it,
 * AddObject then gives it the next slot, and ShowScene and HideScene act on the scene as a whole.
 * An unplaced object has slotIndex -1, and a free slot or a failed search yields NullObject rather
 * than a null pointer. The tests at the end cover the number and text helpers behind the names.
 */
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/world.h"

namespace {

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_world::ResetWorld();
    fake::Get().AddImage("pic.png", 40, 30);
    RegisterImage("pic", "pic.png");
    scene = std::make_unique<Scene>();
  }
  // Every occupied slot holds its own pool object with the matching index; empty slots hold NullObject.
  // The occupied ones are the first `placed`, which the passes over a scene rely on.
  void ExpectInvariants() {
    // A failed ASSERT leaves this helper but not the test that called it, so later checks there
    // still run. The range of placed is settled first because the loop compares slot numbers with
    // it.
    ASSERT_GE(scene->placed, 0);
    ASSERT_LE(scene->placed, kSceneSlots);
    for (int i = 0; i < kSceneSlots; ++i) {
      SceneObject* o = scene->slots[i];
      ASSERT_NE(o, nullptr);
      // Occupied slots must form one unbroken run from 0: with placed at 3, slots 0 to 2 hold
      // objects and slot 3 onward holds NullObject. A gap fails here even if the count is right.
      EXPECT_EQ(o != &NullObject, i < scene->placed) << "slot " << i << " of " << scene->placed << " placed";
      if (o->slotIndex == -1) {
        EXPECT_EQ(o, &NullObject) << "slot " << i;
        continue;
      }
      EXPECT_EQ(o->slotIndex, i);
      EXPECT_GE(o, &scene->objectPool[0]);
      EXPECT_LE(o, &scene->objectPool[kScenePool - 1]);
    }
  }
  std::unique_ptr<Scene> scene;
};

TEST_F(SceneTest, AddObjectFillsSlotsInOrderAndRefusesThe301st) {
  for (int i = 0; i < 301; ++i) {
    SceneObject& o = scene->objectPool[i];
    // Names must differ, since AddObject refuses a name that is already placed. The number's
    // temporary text lives until the InitObject call ends.
    InitObject(o, NumberToName(i).View(), FindImage("pic"));
    AddObject(*scene, o);
  }
  ExpectInvariants();
  EXPECT_EQ(scene->objectPool[0].slotIndex, 0);
  EXPECT_EQ(scene->objectPool[299].slotIndex, 299);
  // Index 300 is the 301st object. It exists in the pool and has a name, but with slots 0 to 299
  // taken it stays unplaced.
  EXPECT_EQ(scene->objectPool[300].slotIndex, -1);
}

TEST_F(SceneTest, ResetSceneEmptiesTheSlotsAndPlacesFromTheFirstAgain) {
  for (int i = 0; i < 3; ++i) {
    InitObject(scene->objectPool[i], NumberToName(i).View(), FindImage("pic"));
    AddObject(*scene, scene->objectPool[i]);
  }
  EXPECT_EQ(scene->placed, 3);
  ResetScene(*scene);
  EXPECT_EQ(scene->placed, 0);
  ExpectInvariants();
  // Pool index and slot index are independent: pool object 4 takes slot 0 because the reset scene
  // fills from the front again.
  InitObject(scene->objectPool[4], "again", FindImage("pic"));
  AddObject(*scene, scene->objectPool[4]);
  EXPECT_EQ(scene->objectPool[4].slotIndex, 0);
  EXPECT_EQ(scene->placed, 1);
  ExpectInvariants();
}

TEST_F(SceneTest, DuplicateNameIsRefusedAndStaysUnplaced) {
  // Two separate pool objects share a name, so the refusal rests on the name and not on the
  // object's identity.
  InitObject(scene->objectPool[0], "back", FindImage("pic"));
  InitObject(scene->objectPool[1], "back", FindImage("pic"));
  AddObject(*scene, scene->objectPool[0]);
  AddObject(*scene, scene->objectPool[1]);
  EXPECT_EQ(scene->objectPool[1].slotIndex, -1);
  EXPECT_EQ(scene->slots[1], &NullObject);
  ExpectInvariants();
}

TEST_F(SceneTest, AddingAPlacedObjectAgainChangesNothing) {
  InitObject(scene->objectPool[0], "a", FindImage("pic"));
  AddObject(*scene, scene->objectPool[0]);
  AddObject(*scene, scene->objectPool[0]);
  EXPECT_EQ(scene->slots[1], &NullObject);
  ExpectInvariants();
}

TEST_F(SceneTest, FindObjectSearchesThePoolAndFallsBackToNullObject) {
  InitObject(scene->objectPool[7], "hidden", FindImage("pic"));  // never placed
  EXPECT_EQ(&FindObject(*scene, "hidden"), &scene->objectPool[7]);
  EXPECT_EQ(&FindObject(*scene, "nothing"), &NullObject);
  EXPECT_EQ(&FindObject(*scene, "Hidden"), &NullObject) << "names are case-sensitive";
  // "" finds the first pool object that was never named.
  InitObject(scene->objectPool[0], "first", FindImage("pic"));
  EXPECT_EQ(&FindObject(*scene, ""), &scene->objectPool[1]);
}

TEST_F(SceneTest, InitObjectSetsFramesByKindAndKeepsPlacement) {
  fake::Get().AddImage("strip.png", 40, 10);
  RegisterEffect("strip", "strip.png", 4, 1, 10, 10);
  fake::Get().AddSound("music.mp3");
  RegisterMusic("music", "music.mp3");
  RegisterLabel("label", "hello");

  SceneObject& o = scene->objectPool[0];
  InitObject(o, "o", FindEffect("strip"));
  EXPECT_EQ(o.frameCount, 4);
  EXPECT_EQ(o.brightRed, 255);
  EXPECT_EQ(o.visible, 1);
  AddObject(*scene, o);
  // Position and click handler are set between two bindings to show that InitObject leaves them
  // alone. Code that swaps an object's asset can rely on its place, slot and handler staying.
  o.x = 12.5f;
  o.onLeftClick = MarkText;

  InitObject(o, "o", FindMusic("music"));
  EXPECT_EQ(o.frameCount, 1);
  EXPECT_EQ(o.loop, 1);
  EXPECT_EQ(o.slotIndex, 0) << "re-binding keeps the slot";
  EXPECT_FLOAT_EQ(o.x, 12.5f);
  EXPECT_EQ(o.onLeftClick, &MarkText);

  // The frame count follows the kind of asset: 4 for the four-cell effect, 1 for music, 0 for a
  // label or the empty asset. The empty asset still leaves the object visible.
  InitObject(o, "o", FindLabel("label"));
  EXPECT_EQ(o.frameCount, 0);
  InitObject(o, "o", NullAsset);
  EXPECT_EQ(o.frameCount, 0);
  EXPECT_EQ(o.visible, 1);
}

TEST_F(SceneTest, ShowSceneRevealsHiddenObjectsAndHideSceneStopsOnlyMusic) {
  fake::Get().AddSound("m.mp3");
  fake::Get().AddSound("s.wav");
  RegisterMusic("m", "m.mp3");
  RegisterSound("s", "s.wav");
  SceneObject& skip = scene->objectPool[0];
  SceneObject& music = scene->objectPool[1];
  SceneObject& effect = scene->objectPool[2];
  InitObject(skip, "skip", FindImage("pic"));
  InitObject(music, "music", FindMusic("m"));
  InitObject(effect, "effect", FindSound("s"));
  AddObject(*scene, skip);
  AddObject(*scene, music);
  AddObject(*scene, effect);
  // Hidden before the scene is shown, so visible turning 1 can only come from ShowScene. An object
  // meant to stay hidden has to be hidden after that call.
  HideObject(skip);

  ShowScene(*scene);
  EXPECT_EQ(skip.visible, 1);
  EXPECT_EQ(scene->active, 1);

  auto& sounds = fake::Get().sounds;
  // Both sounds are marked as playing by hand, as nothing is rendered here. HideScene must then
  // clear the flag of the music alone.
  sounds[FindMusic("m").handles[0]].playing = true;
  sounds[FindSound("s").handles[0]].playing = true;
  HideScene(*scene);
  EXPECT_EQ(scene->active, 0);
  EXPECT_EQ(skip.visible, 0);
  EXPECT_FALSE(sounds[FindMusic("m").handles[0]].playing);
  EXPECT_TRUE(sounds[FindSound("s").handles[0]].playing) << "a one-shot plays to its end";
}

TEST(NumberToNameTest, DecimalTextWithSign) {
  struct Case {
    std::int32_t n;
    const char* text;
  } cases[] = {{0, "0"}, {-5, "-5"}, {49, "49"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(NumberToName(c.n).View(), c.text);
}

TEST(TextTest, LongTextIsCutOnACharacterBoundary) {
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "あ";  // 180 bytes
  Text t(longText);
  EXPECT_LE(t.Size(), Text::kCapacity);
  // Each あ takes three bytes in UTF-8, so a length that is no multiple of 3 would mean a character
  // was split.
  EXPECT_EQ(t.Size() % 3, 0u) << "no half character left behind";
  Text self("abc");
  // The source is a view of the text being assigned to, so the bytes overlap: "bc" moves one place
  // forward within "abc". Clearing the text before copying would lose it.
  self.Assign(self.View().substr(1));
  EXPECT_EQ(self.View(), "bc");
}

}  // namespace
