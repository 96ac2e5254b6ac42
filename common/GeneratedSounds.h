#pragma once
// The game's sound effects, synthesised at start-up: one per SoundName.

#include <vector>

#include "common/Sound.h"

namespace Common {

// One Sound per SoundName, with its clip and volume (no sources yet).
std::vector<Sound> GeneratedSounds();

}  // namespace Common
