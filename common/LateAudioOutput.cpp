/*
 * Hands out sources that remember their clip and volume and forward each call to a real source
 * once Connect supplies the output.
 */
#include "common/LateAudioOutput.h"

namespace Common {

class LateAudioOutput::Source final : public AudioSource {
 public:
  void SetClip(std::shared_ptr<const AudioClip> clip) override {
    // Forwarded before the move below, which would leave the parameter empty.
    if (real_) real_->SetClip(clip);
    clip_ = std::move(clip);
  }
  void SetVolume(float volume) override {
    if (real_) real_->SetVolume(volume);
    volume_ = volume;
  }
  void Play() override {
    // A Play before the connection is dropped, not replayed by Take.
    if (real_) real_->Play();
  }

  void Take(AudioOutput& output) {
    real_ = output.CreateSource();
    real_->SetVolume(volume_);
    if (clip_) real_->SetClip(clip_);
  }

 private:
  std::shared_ptr<AudioSource> real_;
  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
};

std::shared_ptr<AudioSource> LateAudioOutput::CreateSource() {
  auto source = std::make_shared<Source>();
  if (output_) {
    source->Take(*output_);
  } else {
    // Held weakly, so a source released before Connect is not kept alive; its lock() there yields
    // nothing.
    waiting_.push_back(source);
  }
  return source;
}

void LateAudioOutput::Connect(std::unique_ptr<AudioOutput> output) {
  if (output_ || !output) return;
  output_ = std::move(output);
  for (const auto& waiting : waiting_) {
    if (auto source = waiting.lock()) source->Take(*output_);
  }
  waiting_.clear();
}

bool LateAudioOutput::Connected() const { return output_ != nullptr; }

}  // namespace Common
