#pragma once
// Where sound effects go: makes one source per effect, so that different
// effects can sound together.

#include <memory>

#include "common/AudioSource.h"

namespace Common {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // A new source with no clip, at full volume.
  virtual std::shared_ptr<AudioSource> CreateSource() = 0;
};

}  // namespace Common
