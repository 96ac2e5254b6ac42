/*
 * Builds the game's sound effects in code instead of loading recordings. Each recipe pairs a name,
 * length and volume with a function that draws tones and noise into a synthesiser. GeneratedSounds
 * runs the recipes in order, turns each drawing into a clip and returns the clips with their
 * volumes, leaving the source empty.
 */
#include "common/GeneratedSounds.h"

#include <functional>

#include "common/SoundName.h"
#include "common/SoundSynth.h"

namespace Common {
namespace {

constexpr int kRate = 22050;
constexpr double kPeak = 0.9;

// How one effect is drawn.
struct Recipe {
  const char* name;
  double seconds;
  float volume;
  std::function<void(SoundSynth&)> draw;
};

// A run of short noise ticks, as of cards brushing past each other.
void Ticks(SoundSynth& s, int count, double every, double smoothing) {
  // Each tick starts where the previous one ends, so a run takes count * every seconds and has to
  // fit the recipe's length: CardSort uses 3 * 0.08 = 0.24 of 0.25 s, CardDeal 6 * 0.065 = 0.39 of
  // 0.4 s.
  for (int i = 0; i < count; ++i) s.Noise(i * every, every, 0.8, every / 3, smoothing);
}

// One recipe per SoundName, in the order of SoundName.
std::vector<Recipe> Recipes() {
  return {
      {SoundName::Click, 0.05, 0.6f,
       [](SoundSynth& s) { s.Tone(0, 0.04, 1800, 1200, 0.9, 0.008).Noise(0, 0.01, 0.3, 0.003, 0.5); }},
      {SoundName::CollectCoin, 0.45, 0.8f,
       [](SoundSynth& s) { s.Tone(0, 0.12, 988, 988, 0.6, 0.08).Tone(0.08, 0.37, 1319, 1319, 0.6, 0.15); }},
      {SoundName::CardGive, 0.15, 0.7f, [](SoundSynth& s) { s.Noise(0, 0.15, 0.8, 0.06, 0.35); }},
      {SoundName::CardTake, 0.22, 0.7f,
       [](SoundSynth& s) { s.Noise(0, 0.22, 0.7, 0.1, 0.7).Tone(0, 0.06, 300, 200, 0.3, 0.03); }},
      {SoundName::CardSort, 0.25, 0.6f, [](SoundSynth& s) { Ticks(s, 3, 0.08, 0.5); }},
      {SoundName::CardDeal, 0.4, 0.7f, [](SoundSynth& s) { Ticks(s, 6, 0.065, 0.3); }},
      {SoundName::HandWin, 0.4, 0.8f,
       [](SoundSynth& s) {
         s.Tone(0, 0.2, 523, 523, 0.5, 0.1).Tone(0.08, 0.2, 659, 659, 0.5, 0.1).Tone(0.16, 0.24, 784, 784, 0.5, 0.12);
       }},
      {SoundName::ClapWin, 1.0, 0.9f,
       [](SoundSynth& s) {
         for (double at : {0.0, 0.11, 0.19, 0.32, 0.41, 0.55, 0.63, 0.78, 0.86}) s.Noise(at, 0.12, 0.9, 0.02, 0.2);
       }},
      {SoundName::Cracker, 0.8, 0.9f,
       [](SoundSynth& s) {
         s.Noise(0, 0.3, 1.0, 0.06, 0.6);
         for (double at : {0.12, 0.2, 0.26, 0.35, 0.41, 0.5, 0.57, 0.66, 0.72}) s.Noise(at, 0.05, 0.6, 0.008, 0.0);
       }},
      {SoundName::CardPopUp, 0.16, 0.6f, [](SoundSynth& s) { s.Tone(0, 0.16, 400, 900, 0.7, 0.06); }},
  };
}

}  // namespace

std::vector<Sound> GeneratedSounds() {
  std::vector<Sound> sounds;
  // Seeds follow the recipe's position (Click 1, CollectCoin 2), so a recipe inserted in the
  // middle shifts the seed of every later one.
  std::uint64_t seed = 1;
  for (const Recipe& recipe : Recipes()) {
    SoundSynth synth(kRate, recipe.seconds, seed++);
    recipe.draw(synth);
    auto clip = std::make_shared<const AudioClip>(synth.ToClip(recipe.name, kPeak));
    sounds.push_back({recipe.name, std::move(clip), recipe.volume, nullptr});
  }
  return sounds;
}

}  // namespace Common
