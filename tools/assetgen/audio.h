#pragma once

#include <cmath>
#include <filesystem>
#include <span>
#include <vector>

#include "rng.h"

namespace assetgen {

constexpr int kSampleRate = 44100;
constexpr float kTwoPi = 6.28318530717959f;

using Samples = std::vector<float>;

struct Stereo {
  Samples left, right;
};

inline int ToSamples(float seconds) { return int(std::lround(seconds * kSampleRate)); }
inline float MidiToHz(float midi) { return 440.0f * std::exp2((midi - 69) / 12.0f); }

enum class Shape { Sine, Triangle, Saw, Square, Pulse25 };

// Phase-accumulating oscillator; saw and pulse shapes are band-limited with
// polyBLEP so high notes do not alias into harsh tones.
class Oscillator {
 public:
  explicit Oscillator(float startPhase = 0) : phase_(startPhase) {}
  float Next(float hz, Shape shape);

 private:
  float phase_;
};

// Topology-preserving state-variable filter (stable under fast cutoff sweeps).
class Filter {
 public:
  struct Out {
    float low, band, high;
  };
  Out Run(float x, float cutoffHz, float resonance = 0.7f);
  float Low(float x, float cutoffHz, float resonance = 0.7f) { return Run(x, cutoffHz, resonance).low; }
  float High(float x, float cutoffHz, float resonance = 0.7f) { return Run(x, cutoffHz, resonance).high; }
  float Band(float x, float cutoffHz, float resonance = 0.7f) { return Run(x, cutoffHz, resonance).band; }

 private:
  float ic1_ = 0, ic2_ = 0;
  // Coefficients of the last cutoff and resonance; most voices keep theirs.
  float lastCutoff_ = -1, lastResonance_ = -1, a1_ = 0, a2_ = 0, a3_ = 0, k_ = 0;
};

class Noise {
 public:
  explicit Noise(uint64_t seed) : rng_(seed) {}
  float Next() { return rng_.Uniform() * 2 - 1; }

 private:
  Rng rng_;
};

// Attack then exponential decay; `decay` is the time constant in seconds.
inline float Pluck(float t, float attack, float decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Attack, hold at 1 until `length`, then release over `release` seconds.
inline float Gate(float t, float attack, float length, float release) {
  if (t < 0) return 0;
  const float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  if (t <= length) return a;
  return a * std::max(0.0f, 1 - (t - length) / release);
}

// Scales to the given peak and shapes the ends: a raised-cosine fade in and
// out so a sound never starts or stops with a click.
void Finish(Samples& s, float peak, float fadeIn, float fadeOut);

// Feedback-delay reverb (parallel combs into all-pass diffusers) per channel.
Stereo Reverb(const Stereo& in, float roomSize, float damping, uint64_t seed);

// 16-bit PCM mono WAV. Throws on failure.
void WriteWav(const std::filesystem::path& path, const Samples& s);

// Constant 128 kbit/s joint-stereo MP3 through LAME, with its info frame
// (encoder delay and padding) so players that honour it loop without a gap.
// No ID3 tags, so equal input gives equal bytes. Throws on failure.
void WriteMp3(const std::filesystem::path& path, const Stereo& s);

}  // namespace assetgen
