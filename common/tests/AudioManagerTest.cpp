// AudioManager plays effects by exact name from their own sources, and nothing
// while sound is switched off.

#include "common/AudioManager.h"

#include <gtest/gtest.h>

#include "common/GeneratedSounds.h"
#include "common/RecordingAudioOutput.h"
#include "common/SoundName.h"
#include "engine/testing/EngineTest.h"

namespace Common::testing {
namespace {

using Names = std::vector<std::string>;

// Every clip made here holds the same samples and differs only in its name, so recorded plays are
// told apart by clip name.
std::shared_ptr<const AudioClip> Clip(std::string name) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), 22050, {0, 1000, -1000}});
}

// The fixture hands the manager a recording output and keeps a plain pointer to it, so a test
// plays through the manager and then reads what arrived at the output.
class AudioManagerTest : public engine::testing::EngineTest {
 protected:
  AudioManager& StartAudio(std::vector<Sound> sounds) {
    auto recording = std::make_unique<RecordingAudioOutput>();
    // Ownership passes on with the move below, so the pointer has to be taken first: after the
    // move `recording` is null.
    output = recording.get();
    auto& audio = engine.services.Add<AudioManager>(std::move(recording), std::move(sounds));
    engine.services.StartAll();
    return audio;
  }
  RecordingAudioOutput* output = nullptr;
};

TEST_F(AudioManagerTest, EachEffectGetsItsOwnSourceWithItsVolume) {
  // Sound and clip names differ, so hearing "give" after asking for "CardGive" shows that the
  // lookup went through the list of sounds.
  auto& audio = StartAudio({{"Click", Clip("click"), 0.25f, nullptr}, {"CardGive", Clip("give"), 0.5f, nullptr}});
  EXPECT_EQ(output->SourceCount(), 2u);
  audio.Play("CardGive");
  audio.Play("Click");
  audio.Play("CardGive");
  EXPECT_EQ(output->Plays(),
            (std::vector<RecordingAudioOutput::Played>{{"give", 0.5f}, {"click", 0.25f}, {"give", 0.5f}}));
}

TEST_F(AudioManagerTest, NamesAreLookedUpExactlyAndInOrder) {
  // Two entries share one name and differ in their clips; the earlier entry has to win.
  auto& audio = StartAudio({{"Click", Clip("first"), 1, nullptr}, {"Click", Clip("second"), 1, nullptr}});
  struct Case {
    const char* name;
    Names heard;
  };
  // A different case, a trailing space, an empty name and an unlisted name each give silence, not
  // a nearest match.
  const Case cases[] = {{"Click", {"first"}}, {"click", {}}, {"Click ", {}}, {"", {}}, {"Cracker", {}}};
  for (const auto& c : cases) {
    // Without this, each row would also see the plays of the rows before it.
    output->Clear();
    audio.Play(c.name);
    EXPECT_EQ(output->ClipsPlayed(), c.heard) << "'" << c.name << "'";
  }
}

TEST_F(AudioManagerTest, SoundOffPlaysNothingAndSwitchingOnReplaysNothing) {
  auto& audio = StartAudio(GeneratedSounds());
  audio.soundON = false;
  audio.Play(SoundName::Click);
  audio.Play(SoundName::ClapWin);
  audio.soundON = true;
  // The check comes after sound is switched back on, so an effect that had been queued meanwhile
  // would show up here.
  EXPECT_TRUE(output->Plays().empty());
  audio.Play(SoundName::ClapWin);
  EXPECT_EQ(output->ClipsPlayed(), (Names{"ClapWin"}));
}

TEST_F(AudioManagerTest, BadConfigurationIsLoggedAndStaysSilent) {
  auto& audio = StartAudio({{"Loud", Clip("loud"), 7, nullptr}, {"Empty", nullptr, 1, nullptr}});
  EXPECT_TRUE(engine.log.Mentions("volume of 'Loud' is outside 0 to 1"));
  EXPECT_TRUE(engine.log.Mentions("sound 'Empty' has no clip"));
  audio.Play("Loud");
  audio.Play("Empty");
  // Volume 7 is brought down to 1 and the sound still plays, while the sound without a clip adds
  // no entry.
  EXPECT_EQ(output->Plays(), (std::vector<RecordingAudioOutput::Played>{{"loud", 1.0f}}));
}

TEST_F(AudioManagerTest, EverySoundNameHasADistinctAudibleEffect) {
  const Names names{SoundName::Click,    SoundName::CollectCoin, SoundName::CardGive, SoundName::CardTake,
                    SoundName::CardSort, SoundName::CardDeal,    SoundName::HandWin,  SoundName::ClapWin,
                    SoundName::Cracker,  SoundName::CardPopUp};
  const auto sounds = GeneratedSounds();
  // The loop indexes `names` by position in `sounds`, so unequal sizes must stop the test here.
  ASSERT_EQ(sounds.size(), names.size());
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    const Sound& s = sounds[i];
    EXPECT_EQ(s.name, names[i]);
    // The lines below dereference the clip, so a missing one ends the test.
    ASSERT_TRUE(s.clip) << s.name;
    EXPECT_GT(s.clip->Seconds(), 0.02) << s.name;
    EXPECT_LT(s.clip->Seconds(), 1.5) << s.name << ": effects are short";
    int peak = 0;
    // Widening to int before taking the absolute value also gives both arguments of std::max the
    // same type.
    for (auto sample : s.clip->samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_GT(peak, 20000) << s.name;
    EXPECT_GT(s.volume, 0.0f);
    EXPECT_LE(s.volume, 1.0f);
    // Comparing only with earlier sounds covers each pair once: ten sounds make 45 comparisons.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(s.clip->samples, sounds[j].clip->samples) << s.name << " and " << sounds[j].name;
  }
  // A second call builds the list anew, and entry 7, ClapWin in the order checked above, must
  // match sample for sample.
  EXPECT_EQ(GeneratedSounds()[7].clip->samples, sounds[7].clip->samples) << "the same every run";
}

}  // namespace
}  // namespace Common::testing
