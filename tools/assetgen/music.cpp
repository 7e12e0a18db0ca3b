// The two looping pieces: a drum machine, bass, chords, arpeggios and a lead
// whose melody a seeded generator writes over a fixed chord progression.
// Each piece is a whole number of bars; what rings past the end (reverb,
// delay, release tails) is folded back onto the start, so the loop is seamless.
#include <algorithm>
#include <array>

#include "sounds.h"

namespace assetgen {
namespace {

constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
// Extra length rendered after the last bar of a piece. MixDown folds it onto the start, so it has
// to stay shorter than the loop; whatever still sounds after these four seconds is cut off.
constexpr float kTailSeconds = 4.0f;

// Timing, key and the three buses of one piece. Instruments only add to the buses, so they may be
// called in any order, but all of them have to be in before MixDown reads the result.
struct Song {
  float bpm;
  int bars;
  int key;  // MIDI note of the tonic
  Stereo dry, delaySend, reverbSend;

  Song(float bpm, int bars, int key) : bpm(bpm), bars(bars), key(key) {
    // LoopSamples reads the members bpm and bars, which the initialiser list has already set when
    // this body runs. The buses start as silence because voices are summed into them.
    const size_t n = size_t(LoopSamples() + ToSamples(kTailSeconds));
    for (Stereo* bus : {&dry, &delaySend, &reverbSend}) bus->left.assign(n, 0), bus->right.assign(n, 0);
  }
  float Beat() const { return 60.0f / bpm; }
  int LoopSamples() const { return ToSamples(bars * 4 * Beat()); }
  // Sample index of a time given in beats from the start.
  int At(float beat) const { return ToSamples(beat * Beat()); }
  // MIDI note of scale degree `degree` (0 = tonic, 7 = an octave up) from octave offset.
  int Degree(int degree, int octave = 0) const {
    // The remainder is made non-negative first, so degrees below the tonic work too: degree -1
    // gives d = 6 and o = -1, hence key + 11 - 12, one semitone under the tonic.
    const int d = ((degree % 7) + 7) % 7;
    const int o = (degree - d) / 7;
    return key + kMajor[d] + 12 * (o + octave);
  }
};

// How much of a voice goes to the dry mix, the echo and the reverb.
struct Sends {
  float dry, delay = 0, reverb = 0;
};

// Adds one mono voice with constant-power panning (-1 left … 1 right); the
// voice is computed once per sample and fed to every bus it is sent to.
template <class Voice>
void Put(Song& s, float beat, float seconds, float pan, Sends sends, Voice voice) {
  // Pan -1 … 1 maps to an angle of 0 … π/2. The factor √2 makes a centred voice reach both sides
  // at gain 1; hard left gives about 1.41 on the left and 0 on the right.
  const float angle = (pan + 1) * 0.25f * 3.14159265f;
  const float gl = std::cos(angle) * 1.41421356f, gr = std::sin(angle) * 1.41421356f;
  const int at = s.At(beat);
  // A voice that would run past the buffer is cut at its end, and one starting beyond it gets a
  // count of zero or less and adds nothing. The start must not be negative, as nothing here checks
  // it.
  const int n = std::min(ToSamples(seconds), int(s.dry.left.size()) - at);
  // The voice is called exactly once per sample, in order. Instruments rely on this because their
  // oscillators, filters and decays carry state from one call to the next.
  for (int i = 0; i < n; ++i) {
    const float v = voice(float(i) / kSampleRate);
    const size_t k = size_t(at + i);
    s.dry.left[k] += v * gl * sends.dry;
    s.dry.right[k] += v * gr * sends.dry;
    if (sends.delay != 0) s.delaySend.left[k] += v * gl * sends.delay, s.delaySend.right[k] += v * gr * sends.delay;
    if (sends.reverb != 0) s.reverbSend.left[k] += v * gl * sends.reverb, s.reverbSend.right[k] += v * gr * sends.reverb;
  }
}

// ---- Drum machine --------------------------------------------------------

void Kick(Song& s, float beat, float gain) {
  Oscillator osc;
  // The seed comes from the beat, so a rebuild gives identical samples while hits on different
  // beats get different noise. The other drums do the same with their own factors.
  Noise click(uint64_t(beat * 97) + 1);
  Put(s, beat, 0.4f, 0, {gain}, [&](float t) {
    // The pitch drops from 164 Hz towards 44 Hz within a few hundredths of a second, which gives
    // the thump; the noise beside it lasts only a few milliseconds and marks the attack.
    const float hz = 44 + 120 * std::exp(-t / 0.032f);
    return osc.Next(hz, Shape::Sine) * std::exp(-t / 0.17f) + click.Next() * 0.25f * std::exp(-t / 0.0025f);
  });
}

void Snare(Song& s, float beat, float gain) {
  Oscillator body;
  Noise noise(uint64_t(beat * 131) + 2);
  Filter filter;
  auto voice = [&](float t) {
    const float n = filter.Band(noise.Next(), 2200, 0.9f);
    return body.Next(190, Shape::Sine) * 0.6f * std::exp(-t / 0.05f) + n * 1.4f * std::exp(-t / 0.1f);
  };
  Put(s, beat, 0.35f, 0.05f, {gain, 0, gain * 0.2f}, voice);
}

void Clap(Song& s, float beat, float gain) {
  Noise noise(uint64_t(beat * 173) + 3);
  Filter filter;
  auto voice = [&](float t) {
    // Three short bursts at 0, 11 and 23 ms imitate several hands, and a longer tail at 0.7
    // follows the last one. Taking the maximum rather than the sum keeps the envelope at 1 or
    // below where they overlap.
    float env = 0;
    for (float start : {0.0f, 0.011f, 0.023f})
      if (t >= start) env = std::max(env, std::exp(-(t - start) / 0.005f));
    env = std::max(env, 0.7f * (t > 0.023f ? std::exp(-(t - 0.023f) / 0.11f) : 0.0f));
    return filter.Band(noise.Next(), 1300, 1.2f) * 2.2f * env;
  };
  Put(s, beat, 0.4f, -0.05f, {gain, 0, gain * 0.35f}, voice);
}

void Hat(Song& s, float beat, float gain, bool open, float pan) {
  Noise noise(uint64_t(beat * 211) + 5);
  Filter filter;
  const float decay = open ? 0.16f : 0.03f;
  Put(s, beat, open ? 0.35f : 0.12f, pan, {gain},
      [&](float t) { return filter.High(noise.Next(), 7800, 0.8f) * std::exp(-t / decay); });
}

void Crash(Song& s, float beat, float gain) {
  // Each side gets its own noise seed, so the two channels are unrelated and the cymbal sounds
  // wide. The factor t * 400 fades it in over 2.5 ms, which avoids a click.
  for (int ch = 0; ch < 2; ++ch) {
    Noise noise(uint64_t(beat * 301) + 6 + ch);
    Filter filter;
    Put(s, beat, 2.2f, ch == 0 ? -0.5f : 0.5f, {gain, 0, gain * 0.3f},
        [&](float t) { return filter.High(noise.Next(), 5200, 0.6f) * std::exp(-t / 0.6f) * std::min(1.0f, t * 400); });
  }
}

// ---- Pitched instruments -------------------------------------------------

void Bass(Song& s, float beat, float beats, int midi, float gain, float bright) {
  Oscillator saw, sub;
  Filter filter;
  const float hz = MidiToHz(float(midi)), len = beats * s.Beat();
  Put(s, beat, len + 0.05f, 0, {gain}, [&](float t) {
    const float v = saw.Next(hz, Shape::Saw) * 0.6f + sub.Next(hz, Shape::Sine) * 0.8f;
    // The filter opens at the attack and closes quickly: with bright at 0.8 the cutoff falls from
    // 1500 Hz towards 220 Hz.
    const float cutoff = 220 + bright * 1600 * std::exp(-t / 0.09f);
    return filter.Low(v, cutoff, 1.1f) * Gate(t, 0.003f, len - 0.01f, 0.04f);
  });
}

// A bright chord hit: two detuned saws per note, spread across the stereo field.
void Stab(Song& s, float beat, float beats, const std::vector<int>& notes, float gain) {
  const float len = beats * s.Beat();
  for (size_t k = 0; k < notes.size(); ++k) {
    for (int d = 0; d < 2; ++d) {
      Oscillator osc(0.37f * float(k + d));
      Filter filter;
      const float hz = MidiToHz(notes[k] + (d == 0 ? -0.08f : 0.08f));
      // The sides swap on every other note, so the flat and the sharp saws are both found left and
      // right instead of one whole side sounding lower.
      const float pan = (d == 0 ? -0.45f : 0.45f) * (k % 2 == 0 ? 1.0f : -1.0f);
      Put(s, beat, len + 0.1f, pan, {gain, 0, gain * 0.35f}, [&](float t) {
        const float cutoff = 700 + 4200 * std::exp(-t / 0.12f);
        return filter.Low(osc.Next(hz, Shape::Saw), cutoff, 0.9f) * Gate(t, 0.003f, len, 0.08f) * std::exp(-t / 0.5f);
      });
    }
  }
}

void Pad(Song& s, float beat, float beats, const std::vector<int>& notes, float gain) {
  const float len = beats * s.Beat();
  for (size_t k = 0; k < notes.size(); ++k)
    for (int d = -1; d <= 1; d += 2) {
      Oscillator osc(0.21f * float(k * 3 + d + 1));
      Filter filter;
      const float hz = MidiToHz(notes[k] + d * 0.1f);
      Put(s, beat, len + 0.5f, d * 0.6f, {gain, 0, gain * 0.6f}, [&](float t) {
        return filter.Low(osc.Next(hz, Shape::Saw), 1300, 0.6f) * Gate(t, 0.25f, len, 0.45f);
      });
    }
}

// A short FM bell, for arpeggios.
void Bell(Song& s, float beat, int midi, float gain, float pan) {
  const float hz = MidiToHz(float(midi));
  // Per-sample factors: multiplying by them once per call yields exp(-t / 0.14) and exp(-t / 0.08)
  // without computing an exponential for each sample.
  const float ampDecay = std::exp(-1.0f / (0.14f * kSampleRate));
  const float modDecay = std::exp(-1.0f / (0.08f * kSampleRate));
  float phase = 0, amp = 1, index = 1.6f;
  Oscillator mod;
  Put(s, beat, 0.5f, pan, {gain, gain * 0.45f, 0}, [&](float t) {
    phase += hz / kSampleRate;
    // Only the fraction of a turn is kept, so the phase stays small and loses no float precision
    // over the note.
    phase -= std::floor(phase);
    const float v = std::sin(kTwoPi * phase + mod.Next(hz * 2, Shape::Sine) * index);
    // The modulation fades faster than the loudness, so the bell starts bright and ends close to a
    // pure sine.
    index *= modDecay;
    // A 2 ms linear rise. The amplitude decay has not begun yet, so the ramp meets it at 1 without
    // a jump.
    if (t < 0.002f) return v * t / 0.002f;
    amp *= ampDecay;
    return v * amp;
  });
}

// Vibrato fades in after the start of a note.
float VibratoDepth(float t) {
  // Zero up to 0.12 s and full from 0.30 s, with a smooth curve between: at 0.21 s, k is 0.5 and
  // so is the depth.
  const float k = std::clamp((t - 0.12f) / 0.18f, 0.0f, 1.0f);
  return k * k * (3 - 2 * k);
}

void Lead(Song& s, float beat, float beats, int midi, float gain, Shape shape, float cutoff) {
  const float len = beats * s.Beat();
  Oscillator osc, detuned;
  Filter filter;
  Put(s, beat, len + 0.1f, 0, {gain, gain * 0.45f, gain * 0.45f}, [&](float t) {
    // The swing is in semitones, at most 0.12 either way, and is added to the note number before
    // it is converted to a frequency.
    const float vib = 0.12f * std::sin(kTwoPi * 5.5f * t) * VibratoDepth(t);
    const float hz = MidiToHz(midi + vib);
    const float v = osc.Next(hz, shape) * 0.7f + detuned.Next(hz * 1.004f, Shape::Saw) * 0.3f;
    return filter.Low(v, cutoff, 0.8f) * Gate(t, 0.008f, len, 0.07f) * (0.85f + 0.15f * std::exp(-t / 0.2f));
  });
}

// ---- Melody --------------------------------------------------------------

struct Note {
  float beat, beats;
  int midi;
};

// Onsets of one bar in sixteenths.
using Rhythm = std::array<uint8_t, 16>;

// Melody draws from this table with rng.Int(5) and from the busy one with rng.Int(3), so those
// numbers must change together with the row counts.
constexpr Rhythm kRhythms[] = {
    {1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0},
    {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0},
    {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0},
};
constexpr Rhythm kBusyRhythms[] = {
    {1, 0, 1, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0},
    {1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0},
    {1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0},
};
constexpr Rhythm kCadence = {1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};

// Writes a melody over `progression` (one scale degree per bar), in phrases
// of four bars: a motif, an answer, the motif again fitted to its new chord,
// and a cadence that settles on a chord tone.
std::vector<Note> Melody(const Song& song, const std::vector<int>& progression, int firstBar, int bars, int low,
                         int high, bool busy, uint64_t seed) {
  // All random choices draw from this one generator in sequence. Adding, removing or reordering a
  // draw changes every later note of the melody, even with the same seed.
  Rng rng(seed);
  std::vector<Note> notes;
  auto chordTones = [&](int bar) {
    // Bars are counted from the start of the piece, so the progression needs at least firstBar +
    // bars entries.
    const int root = progression[size_t(bar)];
    return std::array<int, 3>{root, root + 2, root + 4};
  };
  auto toMidi = [&](int degree) { return song.Degree(degree); };
  auto nearestChordTone = [&](int bar, int around) {
    // Searches the chord over five octaves for the closest tone within low … high. If none fits,
    // the degree passed in comes back unchanged.
    int best = around, bestDist = 99;
    for (int octave = -2; octave <= 2; ++octave)
      for (int tone : chordTones(bar)) {
        const int d = tone + 7 * octave;
        const int dist = std::abs(d - around);
        const int midi = toMidi(d);
        if (midi < low || midi > high) continue;
        // Two tones equally far away are decided by a coin toss, which is drawn only on such a
        // tie.
        if (dist < bestDist || (dist == bestDist && rng.Uniform() < 0.5f)) best = d, bestDist = dist;
      }
    return best;
  };

  // Degrees are 7 to the octave; the melody is pulled back towards the middle
  // of its range so it neither sinks nor climbs away over the phrases.
  const int centre = int(std::lround((low + high) / 2.0f - song.key) * 7 / 12);
  auto pull = [&](int degree) { return degree > centre + 3 ? -1 : degree < centre - 3 ? 1 : 0; };
  int current = nearestChordTone(firstBar, centre);
  bool repeated = false;
  std::vector<int> motifSteps;
  Rhythm motifRhythm{};
  for (int b = 0; b < bars; ++b) {
    const int bar = firstBar + b;
    const int place = b % 4;
    Rhythm rhythm;
    if (place == 3)
      rhythm = kCadence;
    else if (place == 2)
      rhythm = motifRhythm;
    else
      rhythm = busy ? kBusyRhythms[rng.Int(3)] : kRhythms[rng.Int(5)];
    if (place == 0) motifRhythm = rhythm;

    std::vector<int> steps;
    int onsetIndex = 0;
    for (int step = 0; step < 16; ++step) {
      if (!rhythm[size_t(step)]) continue;
      int next;
      // The motif returns as intervals, not pitches, so it follows wherever the melody now stands.
      // Its notes on steps 0 and 8 are then moved to the new bar's chord, and later intervals
      // continue from there.
      if (place == 2 && onsetIndex < int(motifSteps.size())) {
        next = current + motifSteps[size_t(onsetIndex)];
        if (step % 8 == 0) next = nearestChordTone(bar, next);
      } else if (step % 4 == 0) {
        // On a beat the melody moves up to two degrees at random, plus two towards the centre if
        // it has strayed, and lands on a chord tone.
        next = nearestChordTone(bar, current + rng.Int(5) - 2 + 2 * pull(current));
      } else {
        const int bias = pull(current);
        // Between beats it walks by one degree, or sometimes two. Far from the centre it heads
        // back in 70% of cases and otherwise picks a direction evenly.
        const int dir = bias != 0 && rng.Uniform() < 0.7f ? bias : (rng.Uniform() < 0.5f ? -1 : 1);
        next = current + dir * (rng.Uniform() < 0.8f ? 1 : 2);
      }
      // Never three equal notes in a row.
      if (next == current && repeated) next += pull(current) != 0 ? pull(current) : 1;
      repeated = next == current;
      while (toMidi(next) > high) next -= 2;
      while (toMidi(next) < low) next += 2;
      // The interval is stored after the corrections above, so the motif repeats what was really
      // played.
      steps.push_back(next - current);
      current = next;
      // A note lasts until the next onset or the end of the bar. Onsets at steps 0 and 3 give
      // length 3, which sounds for 3 * 0.25 * 0.8 = 0.6 beats; the rest is a small gap before the
      // next note.
      int length = 1;
      while (step + length < 16 && !rhythm[size_t(step + length)]) ++length;
      // The last cadence note is fitted to the chord once more, because the repeat and range
      // corrections may have moved it off.
      if (place == 3 && step == 8) {
        current = nearestChordTone(bar, current);
        length = 8;
      }
      const float beats = length * 0.25f * (length >= 4 ? 0.92f : 0.8f);
      // The onset is counted from the start of the piece (bar 8, step 6 is beat 33.5), so melodies
      // of different sections can simply be joined.
      notes.push_back({bar * 4 + step * 0.25f, beats, toMidi(current)});
      ++onsetIndex;
    }
    if (place == 0) motifSteps = steps;
  }
  return notes;
}

// Takes every other scale degree, so the scale decides between major and minor: in F, degree 0
// gives 65, 69, 72 and degree 1 gives 67, 70, 74.
std::vector<int> Triad(const Song& s, int degree, int octave) {
  return {s.Degree(degree, octave), s.Degree(degree + 2, octave), s.Degree(degree + 4, octave)};
}

// Delay and reverb, then the folded tail and a gentle master limiter.
Stereo MixDown(Song& s, float delayBeats, float feedback, float reverbLevel) {
  const size_t n = s.dry.left.size();
  const int delay = s.At(delayBeats);
  // This holds the send plus its feedback, not yet shifted in time. The first echo is delayed only
  // when the output loop below reads it at i - delay.
  Stereo delayed{Samples(n), Samples(n)};
  for (size_t i = 0; i < n; ++i) {
    // Ping-pong: each repeat crosses to the other side.
    const float inL = s.delaySend.left[i] + (i >= size_t(delay) ? delayed.right[i - size_t(delay)] * feedback : 0);
    const float inR = s.delaySend.right[i] + (i >= size_t(delay) ? delayed.left[i - size_t(delay)] * feedback : 0);
    delayed.left[i] = inL;
    delayed.right[i] = inR;
  }
  // A copy of the reverb bus, to which some of the echo line is added so that the repeats get a
  // room of their own.
  Stereo wetIn = s.reverbSend;
  for (size_t i = 0; i < n; ++i) {
    wetIn.left[i] += delayed.left[i] * 0.3f;
    wetIn.right[i] += delayed.right[i] * 0.3f;
  }
  const Stereo wet = Reverb(wetIn, 0.84f, 0.3f, 17);
  Stereo out{Samples(n), Samples(n)};
  for (size_t i = 0; i < n; ++i) {
    // The value n stands for "no echo yet" during the first delay time. Reading the opposite side
    // below makes even the first repeat cross over.
    const size_t d = i >= size_t(delay) ? i - size_t(delay) : n;
    out.left[i] = s.dry.left[i] + (d < n ? delayed.right[d] : 0) * 0.55f + wet.left[i] * reverbLevel;
    out.right[i] = s.dry.right[i] + (d < n ? delayed.left[d] : 0) * 0.55f + wet.right[i] * reverbLevel;
  }
  const size_t loop = size_t(s.LoopSamples());
  // Must come before the peak is measured, since the folded tail adds to the opening and can make
  // it louder.
  for (size_t i = loop; i < n; ++i) {
    out.left[i - loop] += out.left[i];
    out.right[i - loop] += out.right[i];
  }
  out.left.resize(loop);
  out.right.resize(loop);
  float peak = 0;
  for (const Samples* ch : {&out.left, &out.right})
    for (float v : *ch) peak = std::max(peak, std::fabs(v));
  // Scales the loudest sample to 1.6 before tanh, and norm brings it back to 0.93. Quieter parts
  // gain in relation: a sample at half the peak ends near 0.67. The floor avoids a division by
  // zero on silence.
  const float drive = 1.6f / std::max(peak, 1e-6f);
  const float norm = 0.93f / std::tanh(1.6f);
  for (Samples* ch : {&out.left, &out.right})
    for (float& v : *ch) v = std::tanh(v * drive) * norm;
  return out;
}

}  // namespace

Stereo MakeGameMusic() {
  // Lively pop in F major at 126 BPM: 16 bars, 30.5 seconds.
  Song s(126, 16, 65);
  const std::vector<int> progression = {0, 4, 5, 3, 0, 4, 3, 4, 5, 3, 0, 4, 5, 3, 1, 4};
  for (int bar = 0; bar < s.bars; ++bar) {
    const float b0 = bar * 4.0f;
    const int chord = progression[size_t(bar)];
    const bool second = bar >= 8;
    for (int beat = 0; beat < 4; ++beat) {
      // On the last beat of each half, kick and clap give way to four snare hits rising from 0.25
      // to 0.55.
      const bool fill = (bar == 7 || bar == 15) && beat == 3;
      if (!fill) Kick(s, b0 + beat, 0.9f);
      if (beat % 2 == 1 && !fill) Clap(s, b0 + beat, 0.45f);
      Hat(s, b0 + beat + 0.5f, 0.22f, beat == 3 && bar % 2 == 1, 0.3f);
      if (second) Hat(s, b0 + beat + 0.25f, 0.09f, false, -0.3f), Hat(s, b0 + beat + 0.75f, 0.09f, false, -0.3f);
      if (fill)
        for (int k = 0; k < 4; ++k) Snare(s, b0 + beat + k * 0.25f, 0.25f + 0.1f * k);
    }
    if (bar % 8 == 0) Crash(s, b0, 0.18f);
    static constexpr int kBassOctaves[] = {0, 0, 1, 0, 0, 0, 1, 0};
    for (int e = 0; e < 8; ++e)
      Bass(s, b0 + e * 0.5f, 0.45f, s.Degree(chord, -2) + 12 * kBassOctaves[e], e % 2 == 0 ? 0.55f : 0.42f, 0.8f);
    Pad(s, b0, 4, Triad(s, chord, -1), 0.05f);
    if (!second) {
      for (int beat = 0; beat < 4; ++beat) Stab(s, b0 + beat + 0.5f, 0.35f, Triad(s, chord, 0), 0.06f);
    } else {
      // Six notes climb over two octaves (77, 81, 84, 89, 93, 96 on the tonic chord), then repeat.
      // Sixteen steps are not a multiple of six, so the run breaks off and starts afresh at each
      // bar.
      const std::vector<int> tones = Triad(s, chord, 1);
      for (int k = 0; k < 16; ++k)
        Bell(s, b0 + k * 0.25f, tones[size_t(k % 3)] + (k % 6 >= 3 ? 12 : 0), 0.1f, k % 2 == 0 ? -0.5f : 0.5f);
    }
  }
  std::vector<Note> melody = Melody(s, progression, 0, 8, 67, 84, false, 1234);
  // The second half sings five semitones higher than the first, with its own seed and therefore
  // its own motifs.
  const std::vector<Note> chorus = Melody(s, progression, 8, 8, 72, 89, false, 5678);
  melody.insert(melody.end(), chorus.begin(), chorus.end());
  for (const Note& n : melody) Lead(s, n.beat, n.beats, n.midi, 0.16f, Shape::Square, 3600);
  return MixDown(s, 0.75f, 0.35f, 0.28f);
}

Stereo MakeFeverMusic() {
  // Faster and brighter: A major at 150 BPM, 20 bars, 32 seconds.
  Song s(150, 20, 69);
  // One degree per bar, so the list has to be as long as the song's 20 bars.
  const std::vector<int> progression = {5, 3, 0, 4, 5, 3, 0, 4, 3, 4, 2, 5, 3, 4, 0, 0, 5, 3, 4, 4};
  for (int bar = 0; bar < s.bars; ++bar) {
    const float b0 = bar * 4.0f;
    const int chord = progression[size_t(bar)];
    for (int beat = 0; beat < 4; ++beat) {
      // The fill takes two beats here. Its first beat keeps the kick, while the clap of beat 3
      // drops out.
      const bool fill = (bar == 7 || bar == 15 || bar == 19) && beat >= 2;
      if (!fill || beat == 2) Kick(s, b0 + beat, 0.95f);
      if (beat % 2 == 1 && !fill) Clap(s, b0 + beat, 0.5f);
      // The third sixteenth is left out because the open hat below takes that place.
      for (int k : {0, 1, 3}) Hat(s, b0 + beat + k * 0.25f, k == 0 ? 0.1f : 0.07f, false, 0.35f);
      Hat(s, b0 + beat + 0.5f, 0.2f, true, -0.25f);
      // Eight hits grow through both beats: 0.22 to 0.34 in the first, 0.46 to 0.58 in the second.
      if (fill)
        for (int k = 0; k < 4; ++k) Snare(s, b0 + beat + k * 0.25f, 0.22f + 0.06f * (beat - 2) * 4 + 0.04f * k);
    }
    if (bar % 4 == 0) Crash(s, b0, 0.2f);
    // Rolling bass: three sixteenths after every kick.
    for (int beat = 0; beat < 4; ++beat)
      for (int k = 1; k < 4; ++k) Bass(s, b0 + beat + k * 0.25f, 0.2f, s.Degree(chord, -2), 0.38f, 1.0f);
    static constexpr float kStabSteps[] = {0, 0.75f, 1.5f, 2.5f, 3.0f};
    for (float at : kStabSteps) Stab(s, b0 + at, 0.4f, Triad(s, chord, 0), 0.055f);
    Pad(s, b0, 4, Triad(s, chord, -1), 0.035f);
    const std::vector<int> tones = Triad(s, chord, 1);
    // The arpeggio goes up the chord and back down in four steps; the second half of the bar plays
    // it an octave higher.
    static constexpr int kArp[] = {0, 1, 2, 1};
    for (int k = 0; k < 16; ++k)
      Bell(s, b0 + k * 0.25f, tones[size_t(kArp[k % 4])] + (k >= 8 ? 12 : 0), 0.075f, k % 2 == 0 ? -0.6f : 0.6f);
  }
  std::vector<Note> melody = Melody(s, progression, 0, 8, 73, 90, true, 4242);
  const std::vector<Note> middle = Melody(s, progression, 8, 8, 76, 93, true, 777);
  // The last four bars are one complete phrase, back in the opening range and with the calmer
  // rhythms, which leads into the repeat of the loop.
  const std::vector<Note> last = Melody(s, progression, 16, 4, 73, 90, false, 99);
  melody.insert(melody.end(), middle.begin(), middle.end());
  melody.insert(melody.end(), last.begin(), last.end());
  for (const Note& n : melody) Lead(s, n.beat, n.beats, n.midi, 0.14f, Shape::Saw, 5200);
  return MixDown(s, 0.75f, 0.3f, 0.22f);
}

}  // namespace assetgen
