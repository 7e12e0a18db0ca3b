#pragma once
// Kit volume (0..255) to loudness. The kit volume is an attenuation of
// 10*log10(volume/255) dB, floored at -100 dB: 255 or more plays at full
// level, 0 or less is silent.

namespace kitsdl {

inline constexpr int kMixFullVolume = 128;  // SDL_mixer's full volume

// Linear gain in 0..1.
double KitVolumeGain(int volume);

// The SDL_mixer volume 0..kMixFullVolume for a kit volume; every audible kit
// volume (1 and up) stays audible.
int MixVolumeFromKit(int volume);

}  // namespace kitsdl
