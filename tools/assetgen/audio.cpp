/*
 * Generates and shapes sound as float samples, then writes it out as WAV or MP3. The oscillator
 * and the filter work one sample at a time and keep state between calls, so each voice needs its
 * own instance, fed in time order. The fades and the reverb need the whole buffer: the first edits
 * it in place, the second returns a new one. Both writers build the complete file in memory, so an
 * encoder error throws before the target file is touched.
 */
#include "audio.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace assetgen {
namespace {

// Rounds off a unit-phase wrap, and is nonzero only within one step dt of it: climbing from 0
// towards 1 just before, then from -1 back to 0 just after. For a saw at t = 0 the caller gets -1
// - (-1) = 0, the middle of the jump. With dt = 0 neither branch runs, so nothing divides by zero.
float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

float Oscillator::Next(float hz, Shape shape) {
  // A step of at most half a cycle means one subtraction is enough to bring the phase back below
  // 1.
  const float dt = std::min(hz / kSampleRate, 0.5f);
  const float t = phase_;
  phase_ += dt;
  if (phase_ >= 1) phase_ -= 1;
  switch (shape) {
    case Shape::Sine:
      return std::sin(kTwoPi * t);
    case Shape::Triangle:
      return 1 - 4 * std::fabs(t - 0.5f);
    case Shape::Saw:
      return 2 * t - 1 - PolyBlep(t, dt);
    case Shape::Square:
    case Shape::Pulse25: {
      const float width = shape == Shape::Square ? 0.5f : 0.25f;
      float v = t < width ? 1.0f : -1.0f;
      v += PolyBlep(t, dt);
      // The falling edge sits at `width`, so the phase is shifted to put that edge at 0: t = 0.1
      // with width 0.25 becomes 0.85. The correction is subtracted because this jump goes down.
      float t2 = t - width;
      if (t2 < 0) t2 += 1;
      v -= PolyBlep(t2, dt);
      return v;
    }
  }
  return 0;
}

Filter::Out Filter::Run(float x, float cutoffHz, float resonance) {
  // The tangent is recomputed only when a setting changes; the integrator state below carries on,
  // so a sweep does not restart the filter.
  if (cutoffHz != lastCutoff_ || resonance != lastResonance_) {
    lastCutoff_ = cutoffHz;
    lastResonance_ = resonance;
    // The upper limit, 19845 Hz, keeps the tangent away from its pole at half the sample rate.
    const float fc = std::clamp(cutoffHz, 20.0f, kSampleRate * 0.45f);
    const float g = std::tan(3.14159265f * fc / kSampleRate);
    k_ = 1 / std::max(resonance, 0.05f);
    a1_ = 1 / (1 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  const float a1 = a1_, a2 = a2_, a3 = a3_, k = k_;
  const float v3 = x - ic2_;
  const float v1 = a1 * ic1_ + a2 * v3;
  const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return {v2, v1, x - k * v1 - v2};
}

void Finish(Samples& s, float peak, float fadeIn, float fadeOut) {
  float top = 0;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : s) v *= peak / top;
  const int in = std::min<int>(ToSamples(fadeIn), int(s.size()));
  const int out = std::min<int>(ToSamples(fadeOut), int(s.size()));
  // The first and last samples become exactly 0. Fades follow the scaling, so a peak inside one
  // ends up lower, and on a short sound the two may overlap and multiply.
  for (int i = 0; i < in; ++i) s[i] *= 0.5f - 0.5f * std::cos(3.14159265f * i / in);
  for (int i = 0; i < out; ++i) s[s.size() - 1 - i] *= 0.5f - 0.5f * std::cos(3.14159265f * i / out);
}

Stereo Reverb(const Stereo& in, float roomSize, float damping, uint64_t seed) {
  static constexpr int kCombs[] = {1557, 1617, 1491, 1422, 1277, 1356};
  static constexpr int kAllPasses[] = {556, 441, 341};
  Stereo out{Samples(in.left.size()), Samples(in.right.size())};
  Rng rng(seed);
  // Both channels draw from one generator, left first, so reordering these loops changes the
  // output for a given seed.
  for (int ch = 0; ch < 2; ++ch) {
    const Samples& x = ch == 0 ? in.left : in.right;
    Samples& y = ch == 0 ? out.left : out.right;
    const int spread = ch * 23;
    for (int len : kCombs) {
      std::vector<float> line(size_t(len + spread + rng.Int(7)), 0.0f);
      size_t pos = 0;
      float store = 0;
      for (size_t i = 0; i < x.size(); ++i) {
        const float o = line[pos];
        // A one-pole low-pass inside the feedback loop: higher damping dulls each repeat more. The
        // echoes die away only while roomSize stays below 1.
        store = o * (1 - damping) + store * damping;
        line[pos] = x[i] + store * roomSize;
        if (++pos == line.size()) pos = 0;
        // The factor is one over the number of combs and must change with kCombs.
        y[i] += o * (1.0f / 6);
      }
    }
    for (int len : kAllPasses) {
      std::vector<float> line(size_t(len + spread), 0.0f);
      size_t pos = 0;
      for (float& v : y) {
        const float b = line[pos];
        line[pos] = v + b * 0.5f;
        v = b - v;
        if (++pos == line.size()) pos = 0;
      }
    }
  }
  return out;
}

void WriteWav(const std::filesystem::path& path, const Samples& s) {
  std::vector<uint8_t> out;
  // One second is 88200 data bytes; the RIFF size adds the 36 header bytes that follow that field,
  // giving 88236.
  const uint32_t dataBytes = uint32_t(s.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutLe(out, 36 + dataBytes, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kSampleRate, 4);
  PutLe(out, kSampleRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutLe(out, dataBytes, 4);
  // Clamping first keeps the product within int16_t. Negative values sign-extend and PutLe keeps
  // the low two bytes, so -1.0 is stored as 01 80.
  for (float v : s) PutLe(out, uint32_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))), 2);
  WriteFile(path, out);
}

void WriteMp3(const std::filesystem::path& path, const Stereo& s) {
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), &lame_close);
  if (!lame) throw std::runtime_error("lame_init failed");
  lame_set_in_samplerate(lame.get(), kSampleRate);
  lame_set_out_samplerate(lame.get(), kSampleRate);
  lame_set_num_channels(lame.get(), 2);
  lame_set_mode(lame.get(), JOINT_STEREO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), 128);
  lame_set_quality(lame.get(), 5);
  lame_set_bWriteVbrTag(lame.get(), 1);
  // An automatic ID3v2 tag would come first in the stream, but the info frame is copied over
  // offset 0 below.
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("lame_init_params failed");

  // The left channel sets the length, so the right one must hold at least as many samples.
  const int n = int(s.left.size());
  std::vector<uint8_t> mp3(size_t(1.25 * n + 7200 + 16384));
  size_t used = 0;
  constexpr int kChunk = 8192;
  for (int i = 0; i < n; i += kChunk) {
    const int count = std::min(kChunk, n - i);
    if (mp3.size() - used < size_t(1.25 * count + 7200)) mp3.resize(mp3.size() * 2);
    const int wrote = lame_encode_buffer_ieee_float(lame.get(), s.left.data() + i, s.right.data() + i, count,
                                                    mp3.data() + used, int(mp3.size() - used));
    if (wrote < 0) throw std::runtime_error("lame encode failed");
    used += size_t(wrote);
  }
  if (mp3.size() - used < 7200) mp3.resize(mp3.size() + 7200);
  const int flushed = lame_encode_flush(lame.get(), mp3.data() + used, int(mp3.size() - used));
  if (flushed < 0) throw std::runtime_error("lame flush failed");
  used += size_t(flushed);
  mp3.resize(used);

  // LAME reserved the first frame for the info tag; fill it in now that the
  // frame count and padding are known.
  unsigned char tag[2880];
  const size_t tagBytes = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
  if (tagBytes == 0 || tagBytes > mp3.size()) throw std::runtime_error("no LAME info frame");
  std::memcpy(mp3.data(), tag, tagBytes);
  WriteFile(path, mp3);
}

}  // namespace assetgen
