#pragma once
// Builds short sound effects in code: tones and noise bursts with a quick
// attack and an exponential decay, mixed into one buffer and normalised.

#include <cstdint>
#include <string>
#include <vector>

#include "common/AudioClip.h"
#include "engine/Random.h"

namespace Common {

class SoundSynth {
 public:
  // An empty buffer of the given length; seed makes the noise repeatable.
  SoundSynth(int sampleRate, double seconds, std::uint64_t seed);

  // Adds a tone gliding from one frequency to another (Hz), starting at a time (s).
  SoundSynth& Tone(double start, double duration, double fromHz, double toHz, double amplitude, double decay);
  // Adds a noise burst; smoothing 0..1 darkens it (0 is white noise).
  SoundSynth& Noise(double start, double duration, double amplitude, double decay, double smoothing);

  // The mix as a clip, scaled so that its loudest sample reaches peak (0..1).
  AudioClip ToClip(std::string name, double peak) const;

 private:
  // The envelope at t seconds into a burst: a 2 ms rise, then exp(-t/decay).
  static double Envelope(double t, double decay);
  // Sample indexes of a burst, clipped to the buffer.
  std::size_t First(double start) const;
  std::size_t Last(double start, double duration) const;

  // Samples per second.
  int sampleRate_;
  // The mix so far, unscaled.
  std::vector<double> mix_;
  // The noise source.
  engine::Random random_;
};

}  // namespace Common
