/*
 * Turns a kit volume into a linear gain and scales that to the mixer's integer range: 128 is about
 * -3 dB, gain 0.71, mixer volume 91.
 */
#include "kit/sdl/volume.h"

#include <algorithm>
#include <cmath>

namespace kitsdl {

double KitVolumeGain(int volume) {
  if (volume <= 0) return 0.0;
  if (volume >= 255) return 1.0;
  double decibels = std::max(-100.0, 10.0 * std::log10(volume / 255.0));
  return std::pow(10.0, decibels / 20.0);
}

int MixVolumeFromKit(int volume) {
  double gain = KitVolumeGain(volume);
  if (gain <= 0.0) return 0;
  return std::clamp(static_cast<int>(std::lround(gain * kMixFullVolume)), 1, kMixFullVolume);
}

}  // namespace kitsdl
