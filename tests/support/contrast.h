#pragma once
// Contrast of two colours as the web accessibility guidelines measure it: the
// relative luminance of sRGB colours, and the ratio (L1 + 0.05) / (L2 + 0.05)
// of the lighter to the darker, from 1 (same) to 21 (black on white).

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contrast {

inline double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// `rgb` is 0xRRGGBB.
inline double RelativeLuminance(std::uint32_t rgb) {
  return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

inline double Ratio(double luminanceA, double luminanceB) {
  return (std::max(luminanceA, luminanceB) + 0.05) / (std::min(luminanceA, luminanceB) + 0.05);
}

inline double Ratio(std::uint32_t rgbA, std::uint32_t rgbB) {
  return Ratio(RelativeLuminance(rgbA), RelativeLuminance(rgbB));
}

// Body text must reach this against what lies behind it.
inline constexpr double kReadable = 4.5;

}  // namespace contrast
