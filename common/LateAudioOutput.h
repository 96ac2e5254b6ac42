#pragma once
// An audio output whose device opens after the game has started: its sources
// take their clip and volume at once and stay silent until Connect hands over
// the real output, which they then play through. In a browser, opening the
// sound device costs the start tens of milliseconds, and nothing can sound
// before the first frame anyway.

#include <memory>
#include <vector>

#include "common/AudioOutput.h"

namespace Common {

class LateAudioOutput final : public AudioOutput {
 public:
  // A source that keeps its clip and volume until the output is connected.
  std::shared_ptr<AudioSource> CreateSource() override;

  // The output every source plays through from now on (each gets a source of
  // it, with the clip and volume it was given so far). Once only; later calls
  // are ignored.
  void Connect(std::unique_ptr<AudioOutput> output);
  bool Connected() const;

 private:
  class Source;
  std::unique_ptr<AudioOutput> output_;
  std::vector<std::weak_ptr<Source>> waiting_;  // sources made before the output came
};

}  // namespace Common
