#pragma once
// An audio output that plays nothing: for simulations, and where no sound
// device can be opened.

#include "common/AudioOutput.h"

namespace Common {

class SilentAudioOutput final : public AudioOutput {
 public:
  std::shared_ptr<AudioSource> CreateSource() override { return std::make_shared<Mute>(); }

 private:
  class Mute final : public AudioSource {
   public:
    void SetClip(std::shared_ptr<const AudioClip>) override {}
    void SetVolume(float) override {}
    void Play() override {}
  };
};

}  // namespace Common
