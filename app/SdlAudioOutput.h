#pragma once
// Sound through SDL_mixer: one mixer channel per source, so that different
// effects sound together and playing a source again restarts its clip. The
// generated clips (mono 16-bit PCM) are converted once to the device's format.

#include <map>
#include <memory>
#include <string>

#include "common/AudioOutput.h"

namespace app {

class SdlAudioOutput final : public Common::AudioOutput {
 public:
  // Opens the default sound device; nullptr with SDL's reason when there is none.
  static std::unique_ptr<SdlAudioOutput> Open(std::string& error);

  // A new source on a channel of its own.
  std::shared_ptr<Common::AudioSource> CreateSource() override;

 private:
  // The open mixer and the converted clips, shared with the sources (which may
  // outlive this output); it closes the mixer when the last holder goes.
  class Device;
  class Source;

  explicit SdlAudioOutput(std::shared_ptr<Device> device) : device_(std::move(device)) {}
  std::shared_ptr<Device> device_;
};

}  // namespace app
