#pragma once
// One voice of the audio output: a clip at a volume, played from its start.

#include <memory>

#include "common/AudioClip.h"

namespace Common {

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // The clip this source plays (nullptr: silence).
  virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;
  // Playback volume, 0 to 1.
  virtual void SetVolume(float volume) = 0;
  // Plays the clip from its start, cutting off a playback of it still running.
  virtual void Play() = 0;
};

}  // namespace Common
