// The sound effects and the two music loops of the generated tree.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "asset_files.h"

namespace assetgen_test {
namespace {

constexpr const char* kEffects[] = {
    "resource/etc/se/hit_normal.wav",   "resource/etc/se/hit_good.wav",  "resource/etc/se/getitem.wav",
    "resource/etc/se/lock.wav",         "resource/etc/se/timeup.wav",    "resource/etc/se/dokuro.wav",
    "resource/etc/se/pointget.wav",     "resource/etc/se/pointget_big.wav", "resource/etc/se/bom.wav",
    "resource/etc/se/headshot.wav",     "resource/etc/se/fall_small.wav", "resource/etc/se/fall_big.wav",
    "resource/etc/se/alarm.wav",        "resource/etc/se/pause.wav",     "resource/etc/se/btn_click.wav",
};

class EffectTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EffectTest, IsShortCleanPcm) {
  const Wave w = ReadWav(GeneratedData() / GetParam());
  ASSERT_EQ(w.format, 1) << "not PCM";
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.bits, 16);
  const double seconds = double(w.samples.size()) / 44100;
  EXPECT_GT(seconds, 0.04);
  EXPECT_LT(seconds, 2.0);
  int peak = 0;
  for (int16_t v : w.samples) peak = std::max(peak, std::abs(int(v)));
  EXPECT_GT(peak, 8000) << "too quiet to hear";
  // Faded ends: no click when the sound starts or is cut short.
  ASSERT_GE(w.samples.size(), 2u);
  EXPECT_LE(std::abs(int(w.samples.front())), 100);
  EXPECT_LE(std::abs(int(w.samples.back())), 100);
}

INSTANTIATE_TEST_SUITE_P(Manifest, EffectTest, ::testing::ValuesIn(kEffects), [](const auto& info) {
  return std::filesystem::path(info.param).stem().string();
});

TEST(Effects, EveryEventSoundsDifferent) {
  std::vector<std::vector<uint8_t>> files;
  for (const char* path : kEffects) files.push_back(ReadBytes(GeneratedData() / path));
  for (size_t a = 0; a < files.size(); ++a)
    for (size_t b = a + 1; b < files.size(); ++b) EXPECT_NE(files[a], files[b]) << kEffects[a] << " vs " << kEffects[b];
}

// Decodes each music file the way the game's SDL_mixer backend loads sounds.
class MusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    SDL_Quit();
  }
};

struct Loop {
  const char* path;
  double bpm;
  int bars;
};

// Each loop is a whole number of 4/4 bars; a decoded length of exactly that
// many bars means the encoder's delay and padding were trimmed, so the loop
// point falls on the bar line.
constexpr Loop kLoops[] = {
    {"resource/etc/bgm/deformation.mp3", 126, 16},
    {"resource/etc/bgm/sixth_sense.mp3", 150, 20},
};

TEST_F(MusicTest, LoopsDecodeToWholeBarsOfAtLeastThirtySeconds) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  ASSERT_EQ(format, AUDIO_S16SYS);
  for (const Loop& loop : kLoops) {
    Mix_Chunk* chunk = Mix_LoadWAV((GeneratedData() / loop.path).c_str());
    ASSERT_NE(chunk, nullptr) << loop.path << ": " << Mix_GetError();
    const size_t frames = chunk->alen / (2 * size_t(channels));
    const double seconds = double(frames) / rate;
    EXPECT_GE(seconds, 30.0) << loop.path;
    EXPECT_NEAR(seconds, loop.bars * 4 * 60.0 / loop.bpm, 0.002) << loop.path;
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    int peak = 0;
    for (size_t i = 0; i < frames * size_t(channels); i += 7) peak = std::max(peak, std::abs(int(pcm[i])));
    EXPECT_GT(peak, 12000) << loop.path << " is too quiet";
    Mix_FreeChunk(chunk);
  }
}

}  // namespace
}  // namespace assetgen_test
