// Sound through SDL_mixer on SDL's dummy audio device: each source plays on a
// channel of its own, playing again restarts the clip, and sources outlive
// their output.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/SdlAudioOutput.h"

namespace app {
namespace {

std::shared_ptr<Common::AudioClip> Tone(int sampleRate, double seconds) {
  auto clip = std::make_shared<Common::AudioClip>();
  clip->name = "tone";
  clip->sampleRate = sampleRate;
  clip->samples.assign(static_cast<std::size_t>(sampleRate * seconds), 1000);
  return clip;
}

class SdlAudioOutputTest : public ::testing::Test {
 protected:
  SdlAudioOutputTest() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card needed: SDL's silent device
    SDL_Init(0);
  }
  ~SdlAudioOutputTest() override { SDL_Quit(); }
};

TEST_F(SdlAudioOutputTest, SourcesPlayTogetherOnTheirOwnChannels) {
  std::string error;
  auto output = SdlAudioOutput::Open(error);
  ASSERT_TRUE(output) << error;
  auto a = output->CreateSource(), b = output->CreateSource();
  for (int rate : {22050, 44100}) {
    a->SetClip(Tone(rate, 1.0));
    b->SetClip(Tone(rate, 1.0));
    a->Play();
    b->Play();
    EXPECT_EQ(Mix_Playing(-1), 2) << rate;
    a->Play();  // again: the clip restarts on the same channel
    EXPECT_EQ(Mix_Playing(-1), 2) << rate;
    Mix_HaltChannel(-1);
  }
}

TEST_F(SdlAudioOutputTest, ASourceWithoutAClipPlaysNothing) {
  std::string error;
  auto output = SdlAudioOutput::Open(error);
  ASSERT_TRUE(output) << error;
  auto source = output->CreateSource();
  source->Play();
  source->SetClip(std::make_shared<Common::AudioClip>());  // no samples
  source->Play();
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioOutputTest, SourcesOutliveTheirOutput) {
  std::string error;
  auto output = SdlAudioOutput::Open(error);
  ASSERT_TRUE(output) << error;
  auto source = output->CreateSource();
  source->SetClip(Tone(22050, 0.5));
  output.reset();
  source->SetVolume(0.5f);
  source->Play();
  EXPECT_EQ(Mix_Playing(-1), 1);
}

}  // namespace
}  // namespace app
