#include "kit/sdl/volume.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct VolumeCase {
  int kit;
  int mix;
};

TEST(MixVolumeFromKit, FollowsTheSquareRootOfTheKitVolume) {
  constexpr VolumeCase kCases[] = {
      {-5, 0},      // below the range: silent
      {0, 0},       // silent
      {1, 8},       // -24.1 dB: quiet but audible
      {2, 11},      // the lowest setting of the volume steps
      {64, 64},     // -6 dB: half the amplitude
      {127, 90},    // half the power
      {254, 128},   // rounds to full
      {255, 128},   // full
      {1000, 128},  // above the range: full
  };
  for (const VolumeCase& c : kCases) {
    EXPECT_EQ(kitsdl::MixVolumeFromKit(c.kit), c.mix) << "kit volume " << c.kit;
  }
}

TEST(KitVolumeGain, IsTheAttenuationInDecibels) {
  for (int v = 1; v < 255; ++v) {
    double decibels = 20.0 * std::log10(kitsdl::KitVolumeGain(v));
    EXPECT_NEAR(decibels, 10.0 * std::log10(v / 255.0), 1e-9) << v;
  }
  EXPECT_EQ(kitsdl::KitVolumeGain(0), 0.0);
  EXPECT_EQ(kitsdl::KitVolumeGain(255), 1.0);
}

TEST(MixVolumeFromKit, NeverGetsQuieterAsTheKitVolumeRises) {
  for (int v = 0; v < 300; ++v) {
    EXPECT_LE(kitsdl::MixVolumeFromKit(v), kitsdl::MixVolumeFromKit(v + 1)) << v;
  }
}

}  // namespace
