/*
 * Plays clips through SDL_mixer, with one Device shared by the output and its sources. Open starts
 * the Device, and CreateSource makes a Source that takes a channel number from it. SetClip has the
 * Device convert the clip, or find it already converted, and Play starts that chunk on the
 * source's channel. Sources keep plain chunk pointers, which stay valid because chunks are freed
 * only when the Device goes and each source holds a share of it.
 */
#include "app/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace app {

// The two flags record how far Open got, so the destructor undoes just the parts that started,
// even after a failed Open.
class SdlAudioOutput::Device {
 public:
  // Starts SDL's audio and the mixer; false with the reason when there is no device.
  bool Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = SDL_GetError();
      return false;
    }
    audio_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      error = Mix_GetError();
      return false;
    }
    mixer_ = true;
    // The mixer may have opened with other values than those asked for, and Convert must aim at
    // the real ones.
    Mix_QuerySpec(&frequency_, &format_, &channels_);
    return true;
  }
  ~Device() {
    if (mixer_) {
      // Channels stop first so that nothing plays from a chunk being freed, and chunks are freed
      // while the mixer is still open. The sample bytes outlive this body, as chunks_ is destroyed
      // after it.
      Mix_HaltChannel(-1);
      for (auto& entry : chunks_) Mix_FreeChunk(entry.second.chunk);
      Mix_CloseAudio();
    }
    if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // A new channel number, growing the mixer's channels to hold it.
  int NewChannel() {
    const int channel = channelsUsed_++;
    // An argument of -1 only asks for the current count. Numbers are not handed back when a source
    // goes, so the count grows with the sources ever made.
    if (Mix_AllocateChannels(-1) < channelsUsed_) Mix_AllocateChannels(channelsUsed_);
    return channel;
  }
  // The clip in the device's format, converted on first use; nullptr if it cannot be.
  Mix_Chunk* Chunk(const std::shared_ptr<const Common::AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    Converted converted{clip, {}, nullptr};
    if (!Convert(*clip, converted.bytes)) return nullptr;
    converted.chunk = Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(converted.bytes.size()));
    if (!converted.chunk) return nullptr;
    // Moving the vector keeps its heap buffer, so the chunk's pointer into the bytes stays right.
    // Failures are not stored, so such a clip is tried again next time.
    return chunks_.emplace(clip.get(), std::move(converted)).first->second.chunk;
  }

 private:
  struct Converted {
    std::shared_ptr<const Common::AudioClip> clip;  // kept alive, so its address is not reused
    std::vector<Uint8> bytes;                       // the chunk plays from here
    Mix_Chunk* chunk;
  };

  bool Convert(const Common::AudioClip& clip, std::vector<Uint8>& out) const {
    if (clip.samples.empty() || clip.sampleRate <= 0) return false;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_), frequency_) < 0)
      return false;
    const auto length = static_cast<int>(clip.samples.size() * sizeof(std::int16_t));
    // SDL converts in place, so the buffer needs room for the largest stage, not just the input:
    // 1000 mono samples are 2000 bytes, and doubling both rate and channels gives about 8000.
    out.assign(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(out.data(), clip.samples.data(), static_cast<std::size_t>(length));
    cvt.len = length;
    cvt.buf = out.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
    out.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : length));
    return true;
  }

  bool audio_ = false;
  bool mixer_ = false;
  int frequency_ = 44100;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  int channelsUsed_ = 0;
  std::map<const Common::AudioClip*, Converted> chunks_;
};

class SdlAudioOutput::Source final : public Common::AudioSource {
 public:
  // channel_ is taken from device_, so device_ must stay declared before it.
  explicit Source(std::shared_ptr<Device> device) : device_(std::move(device)), channel_(device_->NewChannel()) {}

  void SetClip(std::shared_ptr<const Common::AudioClip> clip) override {
    // A null or unconvertible clip leaves no chunk, and Play then does nothing. A sound already
    // playing is not stopped here.
    chunk_ = clip ? device_->Chunk(clip) : nullptr;
  }
  void SetVolume(float volume) override {
    // The clamp also matters because Mix_Volume treats a negative value as a query. A volume of
    // 0.5 becomes 64 of 128.
    Mix_Volume(channel_, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  }
  // Playing a channel again cuts off what it was playing: the clip restarts.
  void Play() override {
    if (chunk_) Mix_PlayChannel(channel_, chunk_, 0);
  }

 private:
  std::shared_ptr<Device> device_;
  int channel_;
  Mix_Chunk* chunk_ = nullptr;
};

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(std::string& error) {
  auto device = std::make_shared<Device>();
  if (!device->Open(error)) return nullptr;
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(std::move(device)));
}

std::shared_ptr<Common::AudioSource> SdlAudioOutput::CreateSource() { return std::make_shared<Source>(device_); }

}  // namespace app
