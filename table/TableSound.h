#pragma once
// The table's sound effects, played through the app's audio service.

#include <string_view>

#include "common/AudioManager.h"
#include "common/SoundName.h"

namespace table {

inline void PlaySound(std::string_view name) {
  if (auto* audio = Common::AudioManager::instance.get()) audio->Play(name);
}

}  // namespace table
