// The settings at the table: the game speed runs the whole table faster with
// the same plays in the same order, and every seat plays a deal at the level
// chosen when the deal starts, each bot's shown by its seat.

#include <gtest/gtest.h>

#include <optional>

#include "common/PlaySettings.h"
#include "engine/TextLabel.h"
#include "table/tests/Recorder.h"
#include "table/tests/TableFixture.h"

namespace table::testing {
namespace {

using Common::BotLevel;

// One deal played from the table's opening to its scoring.
struct DealRun {
  std::vector<Recorder::Event> trace;
  double elapsed = 0;  // seconds of frames
  double clock = 0;    // seconds of the table's clock
  double rate = 0;     // the clock rate the table ran at
};

// Plays the first deal of a table on a fresh app at a game speed, the human's
// seat by taps, in the clock mode given.
template <class Rules>
DealRun PlayOneDeal(engine::ClockMode mode, double speed) {
  engine::ResetAllInstances();
  DealRun run;
  {
    engine::Engine engine(12345);
    engine::FrameLoop loop(engine);
    loop.SetMode(mode);
    Mainmenu::AddAppServices(engine,
                             Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine),
                                                      std::make_unique<Common::RecordingAudioOutput>(&engine.queue)));
    engine.services.Add<TableWatch>();
    RegisterTableScenes(engine);
    EXPECT_TRUE(Common::PlaySettings::instance->SetGameSpeed(speed));
    Recorder recorder(engine.queue);
    TableWatch::instance->Add(recorder);
    auto& profiles = *Common::GameProfileSystem::instance;
    profiles.SetCurrentGameProfile(0);
    profiles.GetCurrentGameProfile()->isCallBreak = Rules::kIsCallBreak;
    engine.scenes.LoadNow(Rules::kSceneName);
    AutoplayerT<Rules> player(engine, 31);
    const auto scored = [&] { return !recorder.Of("scored").empty(); };
    for (int step = 0; step < 500 && !scored(); ++step) {
      EXPECT_TRUE(loop.RunUntil([&] { return scored() || player.CanAct(); }, 600)) << "the table stalled";
      if (!scored()) player.Act();
    }
    EXPECT_TRUE(scored());
    run.trace = recorder.events;
    run.elapsed = loop.Elapsed();
    run.clock = engine.queue.Now();
    run.rate = loop.Rate();
    TableWatch::instance->Remove(recorder);
  }
  engine::ResetAllInstances();
  return run;
}

template <class Rules>
class PlaySettingsAtTableTest : public TableTest<Rules> {};
using Games = ::testing::Types<CallBreakRules, CallBridgeRules>;
TYPED_TEST_SUITE(PlaySettingsAtTableTest, Games);

TYPED_TEST(PlaySettingsAtTableTest, AtThreeTimesTheSpeedADealTakesAThirdOfTheTimeWithTheSamePlays) {
  for (auto mode : {engine::ClockMode::Fast, engine::ClockMode::FixedStep}) {
    SCOPED_TRACE(mode == engine::ClockMode::Fast ? "fast" : "fixed step");
    const DealRun plain = PlayOneDeal<TypeParam>(mode, 1);
    const DealRun fast = PlayOneDeal<TypeParam>(mode, 3);
    EXPECT_EQ(plain.rate, 1);
    EXPECT_EQ(fast.rate, 3);
    ASSERT_GE(plain.trace.size(), 52u + 13u) << "every card and every trick";
    ASSERT_EQ(fast.trace.size(), plain.trace.size());
    for (std::size_t i = 0; i < plain.trace.size(); ++i) {
      const auto &a = plain.trace[i], &b = fast.trace[i];
      EXPECT_EQ(b.what, a.what) << "event " << i;
      EXPECT_EQ(b.seat, a.seat) << "event " << i;
      EXPECT_EQ(b.value, a.value) << "event " << i;
      EXPECT_EQ(b.card, a.card) << "event " << i;
    }
    if (mode == engine::ClockMode::Fast) {
      // The human acts the moment it may, so the two runs keep to the same clock exactly.
      for (std::size_t i = 0; i < plain.trace.size(); ++i)
        EXPECT_DOUBLE_EQ(fast.trace[i].time, plain.trace[i].time) << plain.trace[i].what << " " << i;
      EXPECT_NEAR(fast.elapsed, plain.elapsed / 3, 1e-6);
    } else {
      // Each tap waits for the end of a frame, and a frame at 3x is three times as long on the clock.
      EXPECT_NEAR(fast.elapsed, plain.elapsed / 3, plain.elapsed * 0.03);
    }
    EXPECT_GT(plain.elapsed, 20) << "a deal takes a while at the table's own pace";
  }
}

TYPED_TEST(PlaySettingsAtTableTest, EachDealTakesTheLevelsChosenWhenItStartsAndShowsTheBots) {
  auto& play = *Common::PlaySettings::instance;
  play.SetBotLevel(BotLevel::Hard);
  play.SetSeatLevel(0, BotLevel::Easy);  // the simulator's autoplayer
  this->OpenTable();
  const auto label = [this](int seat) {
    return this->NodeAt("Level" + std::to_string(seat) + "/Text")->GetText()->Text();
  };
  const auto levels = [this] {
    std::vector<BotLevel> taken;
    for (int seat = 0; seat < 4; ++seat) taken.push_back(this->TheGame().players[static_cast<std::size_t>(seat)]->botLevel);
    return taken;
  };
  for (int seat = 1; seat < 4; ++seat) EXPECT_EQ(label(seat), "Hard") << "the levels chosen, from the table's opening";
  EXPECT_EQ(this->NodeAt("Level0"), nullptr) << "the human's seat has no label";

  AutoplayerT<TypeParam> player(this->engine, 5);
  Recorder recorder(this->engine.queue);
  TableWatch::instance->Add(recorder);
  const auto playUntil = [&](const std::function<bool()>& done) {
    for (int step = 0; step < 500 && !done(); ++step) {
      ASSERT_TRUE(this->loop.RunUntil([&] { return done() || player.CanAct(); }, 600));
      if (!done()) player.Act();
    }
    ASSERT_TRUE(done());
  };
  playUntil([&] { return !recorder.Of("deal").empty(); });
  EXPECT_EQ(levels(), (std::vector<BotLevel>{BotLevel::Easy, BotLevel::Hard, BotLevel::Hard, BotLevel::Hard}));

  // A change during a deal waits for the next one.
  play.SetBotLevel(BotLevel::Easy);
  play.SetSeatLevel(2, BotLevel::Normal);
  playUntil([&] { return this->TheBoard().AwaitingNextHand(); });
  EXPECT_EQ(levels()[1], BotLevel::Hard);
  EXPECT_EQ(label(1), "Hard");
  playUntil([&] { return recorder.Of("deal").size() == 2; });
  EXPECT_EQ(levels(), (std::vector<BotLevel>{BotLevel::Easy, BotLevel::Easy, BotLevel::Normal, BotLevel::Easy}));
  EXPECT_EQ(label(1), "Easy");
  EXPECT_EQ(label(2), "Normal");
  EXPECT_EQ(label(3), "Easy");
  TableWatch::instance->Remove(recorder);
}

}  // namespace
}  // namespace table::testing
