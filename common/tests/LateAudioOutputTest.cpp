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

TEST(LateAudioOutputTest, LaterSourcesPlayAtOnceAndTheFirstOutputStays) {
  LateAudioOutput late;
  auto recording = std::make_unique<RecordingAudioOutput>();
  RecordingAudioOutput& output = *recording;
  late.Connect(std::move(recording));
  auto second = std::make_unique<RecordingAudioOutput>();
  RecordingAudioOutput& ignored = *second;
  late.Connect(std::move(second));
  late.Connect(nullptr);

  auto source = late.CreateSource();
  source->SetClip(Clip("deal"));
  source->Play();
  EXPECT_EQ(output.ClipsPlayed(), (std::vector<std::string>{"deal"}));
  EXPECT_EQ(ignored.SourceCount(), 0u);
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
