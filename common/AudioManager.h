#pragma once
// Plays short sound effects by name, unless the player has switched sound off.
// Each effect has its own source, so different effects can sound together
// while playing one again restarts it. A service: one for the whole run; the
// sound switch is not stored, so every run starts with sound on.

#include <memory>
#include <string_view>
#include <vector>

#include "common/AudioOutput.h"
#include "common/Sound.h"
#include "engine/Component.h"
#include "engine/Instance.h"

namespace Common {

class AudioManager final : public engine::Component, public engine::ServiceInstance<AudioManager> {
 private:
  // Declared first: it outlives the sources it made.
  std::unique_ptr<AudioOutput> output_;

 public:
  // Plays the configured effects through the output.
  AudioManager(engine::Engine& e, std::unique_ptr<AudioOutput> output, std::vector<Sound> configured);

  // Becomes the instance, or destroys this second copy.
  void Awake() override;
  // Makes one source per effect, in order, and switches sound on.
  void Start() override;
  // Plays the first effect with exactly this name from its start; nothing when
  // sound is off or no effect has the name.
  void Play(std::string_view name);

  // All effects; a name is looked up in this order.
  std::vector<Sound> sounds;
  // False while the player has switched sound off.
  bool soundON = true;
};

}  // namespace Common
