/*
 * Gives each configured sound its own source at start, then plays sounds by looking their names up
 * in the list. A missing output, clip or source only makes sounds silent.
 */
#include "common/AudioManager.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"

namespace Common {

AudioManager::AudioManager(engine::Engine& e, std::unique_ptr<AudioOutput> output, std::vector<Sound> configured)
    : Component(e), output_(std::move(output)), sounds(std::move(configured)) {}

void AudioManager::Awake() { ClaimInstance(this); }

void AudioManager::Start() {
  if (!output_) engine_.log.Error("audio: no audio output; the game is silent");
  for (Sound& sound : sounds) {
    if (!sound.clip) engine_.log.Error("audio: sound '" + sound.name + "' has no clip");
    const float volume = std::clamp(sound.volume, 0.0f, 1.0f);
    if (volume != sound.volume) engine_.log.Error("audio: volume of '" + sound.name + "' is outside 0 to 1");
    // The clip and volume checks come before this, so a configuration error is logged even when
    // there is no output.
    if (!output_) continue;
    sound.source = output_->CreateSource();
    if (!sound.source) continue;
    // The clip may be null here, which the source takes as silence.
    sound.source->SetClip(sound.clip);
    sound.source->SetVolume(volume);
  }
  soundON = true;
}

void AudioManager::Play(std::string_view name) {
  if (!soundON) return;
  const auto found = std::find_if(sounds.begin(), sounds.end(), [name](const Sound& s) { return s.name == name; });
  // Without a source, as when Start had no output, the call does nothing.
  if (found != sounds.end() && found->source) found->source->Play();
}

}  // namespace Common
