// Files hinted before the kit starts, and decoded on its worker threads, load
// exactly as files that were not hinted: the same handles, sizes, pixels,
// samples and failures.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/sdl/testing_hooks.h"
#include "support/files.h"
#include "support/window_fixture.h"

namespace {

using kitsdl::testing::PrefetchWorkers;

// Image and Cells differ only in how the file is loaded; both are hinted through KitPrefetchImage.
enum class Load { Image, Cells, Sound };

struct LoadCase {
  const char* file;
  Load load;
};

// In the order the loads are made. The sheet is cut into 3 x 2 cells of 4 x 4;
// the first picture comes twice, while it was hinted once.
constexpr LoadCase kLoads[] = {
    {"alpha.png", Load::Image},   {"sheet.png", Load::Cells},    {"music.mp3", Load::Sound},
    {"opaque.png", Load::Image},  {"text.png", Load::Image},     {"se.wav", Load::Sound},
    {"missing.png", Load::Image}, {"bomb.png", Load::Image},     {"garbage.wav", Load::Sound},
    {"fifo.png", Load::Cells},    {"zero.mp3", Load::Sound},     {"missing.wav", Load::Sound},
    {"alpha.png", Load::Image},   {"second.mp3", Load::Sound},
};

// What the player would see or hear of one load.
struct Outcome {
  int result = 0;
  // One handle for a picture, six for a sheet, none for a sound.
  std::vector<int> handles;
  std::vector<int> sizes;              // width, height of each handle
  std::vector<std::uint32_t> pixels;   // each handle drawn on black and read back
  std::vector<std::uint8_t> samples;   // a sound's decoded samples
  bool operator==(const Outcome&) const = default;
};

class PrefetchTest : public kittest::KitSetUpTest {
 protected:
  // Gives each file in kLoads its content, except missing.png and missing.wav, which are left out
  // on purpose.
  void SetUp() override {
    kittest::KitSetUpTest::SetUp();
    std::vector<std::uint32_t> alpha(30 * 20), opaque(64 * 48), sheet(12 * 8);
    // The multiplier spreads the values over all four bytes, so alpha varies from pixel to pixel;
    // the set bit 0x10 keeps any pixel from being fully clear.
    for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0x10;
    // The shift leaves the low byte free for alpha 0xFF, so every pixel is opaque while the
    // colours still differ.
    for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = static_cast<std::uint32_t>(i * 40503u) << 8 | 0xFF;
    for (std::size_t i = 0; i < sheet.size(); ++i) sheet[i] = static_cast<std::uint32_t>(i * 97u) << 8 | 0xFF;
    ASSERT_TRUE(kittest::WritePng(dir.Path("alpha.png"), 30, 20, alpha));
    ASSERT_TRUE(kittest::WritePng(dir.Path("opaque.png"), 64, 48, opaque));
    ASSERT_TRUE(kittest::WritePng(dir.Path("sheet.png"), 12, 8, sheet));
    ASSERT_TRUE(kittest::WriteBytes(dir.Path("text.png"), "not a picture"));
    ASSERT_TRUE(kittest::WritePngHeader(dir.Path("bomb.png"), 30000, 30000));
    ASSERT_TRUE(kittest::Place(dir.Path("fifo.png"), kittest::NotAFile::Fifo));
    ASSERT_TRUE(kittest::WriteMp3(dir.Path("music.mp3"), 1.5));
    ASSERT_TRUE(kittest::WriteMp3(dir.Path("second.mp3"), 0.5));
    ASSERT_TRUE(kittest::WriteWav(dir.Path("se.wav"), 0.2));
    ASSERT_TRUE(kittest::WriteBytes(dir.Path("garbage.wav"), std::string(4096, '\x5A')));
    ASSERT_TRUE(kittest::Place(dir.Path("zero.mp3"), kittest::NotAFile::LinkToDevZero));
  }

  // Hints each distinct file once, in the reverse of the load order, so that
  // loads also wait for files queued after others.
  void HintAll() {
    for (int i = static_cast<int>(std::size(kLoads)) - 1; i >= 0; --i) {
      const LoadCase& c = kLoads[i];
      bool later = false;
      // Only the first row naming a file is hinted. For alpha.png that is row 0; row 12 finds it
      // among the earlier rows and is skipped.
      for (int j = 0; j < i; ++j) later = later || std::string(kLoads[j].file) == c.file;
      if (later) continue;
      // A hint is accepted even for a file that is missing or unreadable; the failure shows only
      // when the file is loaded.
      int hinted = c.load == Load::Sound ? KitPrefetchSound(dir.Path(c.file)) : KitPrefetchImage(dir.Path(c.file));
      EXPECT_EQ(hinted, 0) << c.file;
    }
  }

  Outcome LoadOne(const LoadCase& c) {
    Outcome out;
    std::string path = dir.Path(c.file);
    if (c.load == Load::Sound) {
      out.result = KitLoadSound(path);
      // Also asked after a failed load, where the result is -1, so that both runs record whatever
      // a failure gives.
      out.samples = kitsdl::testing::SoundSamples(out.result);
      return out;
    }
    if (c.load == Load::Image) {
      out.result = KitLoadImage(path);
      out.handles = {out.result};
    } else {
      // Filled with 5 beforehand, so the outcome also shows what a failed load does to the
      // caller's array: two runs that treat it differently won't compare equal.
      out.handles.assign(6, 5);
      out.result = KitLoadImageCells(path, 6, 3, 2, 4, 4, out.handles.data());
    }
    for (int handle : out.handles) {
      // Starting at -1 makes the recorded size definite even if the call leaves the variables
      // alone.
      int width = -1, height = -1;
      KitImageSize(handle, width, height);
      out.sizes.insert(out.sizes.end(), {width, height});
      // A failed load has a size to compare but no picture to draw.
      if (handle < 0) continue;
      std::vector<std::uint32_t> rgb;
      // Without clearing, the previous picture would show through the partly clear pixels of
      // alpha.png and the read-back would depend on the load before it.
      KitClearScreen();
      EXPECT_EQ(KitDrawImage(0, 0, handle, 1), 0) << c.file;
      EXPECT_TRUE(kitsdl::testing::ReadPixels(0, 0, width, height, rgb)) << c.file;
      out.pixels.insert(out.pixels.end(), rgb.begin(), rgb.end());
    }
    return out;
  }

  std::vector<Outcome> LoadAll() {
    std::vector<Outcome> outcomes;
    // Handles are given out in load order, so both runs must go through the table in the same
    // order to be comparable.
    for (const LoadCase& c : kLoads) outcomes.push_back(LoadOne(c));
    return outcomes;
  }

  kittest::TempDir dir;
};

// The unhinted run comes first as the yardstick. The shutdown between the runs makes handles count
// from zero again, so even the handle numbers must match.
TEST_F(PrefetchTest, HintedFilesLoadAsUnhintedOnes) {
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  ASSERT_TRUE(kitsdl::testing::AudioOpen());
  std::vector<Outcome> unhinted = LoadAll();
  KitShutdown();

  HintAll();
  EXPECT_GT(PrefetchWorkers(), 0);
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  std::vector<Outcome> hinted = LoadAll();
  // The second load of alpha.png has no hint left, since the first load used it up, and so it is
  // decoded on the spot.
  EXPECT_EQ(PrefetchWorkers(), 0) << "every hinted file was loaded, so the workers ended";

  ASSERT_EQ(hinted.size(), unhinted.size());
  for (std::size_t i = 0; i < hinted.size(); ++i) {
    const Outcome& h = hinted[i];
    const Outcome& u = unhinted[i];
    EXPECT_EQ(h.result, u.result) << i << ": " << kLoads[i].file;
    EXPECT_EQ(h.handles, u.handles) << i << ": " << kLoads[i].file;
    EXPECT_EQ(h.sizes, u.sizes) << i << ": " << kLoads[i].file;
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would try to print the contents of these long
    // vectors on a mismatch.
    EXPECT_TRUE(h.pixels == u.pixels) << i << ": " << kLoads[i].file;
    EXPECT_TRUE(h.samples == u.samples) << i << ": " << kLoads[i].file;
  }
  // The table has what it should: pictures and sounds that load, and failures.
  EXPECT_GE(unhinted[0].result, 0);
  // A sheet's result is 0 for success, not a handle; its handles are in the array.
  EXPECT_EQ(unhinted[1].result, 0);
  EXPECT_GT(unhinted[2].samples.size(), 100000u) << "a second and a half of music";
  EXPECT_EQ(unhinted[4].result, -1);
  EXPECT_EQ(unhinted[10].result, -1);
  // In between come six cells and opaque.png, which take seven handles; failures and sounds take
  // none from this count. The second alpha.png is therefore 0 + 8.
  EXPECT_EQ(unhinted[12].result, unhinted[0].result + 8) << "loaded twice: a handle of its own";
}

TEST_F(PrefetchTest, HintsNobodyLoadedEndWithTheKit) {
  HintAll();
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  KitShutdown();
  EXPECT_EQ(PrefetchWorkers(), 0);
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  EXPECT_EQ(LoadOne(kLoads[0]).result, 0) << "handles count from zero";
  EXPECT_EQ(PrefetchWorkers(), 0) << "nothing left over from before";
}

TEST_F(PrefetchTest, FailedStartDropsTheHints) {
  // Copied into a string before unsetenv, because the pointer from getenv may not outlive the
  // change. DISPLAY must be set for this test.
  const std::string display = std::getenv("DISPLAY");
  HintAll();
  // With no display to open a window on, KitStart fails while the hints are still queued.
  unsetenv("DISPLAY");
  EXPECT_EQ(KitStart(), -1);
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(PrefetchWorkers(), 0);
  ASSERT_EQ(KitStart(), 0) << KitStartError();
  EXPECT_EQ(LoadOne(kLoads[0]).result, 0) << "decoded on the spot";
}

// Without a sound device no sound loads, so the workers wait for none.
TEST_F(PrefetchTest, WithoutSoundDeviceHintedSoundsFailAsUnhintedOnes) {
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  HintAll();
  int started = KitStart();
  // Put back before the ASSERT below, which would leave the test early and pass the bad driver on
  // to later tests.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(started, 0) << KitStartError();
  ASSERT_FALSE(kitsdl::testing::AudioOpen());
  for (const LoadCase& c : kLoads) {
    if (c.load == Load::Sound) {
      EXPECT_EQ(KitLoadSound(dir.Path(c.file)), -1) << c.file;
    }
  }
  // Together with the two sheets below, this takes every hinted picture. Only hinted sounds could
  // then keep workers alive, and the count of 0 shows that they don't.
  for (const char* file : {"alpha.png", "opaque.png", "text.png", "missing.png", "bomb.png"}) {
    KitLoadImage(dir.Path(file));
  }
  int handles[6];
  KitLoadImageCells(dir.Path("sheet.png"), 6, 3, 2, 4, 4, handles);
  KitLoadImageCells(dir.Path("fifo.png"), 6, 3, 2, 4, 4, handles);
  EXPECT_EQ(PrefetchWorkers(), 0);
}

}  // namespace
