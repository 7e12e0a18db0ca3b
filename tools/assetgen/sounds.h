#pragma once

#include <span>

#include "audio.h"

namespace assetgen {

// One sound effect: its path under the data folder and its synthesiser.
struct SoundJob {
  const char* path;
  Samples (*make)();
};

// One looping piece of music.
struct MusicJob {
  const char* path;
  Stereo (*make)();
};

std::span<const SoundJob> SoundJobs();
std::span<const MusicJob> MusicJobs();

// music.cpp
Stereo MakeGameMusic();
Stereo MakeFeverMusic();

}  // namespace assetgen
