#pragma once
// An audio output that records what it would play, for tests and headless runs.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "common/AudioOutput.h"
#include "engine/EventQueue.h"

namespace Common {

class RecordingAudioOutput final : public AudioOutput {
 public:
  // One playback that would be heard.
  struct Played {
    std::string clip;
    float volume = 1;
    // Virtual time of the playback, when the output was given a clock.
    double time = 0;
    friend bool operator==(const Played&, const Played&) = default;
  };

  // With a clock, each playback also records when it happened.
  explicit RecordingAudioOutput(const engine::EventQueue* clock = nullptr) : clock_(clock) {}

  // A source whose playbacks are recorded here.
  std::shared_ptr<AudioSource> CreateSource() override;

  // Playbacks in order (a source without a clip plays nothing).
  const std::vector<Played>& Plays() const { return *plays_; }
  // Names of the clips played, in order.
  std::vector<std::string> ClipsPlayed() const;
  // How many sources were made.
  std::size_t SourceCount() const { return sources_; }
  // Forgets the playbacks so far.
  void Clear() { plays_->clear(); }

 private:
  // A source that records into plays_.
  class Source;
  const engine::EventQueue* clock_;
  // Shared with the sources, which may outlive this output.
  std::shared_ptr<std::vector<Played>> plays_ = std::make_shared<std::vector<Played>>();
  // Sources made so far.
  std::size_t sources_ = 0;
};

}  // namespace Common
