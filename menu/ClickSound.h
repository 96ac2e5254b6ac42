#pragma once
// The sound of a button press, played through the audio service when there is one.

#include "common/AudioManager.h"
#include "common/SoundName.h"

namespace Mainmenu {

// Plays "Click" (silent when sound is off or no audio service runs).
inline void PlayClick() {
  if (auto* audio = Common::AudioManager::instance.get()) audio->Play(Common::SoundName::Click);
}

}  // namespace Mainmenu
