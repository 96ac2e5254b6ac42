/*
 * Renders sound effects sample by sample into a buffer of doubles, which ToClip finally scales to
 * 16-bit samples. Tone and Noise add to what is already there and return the object, so calls can
 * be chained and bursts may overlap. Noise draws from the shared random source, so the order of
 * Noise calls affects the result. ToClip leaves the mix unchanged.
 */
#include "common/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace Common {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAttackSeconds = 0.002;

}  // namespace

// The rate is at least 1 because later code divides by it, and a negative length gives an empty
// buffer.
SoundSynth::SoundSynth(int sampleRate, double seconds, std::uint64_t seed)
    : sampleRate_(std::max(1, sampleRate)),
      mix_(static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate_), 0.0),
      random_(seed) {}

double SoundSynth::Envelope(double t, double decay) {
  // Starting from zero avoids a click: the factor is 0.5 at 1 ms and 1 from 2 ms on.
  const double rise = std::min(1.0, t / kAttackSeconds);
  return rise * std::exp(-t / std::max(decay, 1e-4));
}

std::size_t SoundSynth::First(double start) const {
  return std::min(mix_.size(), static_cast<std::size_t>(std::max(0.0, start) * sampleRate_));
}

std::size_t SoundSynth::Last(double start, double duration) const {
  return std::min(mix_.size(), static_cast<std::size_t>(std::max(0.0, start + duration) * sampleRate_));
}

SoundSynth& SoundSynth::Tone(double start, double duration, double fromHz, double toHz, double amplitude,
                             double decay) {
  double phase = 0;
  const std::size_t first = First(start), last = Last(start, duration);
  for (std::size_t i = first; i < last; ++i) {
    const double t = static_cast<double>(i - first) / sampleRate_;
    const double hz = fromHz + (toHz - fromHz) * (duration > 0 ? t / duration : 0);
    // Summing the phase step by step keeps the wave continuous while hz changes during a glide.
    phase += 2 * kPi * hz / sampleRate_;
    mix_[i] += amplitude * Envelope(t, decay) * std::sin(phase);
  }
  return *this;
}

SoundSynth& SoundSynth::Noise(double start, double duration, double amplitude, double decay, double smoothing) {
  // At 1 the filter would ignore its input and stay silent, hence the limit of 0.99.
  const double keep = std::clamp(smoothing, 0.0, 0.99);
  double filtered = 0;
  const std::size_t first = First(start), last = Last(start, duration);
  for (std::size_t i = first; i < last; ++i) {
    const double t = static_cast<double>(i - first) / sampleRate_;
    const double white = random_.Value01() * 2 - 1;
    filtered = keep * filtered + (1 - keep) * white;  // one-pole low-pass
    mix_[i] += amplitude * Envelope(t, decay) * filtered;
  }
  return *this;
}

AudioClip SoundSynth::ToClip(std::string name, double peak) const {
  double loudest = 0;
  for (double s : mix_) loudest = std::max(loudest, std::fabs(s));
  // A silent mix gets gain 0 instead of a division by zero. With loudest 2 and peak 0.5 the gain
  // is 8191.75, so the loudest sample becomes 16384.
  const double gain = loudest > 0 ? std::clamp(peak, 0.0, 1.0) * 32767.0 / loudest : 0.0;
  AudioClip clip{std::move(name), sampleRate_, {}};
  clip.samples.reserve(mix_.size());
  for (double s : mix_) clip.samples.push_back(static_cast<std::int16_t>(std::lround(s * gain)));
  return clip;
}

}  // namespace Common
