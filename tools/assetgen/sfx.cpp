// The fifteen sound effects. Each is short, starts at once (the game plays
// them on the frame of the event) and has its own character, so a player can
// tell events apart without looking.
#include <algorithm>

#include "sounds.h"

namespace assetgen {
namespace {

// A silent buffer; the Add functions sum their layers into it, and whatever runs past its end is
// dropped.
Samples Make(float seconds) { return Samples(size_t(ToSamples(seconds)), 0.0f); }
float T(size_t i) { return float(i) / kSampleRate; }

// Adds a tone whose pitch and level follow functions of the note's own time.
template <class Pitch, class Level>
void AddTone(Samples& s, float start, float length, Shape shape, Pitch pitch, Level level) {
  Oscillator osc;
  const size_t from = size_t(ToSamples(start));
  // Cuts the note at the buffer's end. If start lies beyond it, from is greater than to and the
  // loop does nothing.
  const size_t to = std::min(s.size(), from + size_t(ToSamples(length)));
  for (size_t i = from; i < to; ++i) {
    const float t = T(i - from);
    s[i] += osc.Next(pitch(t), shape) * level(t);
  }
}

// Two-operator FM: bell and metal tones.
template <class Level>
void AddBell(Samples& s, float start, float length, float hz, float ratio, float index, Level level) {
  Oscillator modulator;
  const size_t from = size_t(ToSamples(start));
  const size_t to = std::min(s.size(), from + size_t(ToSamples(length)));
  float phase = 0;
  for (size_t i = from; i < to; ++i) {
    const float t = T(i - from);
    const float env = level(t);
    // The modulator is scaled by env as well, so the tone loses its bright overtones as it fades.
    const float mod = modulator.Next(hz * ratio, Shape::Sine) * index * env;
    phase += hz / kSampleRate;
    // Keeps the phase in 0 to 1, for example 1.01 becomes 0.01, so a float doesn't lose precision
    // over a long note.
    phase -= std::floor(phase);
    s[i] += std::sin(kTwoPi * phase + mod) * env;
  }
}

// Filtered noise; cutoff(t) in Hz, `band` picks the band-pass output instead
// of the low-pass one.
template <class Cutoff, class Level>
void AddNoise(Samples& s, float start, float length, uint64_t seed, bool band, Cutoff cutoff, Level level) {
  Noise noise(seed);
  Filter filter;
  const size_t from = size_t(ToSamples(start));
  const size_t to = std::min(s.size(), from + size_t(ToSamples(length)));
  for (size_t i = from; i < to; ++i) {
    const float t = T(i - from);
    const Filter::Out o = filter.Run(noise.Next(), cutoff(t), band ? 2.0f : 0.8f);
    s[i] += (band ? o.band : o.low) * level(t);
  }
}

// Moves exponentially from one value towards the other without passing it; time is the time
// constant. Glide(0.03, 420, 110, 0.03) is 110 + 310 * 0.368, about 224.
float Glide(float t, float from, float to, float time) { return to + (from - to) * std::exp(-t / time); }

// Three layers: a burst of band-passed noise for the smack, a sine dropping from 420 towards 110
// Hz for the thump, and a quieter square blip 5 ms later. Finish comes after the last layer, here
// and in the other sounds, because it takes the summed buffer.
Samples NormalHit() {
  Samples s = Make(0.18f);
  AddNoise(s, 0, 0.08f, 1, true, [](float) { return 2600.0f; }, [](float t) { return 1.2f * Pluck(t, 0.001f, 0.018f); });
  AddTone(s, 0, 0.16f, Shape::Sine, [](float t) { return Glide(t, 420, 110, 0.03f); },
          [](float t) { return 0.9f * Pluck(t, 0.002f, 0.05f); });
  AddTone(s, 0.005f, 0.05f, Shape::Square, [](float t) { return Glide(t, 1100, 500, 0.02f); },
          [](float t) { return 0.18f * Pluck(t, 0.001f, 0.015f); });
  Finish(s, 0.75f, 0.001f, 0.01f);
  return s;
}

Samples GoodHit() {
  Samples s = Make(0.42f);
  AddTone(s, 0, 0.1f, Shape::Sine, [](float t) { return Glide(t, 900, 160, 0.02f); },
          [](float t) { return Pluck(t, 0.001f, 0.03f); });
  AddNoise(s, 0, 0.12f, 2, true, [](float t) { return Glide(t, 6000, 1800, 0.03f); },
           [](float t) { return 1.1f * Pluck(t, 0.001f, 0.03f); });
  const float notes[] = {88, 95};  // E6, B6
  for (int i = 0; i < 2; ++i) {
    const float hz = MidiToHz(notes[i]);
    AddTone(s, 0.03f + i * 0.06f, 0.3f, Shape::Triangle, [hz](float) { return hz; },
            [](float t) { return 0.45f * Pluck(t, 0.002f, 0.09f); });
    AddTone(s, 0.03f + i * 0.06f, 0.3f, Shape::Square, [hz](float) { return hz * 2; },
            [](float t) { return 0.06f * Pluck(t, 0.002f, 0.05f); });
  }
  Finish(s, 0.8f, 0.001f, 0.02f);
  return s;
}

Samples GetItem() {
  Samples s = Make(0.6f);
  const float notes[] = {84, 88, 91, 96};  // C6 E6 G6 C7
  // Four notes 55 ms apart, each 0.45 s long, so they overlap into a chord. The last starts at
  // 0.165 and would end at 0.615, so the 0.6 s buffer trims it.
  for (int i = 0; i < 4; ++i) {
    const float hz = MidiToHz(notes[i]);
    AddBell(s, i * 0.055f, 0.45f, hz, 2.0f, 1.2f, [](float t) { return 0.5f * Pluck(t, 0.002f, 0.12f); });
  }
  AddNoise(s, 0.05f, 0.5f, 3, true, [](float) { return 9000.0f; },
           [](float t) { return 0.25f * Pluck(t, 0.05f, 0.12f) * (0.6f + 0.4f * std::sin(t * 90)); });
  Finish(s, 0.75f, 0.001f, 0.03f);
  return s;
}

Samples Lock() {
  Samples s = Make(0.75f);
  // A ratio of 1.414 puts the overtones off the harmonic series, which sounds like struck metal
  // rather than a clear note.
  AddBell(s, 0, 0.3f, 620, 1.414f, 4.0f, [](float t) { return 0.7f * Pluck(t, 0.001f, 0.05f); });
  AddTone(s, 0, 0.2f, Shape::Sine, [](float t) { return Glide(t, 180, 70, 0.04f); },
          [](float t) { return 0.7f * Pluck(t, 0.001f, 0.06f); });
  // Icy shimmer sliding down: the field freezing.
  for (int i = 0; i < 3; ++i) {
    const float base = 3400.0f - i * 500;
    AddTone(s, 0.06f + i * 0.05f, 0.6f, Shape::Sine, [base](float t) { return Glide(t, base, base * 0.6f, 0.25f); },
            [](float t) { return 0.22f * Pluck(t, 0.01f, 0.16f) * (0.7f + 0.3f * std::sin(t * 120)); });
  }
  Finish(s, 0.75f, 0.001f, 0.04f);
  return s;
}

Samples TimeUp() {
  Samples s = Make(1.5f);
  const float notes[] = {79, 76, 72};  // G5 E5 C5
  const float starts[] = {0, 0.18f, 0.36f};
  const float lengths[] = {0.14f, 0.14f, 0.9f};
  for (int i = 0; i < 3; ++i) {
    const float hz = MidiToHz(notes[i]);
    const float len = lengths[i];
    // Vibrato of 6 Hz and 0.6 percent whose depth grows from zero over the first quarter second,
    // so the attack is in tune.
    AddTone(s, starts[i], len + 0.2f, Shape::Square,
            [hz](float t) { return hz * (1 + 0.006f * std::sin(kTwoPi * 6 * t) * std::min(1.0f, t * 4)); },
            [len](float t) { return 0.28f * Gate(t, 0.005f, len, 0.15f); });
    AddTone(s, starts[i], len + 0.2f, Shape::Triangle, [hz](float) { return hz / 2; },
            [len](float t) { return 0.35f * Gate(t, 0.005f, len, 0.15f); });
  }
  AddBell(s, 0.36f, 1.1f, MidiToHz(48), 1.4f, 2.0f, [](float t) { return 0.5f * Pluck(t, 0.002f, 0.35f); });
  Finish(s, 0.8f, 0.002f, 0.06f);
  return s;
}

Samples Dokuro() {
  Samples s = Make(0.8f);
  Filter filter;
  Oscillator a, b, lfo;
  // Written as its own loop because the filter has to run over the sum of both saws.
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    const float wobble = 1 + 0.04f * lfo.Next(7, Shape::Sine);
    const float hz = Glide(t, 240, 95, 0.3f) * wobble;
    // The second saw is 1.2 percent sharp; at 95 Hz that is about 1.1 Hz, heard as a slow beating.
    const float v = a.Next(hz, Shape::Saw) + b.Next(hz * 1.012f, Shape::Saw);
    s[i] = filter.Low(v, 300 + 1600 * Pluck(t, 0.01f, 0.2f), 2.5f) * 0.5f * Gate(t, 0.01f, 0.55f, 0.2f);
  }
  // Must follow the loop above, which assigns s[i] instead of adding and would wipe out a layer
  // written earlier.
  AddNoise(s, 0, 0.5f, 6, true, [](float t) { return Glide(t, 1200, 300, 0.2f); },
           [](float t) { return 0.5f * Pluck(t, 0.02f, 0.15f); });
  Finish(s, 0.8f, 0.003f, 0.05f);
  return s;
}

Samples GetPoint() {
  Samples s = Make(0.35f);
  // B5 then E6, the second starting at 65 ms, just before the first ends at 70 ms, so there's no
  // gap.
  AddTone(s, 0, 0.07f, Shape::Square, [](float) { return MidiToHz(83); }, [](float t) { return 0.3f * Gate(t, 0.001f, 0.06f, 0.005f); });
  AddTone(s, 0.065f, 0.28f, Shape::Square, [](float) { return MidiToHz(88); }, [](float t) { return 0.3f * Pluck(t, 0.001f, 0.09f); });
  Finish(s, 0.6f, 0.001f, 0.02f);
  return s;
}

Samples GetBigPoint() {
  Samples s = Make(0.9f);
  // B5, E6, G6, B6, E7: the first two are GetPoint's notes, carried on upwards.
  const float notes[] = {83, 88, 91, 95, 100};
  for (int i = 0; i < 5; ++i) {
    const float hz = MidiToHz(notes[i]);
    const float tail = i == 4 ? 0.2f : 0.07f;
    AddTone(s, i * 0.055f, 0.6f, Shape::Square, [hz](float) { return hz; },
            [tail](float t) { return 0.22f * Pluck(t, 0.001f, tail); });
    AddBell(s, i * 0.055f, 0.6f, hz, 3.0f, 0.8f, [tail](float t) { return 0.2f * Pluck(t, 0.001f, tail * 1.5f); });
  }
  AddNoise(s, 0.2f, 0.6f, 8, true, [](float) { return 10000.0f; },
           [](float t) { return 0.2f * Pluck(t, 0.02f, 0.15f) * (0.5f + 0.5f * std::sin(t * 140)); });
  Finish(s, 0.75f, 0.001f, 0.05f);
  return s;
}

Samples Bom() {
  Samples s = Make(1.4f);
  // The low-pass cutoff falls from 5000 towards 160 Hz, so the blast opens bright and ends as a
  // rumble.
  AddNoise(s, 0, 1.4f, 9, false, [](float t) { return Glide(t, 5000, 160, 0.12f); },
           [](float t) { return 1.6f * Pluck(t, 0.002f, 0.35f); });
  AddTone(s, 0, 0.6f, Shape::Sine, [](float t) { return Glide(t, 110, 32, 0.08f); },
          [](float t) { return 1.2f * Pluck(t, 0.002f, 0.22f); });
  Noise crackle(10);
  // One generator picks when and how loud the pops are, the other supplies their noise; an extra
  // draw from pops would shift all later pops.
  Rng pops(11);
  for (int i = 0; i < 40; ++i) {
    const size_t at = size_t(ToSamples(pops.Range(0.05f, 0.9f)));
    const float level = pops.Range(0.1f, 0.4f);
    // A pop decays by a factor of e every 60 samples, so at 300 it is down to about 0.7 percent
    // and can stop without a click.
    for (size_t k = 0; k < 300 && at + k < s.size(); ++k) s[at + k] += crackle.Next() * level * std::exp(-float(k) / 60);
  }
  // Soft clipping of the whole mix: 1 becomes 0.92 and 2 becomes 0.997, so peaks are squeezed
  // below 1 and the blast sounds denser.
  for (float& v : s) v = std::tanh(v * 1.6f);
  Finish(s, 0.9f, 0.001f, 0.1f);
  return s;
}

Samples Headshot() {
  Samples s = Make(0.5f);
  // The 30 ms crack leads; the bell follows 4 ms and the falling ping 10 ms later, with a low
  // thump under the start.
  AddNoise(s, 0, 0.03f, 12, true, [](float) { return 5200.0f; }, [](float t) { return 2.0f * Pluck(t, 0.0005f, 0.006f); });
  AddBell(s, 0.004f, 0.45f, 2350, 2.76f, 1.5f, [](float t) { return 0.55f * Pluck(t, 0.001f, 0.07f); });
  AddTone(s, 0.01f, 0.35f, Shape::Sine, [](float t) { return Glide(t, 3200, 1300, 0.08f); },
          [](float t) { return 0.35f * Pluck(t, 0.002f, 0.09f); });
  AddTone(s, 0, 0.12f, Shape::Sine, [](float t) { return Glide(t, 300, 90, 0.03f); },
          [](float t) { return 0.6f * Pluck(t, 0.001f, 0.035f); });
  Finish(s, 0.85f, 0.0008f, 0.03f);
  return s;
}

Samples FallSmall() {
  Samples s = Make(0.45f);
  // Drops 4.2 octaves a second without levelling off as Glide would: after 0.42 s it is at 880 /
  // 3.4, about 259 Hz. The triangle below does the same an octave higher.
  AddTone(s, 0, 0.42f, Shape::Sine, [](float t) { return 880 * std::exp2(-t * 4.2f); },
          [](float t) { return 0.6f * Gate(t, 0.005f, 0.3f, 0.1f); });
  AddTone(s, 0, 0.42f, Shape::Triangle, [](float t) { return 1760 * std::exp2(-t * 4.2f); },
          [](float t) { return 0.15f * Gate(t, 0.005f, 0.3f, 0.1f); });
  Finish(s, 0.65f, 0.003f, 0.04f);
  return s;
}

Samples FallBig() {
  Samples s = Make(0.9f);
  Filter filter;
  Oscillator a, b;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = T(i);
    // Three octaves a second, from 330 Hz to about 51 at the end; the square runs an octave below
    // the saw for weight.
    const float hz = 330 * std::exp2(-t * 3.0f);
    const float v = a.Next(hz, Shape::Saw) + 0.6f * b.Next(hz * 0.5f, Shape::Square);
    // Assigns rather than adds, so the thump has to be added after the loop. The cutoff falls
    // along with the pitch but not below 200 Hz.
    s[i] = filter.Low(v, 2200 * std::exp2(-t * 2) + 200, 1.2f) * 0.45f * Gate(t, 0.005f, 0.65f, 0.2f);
  }
  AddTone(s, 0, 0.3f, Shape::Sine, [](float t) { return Glide(t, 120, 45, 0.06f); },
          [](float t) { return 0.9f * Pluck(t, 0.002f, 0.1f); });
  Finish(s, 0.8f, 0.002f, 0.06f);
  return s;
}

Samples Alarm() {
  Samples s = Make(1.3f);
  for (int i = 0; i < 4; ++i) {
    // C6 and G5 in turn, 0.3 s apart and 0.22 s long, which leaves 80 ms of silence between beeps.
    const float hz = i % 2 == 0 ? 1046.5f : 784.0f;
    AddTone(s, i * 0.3f, 0.22f, Shape::Square, [hz](float) { return hz; },
            [](float t) { return 0.3f * Gate(t, 0.004f, 0.17f, 0.04f); });
    AddTone(s, i * 0.3f, 0.22f, Shape::Sine, [hz](float) { return hz * 2; },
            [](float t) { return 0.2f * Gate(t, 0.004f, 0.17f, 0.04f); });
  }
  Finish(s, 0.7f, 0.002f, 0.05f);
  return s;
}

Samples Pause() {
  Samples s = Make(0.55f);
  // A ratio of 1 keeps the overtones harmonic, so it is softer than Lock's clang; E6 to B5 falls,
  // the reverse of GetPoint's rise.
  AddBell(s, 0, 0.5f, MidiToHz(88), 1.0f, 0.6f, [](float t) { return 0.5f * Pluck(t, 0.003f, 0.12f); });
  AddBell(s, 0.09f, 0.45f, MidiToHz(83), 1.0f, 0.6f, [](float t) { return 0.5f * Pluck(t, 0.003f, 0.14f); });
  Finish(s, 0.6f, 0.002f, 0.05f);
  return s;
}

Samples ButtonClick() {
  Samples s = Make(0.09f);
  AddTone(s, 0, 0.07f, Shape::Sine, [](float t) { return Glide(t, 1900, 1000, 0.015f); },
          [](float t) { return 0.8f * Pluck(t, 0.0008f, 0.018f); });
  AddNoise(s, 0, 0.02f, 15, true, [](float) { return 4500.0f; }, [](float t) { return 0.6f * Pluck(t, 0.0005f, 0.004f); });
  Finish(s, 0.6f, 0.0008f, 0.015f);
  return s;
}

constexpr SoundJob kSounds[] = {
    {"resource/etc/se/hit_normal.wav", NormalHit},
    {"resource/etc/se/hit_good.wav", GoodHit},
    {"resource/etc/se/getitem.wav", GetItem},
    {"resource/etc/se/lock.wav", Lock},
    {"resource/etc/se/timeup.wav", TimeUp},
    {"resource/etc/se/dokuro.wav", Dokuro},
    {"resource/etc/se/pointget.wav", GetPoint},
    {"resource/etc/se/pointget_big.wav", GetBigPoint},
    {"resource/etc/se/bom.wav", Bom},
    {"resource/etc/se/headshot.wav", Headshot},
    {"resource/etc/se/fall_small.wav", FallSmall},
    {"resource/etc/se/fall_big.wav", FallBig},
    {"resource/etc/se/alarm.wav", Alarm},
    {"resource/etc/se/pause.wav", Pause},
    {"resource/etc/se/btn_click.wav", ButtonClick},
};

constexpr MusicJob kMusic[] = {
    {"resource/etc/bgm/deformation.mp3", MakeGameMusic},
    {"resource/etc/bgm/sixth_sense.mp3", MakeFeverMusic},
};

}  // namespace

// The tables are static, so the returned spans stay valid for the whole run.
std::span<const SoundJob> SoundJobs() { return kSounds; }
std::span<const MusicJob> MusicJobs() { return kMusic; }

}  // namespace assetgen
