/*
 * Sources made here append to one shared list of playbacks instead of making sound, and the output
 * reads that list back. A source holds its own clip and volume, so a record shows the volume at
 * the moment of Play.
 */
#include "common/RecordingAudioOutput.h"

namespace Common {

class RecordingAudioOutput::Source final : public AudioSource {
 public:
  Source(std::shared_ptr<std::vector<Played>> plays, const engine::EventQueue* clock)
      : plays_(std::move(plays)), clock_(clock) {}
  void SetClip(std::shared_ptr<const AudioClip> clip) override { clip_ = std::move(clip); }
  void SetVolume(float volume) override { volume_ = volume; }
  void Play() override {
    // A missing clip or one without samples leaves no record; without a clock the time is 0.
    if (clip_ && !clip_->samples.empty()) plays_->push_back({clip_->name, volume_, clock_ ? clock_->Now() : 0});
  }

 private:
  std::shared_ptr<std::vector<Played>> plays_;
  const engine::EventQueue* clock_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
};

std::shared_ptr<AudioSource> RecordingAudioOutput::CreateSource() {
  ++sources_;
  return std::make_shared<Source>(plays_, clock_);
}

std::vector<std::string> RecordingAudioOutput::ClipsPlayed() const {
  std::vector<std::string> names;
  for (const auto& played : *plays_) names.push_back(played.clip);
  return names;
}

}  // namespace Common
