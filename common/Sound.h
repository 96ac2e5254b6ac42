#pragma once
// One configured sound effect.

#include <memory>
#include <string>

#include "common/AudioClip.h"
#include "common/AudioSource.h"

namespace Common {

struct Sound {
  // The name it is played by.
  std::string name;
  // The sound data.
  std::shared_ptr<const AudioClip> clip;
  // Playback volume of its source, 0 to 1.
  float volume = 1;
  // Made when the audio manager starts; not configured.
  std::shared_ptr<AudioSource> source;
};

}  // namespace Common
