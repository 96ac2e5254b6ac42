// LateAudioOutput's sources are silent until the real output is connected,
// then play through it with the clip and volume they were given meanwhile.

#include "common/LateAudioOutput.h"

#include <gtest/gtest.h>

#include "common/RecordingAudioOutput.h"

namespace Common::testing {
namespace {

using Played = RecordingAudioOutput::Played;

std::shared_ptr<const AudioClip> Clip(std::string name) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), 22050, {0, 1000, -1000}});
}

TEST(LateAudioOutputTest, SourcesWaitSilentlyThenPlayWhatTheyWereGiven) {
  LateAudioOutput late;
  auto click = late.CreateSource();
  click->SetClip(Clip("first"));
  click->SetClip(Clip("click"));
  click->SetVolume(0.25f);
  auto unset = late.CreateSource();  // no clip yet: it plays nothing, before or after
  auto dropped = late.CreateSource();
  dropped.reset();
  click->Play();  // before the device: nothing to hear, nothing kept for later
  EXPECT_FALSE(late.Connected());

  auto recording = std::make_unique<RecordingAudioOutput>();
  RecordingAudioOutput& output = *recording;
  late.Connect(std::move(recording));
  EXPECT_TRUE(late.Connected());
  EXPECT_EQ(output.SourceCount(), 2u) << "a source gone before the device came needs none of it";
  EXPECT_TRUE(output.Plays().empty());

  click->Play();
  unset->Play();
  unset->SetClip(Clip("give"));
  unset->Play();
  click->SetVolume(0.5f);
  click->Play();
  EXPECT_EQ(output.Plays(), (std::vector<Played>{{"click", 0.25f}, {"give", 1}, {"click", 0.5f}}));
}

// An output whose playbacks go to a list the test keeps, named by output:
// what it heard stays readable whether or not the output is still alive.
class NamedOutput final : public AudioOutput {
 public:
  NamedOutput(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
  std::shared_ptr<AudioSource> CreateSource() override { return std::make_shared<Source>(name_, heard_); }

 private:
  class Source final : public AudioSource {
   public:
    Source(std::string name, std::vector<std::string>& heard) : name_(std::move(name)), heard_(heard) {}
    void SetClip(std::shared_ptr<const AudioClip> clip) override { clip_ = std::move(clip); }
    void SetVolume(float) override {}
    void Play() override {
      if (clip_) heard_.push_back(name_ + ":" + clip_->name);
    }

   private:
    std::string name_;
    std::vector<std::string>& heard_;
    std::shared_ptr<const AudioClip> clip_;
  };
  std::string name_;
  std::vector<std::string>& heard_;
};

TEST(LateAudioOutputTest, LaterSourcesPlayAtOnceAndTheFirstOutputStays) {
  std::vector<std::string> heard;
  LateAudioOutput late;
  auto early = late.CreateSource();
  early->SetClip(Clip("click"));
  late.Connect(std::make_unique<NamedOutput>("first", heard));
  late.Connect(std::make_unique<NamedOutput>("second", heard));
  late.Connect(nullptr);

  auto later = late.CreateSource();
  later->SetClip(Clip("deal"));
  later->Play();
  early->Play();
  EXPECT_EQ(heard, (std::vector<std::string>{"first:deal", "first:click"}));
}

TEST(LateAudioOutputTest, NothingConnectedStaysSilent) {
  LateAudioOutput late;
  late.Connect(nullptr);
  EXPECT_FALSE(late.Connected());
  auto source = late.CreateSource();
  source->SetClip(Clip("deal"));
  source->Play();  // must not crash with no device
  auto recording = std::make_unique<RecordingAudioOutput>();
  RecordingAudioOutput& output = *recording;
  late.Connect(std::move(recording));
  source->Play();
  EXPECT_EQ(output.ClipsPlayed(), (std::vector<std::string>{"deal"}));
}

}  // namespace
}  // namespace Common::testing
