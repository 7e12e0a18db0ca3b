// Sound through SDL_mixer on SDL's dummy sound device.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/regular_file.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"
#include "support/window_fixture.h"

namespace {

using kitsdl::testing::SoundMixVolume;

// Runs with the kit started and a sound device open. The device is asserted because without one
// every load gives -1, and the tests that expect failures would pass for the wrong reason.
class SoundTest : public kittest::KitWindowTest {
 protected:
  void SetUp() override {
    kittest::KitWindowTest::SetUp();
    ASSERT_TRUE(kitsdl::testing::AudioOpen());
  }
  int LoadWav(const std::string& name, double seconds) {
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and can't be
    // used in a function that returns an int.
    EXPECT_TRUE(kittest::WriteWav(dir.Path(name), seconds));
    return KitLoadSound(dir.Path(name));
  }
  kittest::TempDir dir;
};

TEST_F(SoundTest, FilesThatAreNoSoundGiveNoHandle) {
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("garbage.wav"), std::string(4096, '\x5A')));
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("empty.mp3"), ""));
  ASSERT_TRUE(kittest::WriteBytes(dir.Path("fake.wav"), "RIFF\x10\0\0\0WAVEjunkjunkjunk"));
  for (const char* name : {"garbage.wav", "empty.mp3", "fake.wav", "missing.wav"}) {
    EXPECT_EQ(KitLoadSound(dir.Path(name)), -1) << name;
  }
}

// A sound file that never ends, cannot be opened without a writer, or is far
// larger than any sound of the game is refused at once, like a missing one.
TEST_F(SoundTest, OnlyRegularFilesOfASaneSizeAreDecoded) {
  ASSERT_TRUE(kittest::Place(dir.Path("fifo.wav"), kittest::NotAFile::Fifo));
  ASSERT_TRUE(kittest::Place(dir.Path("zero.mp3"), kittest::NotAFile::LinkToDevZero));
  ASSERT_TRUE(kittest::Place(dir.Path("folder.wav"), kittest::NotAFile::Folder));
  ASSERT_TRUE(kittest::WriteWav(dir.Path("padded.wav"), 0.1));
  // The WAV inside is valid, so only the size, one byte over the limit, can be the reason for
  // refusing it.
  ASSERT_TRUE(kittest::GrowSparse(dir.Path("padded.wav"), kMaxAssetFileBytes + 1));
  for (const char* name : {"fifo.wav", "zero.mp3", "folder.wav", "padded.wav"}) {
    EXPECT_EQ(KitLoadSound(dir.Path(name)), -1) << name;
  }
  EXPECT_GE(LoadWav("whole.wav", 0.1), 0) << "a usable file still loads";
}

TEST_F(SoundTest, VolumeReachesTheHandle) {
  int handle = LoadWav("se.wav", 0.1);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(SoundMixVolume(handle), 128) << "a new sound plays at full volume";
  struct VolumeCase {
    int kit;
    int mix;
  };
  // The expected values fit 128 * sqrt(volume / 255), rounded down: 2 gives 11.3, so 11, and 127
  // gives 90.3, so 90. Volumes outside 0 to 255 count as the nearer end, so -1 is silent and 300
  // is full.
  for (VolumeCase c : {VolumeCase{0, 0}, {2, 11}, {127, 90}, {255, 128}, {-1, 0}, {300, 128}}) {
    ASSERT_EQ(KitSetSoundVolume(c.kit, handle), 0);
    EXPECT_EQ(SoundMixVolume(handle), c.mix) << "kit volume " << c.kit;
  }
  // Only one sound is loaded, so the next number is no handle and must be refused.
  EXPECT_EQ(KitSetSoundVolume(100, handle + 1), -1);
}

TEST_F(SoundTest, LoopsPlayUntilStopped) {
  int first = LoadWav("a.wav", 0.2);
  int second = LoadWav("b.wav", 0.2);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(KitIsSoundPlaying(first), 0);
  // The sounds last 0.2 seconds; looping keeps them from ending by themselves while the checks
  // run.
  ASSERT_EQ(KitPlaySound(first, kPlayLoop, 1), 0);
  ASSERT_EQ(KitPlaySound(second, kPlayLoop, 1), 0);
  EXPECT_EQ(KitIsSoundPlaying(first), 1);
  EXPECT_EQ(KitIsSoundPlaying(second), 1) << "two pieces of music can overlap";
  // Playing a sound that is already playing is no error, and a single stop afterwards must silence
  // it.
  ASSERT_EQ(KitPlaySound(first, kPlayLoop, 1), 0);
  EXPECT_EQ(KitIsSoundPlaying(first), 1) << "restarted from the beginning";
  ASSERT_EQ(KitStopSound(first), 0);
  EXPECT_EQ(KitIsSoundPlaying(first), 0);
  EXPECT_EQ(KitIsSoundPlaying(second), 1);
}

TEST_F(SoundTest, OneShotEndsByItself) {
  int handle = LoadWav("short.wav", 0.05);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(KitPlaySound(handle, kPlayOnce, 1), 0);
  // The dummy device plays in real time; five seconds is far beyond the sound's length.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The deadline turns a sound that never ends into a failed check below instead of a test that
  // hangs.
  while (KitIsSoundPlaying(handle) == 1 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(KitIsSoundPlaying(handle), 0);
}

// All 40 sounds loop, so none frees its channel by ending. Each new play must still succeed, which
// it can do only by taking the channel of an earlier sound; the first one started must be gone at
// the end.
TEST_F(SoundTest, MoreSoundsThanChannelsDropTheOldest) {
  std::vector<int> handles;
  for (int i = 0; i < 40; ++i) {
    handles.push_back(LoadWav("s" + std::to_string(i) + ".wav", 0.1));
    ASSERT_GE(handles.back(), 0);
    ASSERT_EQ(KitPlaySound(handles.back(), kPlayLoop, 1), 0) << i;
  }
  EXPECT_EQ(KitIsSoundPlaying(handles.front()), 0);
  EXPECT_EQ(KitIsSoundPlaying(handles.back()), 1);
}

TEST_F(SoundTest, Mp3MusicLoadsAndLoops) {
  ASSERT_TRUE(kittest::WriteMp3(dir.Path("music.mp3"), 0.5));
  int music = KitLoadSound(dir.Path("music.mp3"));
  ASSERT_GE(music, 0);
  ASSERT_EQ(KitSetSoundVolume(64, music), 0);
  // 64 maps to itself on the curve that VolumeReachesTheHandle checks: 128 * sqrt(64 / 255) is
  // 64.1.
  EXPECT_EQ(SoundMixVolume(music), 64);
  ASSERT_EQ(KitPlaySound(music, kPlayLoop, 1), 0);
  EXPECT_EQ(KitIsSoundPlaying(music), 1);
}

TEST_F(SoundTest, DeletingAllSoundsEndsEveryHandle) {
  int handle = LoadWav("se.wav", 0.2);
  ASSERT_EQ(KitPlaySound(handle, kPlayLoop, 1), 0);
  ASSERT_EQ(KitDeleteAllSounds(), 0);
  // -1 means that the handle no longer exists, unlike the 0 given for a sound that is loaded but
  // not playing.
  EXPECT_EQ(KitIsSoundPlaying(handle), -1);
  EXPECT_EQ(KitPlaySound(handle, kPlayOnce, 1), -1);
  EXPECT_EQ(KitStopSound(handle), -1);
  EXPECT_EQ(LoadWav("again.wav", 0.1), 0) << "handles count from zero again";
}

// Without a sound device the game runs silent and everything else works.
class SilentTest : public kittest::KitSetUpTest {
 protected:
  void SetUp() override {
    kittest::KitSetUpTest::SetUp();
    // Set before the test calls KitStart, because the driver is chosen when the kit opens its
    // sound device.
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  }
  void TearDown() override {
    kittest::KitSetUpTest::TearDown();
    // The environment belongs to the whole process, so the dummy driver must be back before
    // another test starts the kit.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_F(SilentTest, SoundsFailAndTheRestWorks) {
  kittest::TempDir dir;
  ASSERT_TRUE(kittest::WriteWav(dir.Path("se.wav"), 0.1));
  ASSERT_TRUE(kittest::WriteSolidPng(dir.Path("p.png"), 4, 4, 0xFFFFFFFF));
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  EXPECT_FALSE(kitsdl::testing::AudioOpen());
  EXPECT_EQ(KitLoadSound(dir.Path("se.wav")), -1);
  // -1 is what the failed load above returned; a game that passes it on unchecked gets an error
  // back and keeps running.
  EXPECT_EQ(KitPlaySound(-1, kPlayOnce, 1), -1);
  // Deleting succeeds even with no device and nothing loaded, so callers need no special case for
  // a silent game.
  EXPECT_EQ(KitDeleteAllSounds(), 0);
  EXPECT_GE(KitLoadImage(dir.Path("p.png")), 0);
  EXPECT_GT(KitTextWidth("WINDOW_MODE"), 0);
  EXPECT_EQ(KitFlip(), 0);
}

}  // namespace
