// The bots' level and the game speed: stored under their own keys, read back
// on the next run, damaged values read as the defaults with one log line, and
// the simulator's levels for single seats.

#include "common/PlaySettings.h"

#include <gtest/gtest.h>

#include "engine/testing/CountingStore.h"
#include "engine/testing/EngineTest.h"

namespace Common {
namespace {

// Wakes the settings service repeatedly over one store that counts its writes, so a test can tell
// a choice held in memory from one that was saved. Wake stands for an app start: it removes the
// running service, adds a new one and starts it, while the store and its contents stay. Tests
// change the store or call the setters, wake again, and then compare values, write counts and log
// lines. A reference from Wake is good only until the next Wake, which destroys that service.
class PlaySettingsTest : public engine::testing::EngineTest {
 protected:
  PlaySettingsTest() {
    auto counting = std::make_unique<engine::testing::CountingStore>(engine.log);
    // The plain pointer is taken before ownership moves to the engine; it stays usable as long as
    // the engine keeps this store.
    store = counting.get();
    engine.SetStore(std::move(counting));
  }
  // The service as a run of the app wakes it, reading the store as it is now.
  PlaySettings& Wake() {
    // The old service has to be gone before a new one is added, because a second copy leaves the
    // first in charge and the store would not be read afresh.
    if (auto* old = PlaySettings::instance.get()) {
      old->Destroy();
      engine.FlushDestroyed();
    }
    engine.services.Add<PlaySettings>();
    engine.services.StartAll();
    return *PlaySettings::instance;
  }

  engine::testing::CountingStore* store = nullptr;
};

TEST_F(PlaySettingsTest, AFirstRunPlaysNormalAtTheTablesOwnPaceAndStoresNothing) {
  auto& settings = Wake();
  EXPECT_EQ(settings.GetBotLevel(), BotLevel::Normal);
  EXPECT_EQ(settings.GetGameSpeed(), 1);
  for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(settings.LevelOfSeat(seat), BotLevel::Normal);
  // Falling back to the defaults writes nothing, and a missing value, unlike a damaged one, is not
  // logged.
  EXPECT_EQ(store->writes, 0);
  EXPECT_TRUE(engine.log.Lines().empty());
}

TEST_F(PlaySettingsTest, EachChoiceIsOneWriteUnderItsKeyAndHoldsForTheNextRun) {
  struct Case {
    BotLevel level;
    const char* levelName;
    double speed;
    const char* speedName;
  };
  // Each row changes both level and speed from the row before, and the first differs from the
  // defaults, so every setter call is a real change. Speeds are stored in their shortest form, 3
  // as "3".
  const Case cases[] = {{BotLevel::Easy, "easy", 1.5, "1.5"},
                        {BotLevel::Hard, "hard", 3, "3"},
                        {BotLevel::Normal, "normal", 2, "2"},
                        {BotLevel::Hard, "hard", 1, "1"},
                        {BotLevel::Expert, "expert", 1.5, "1.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.levelName);
    auto& settings = Wake();
    const int before = store->writes;
    settings.SetBotLevel(c.level);
    EXPECT_EQ(store->writes, before + 1);
    EXPECT_TRUE(settings.SetGameSpeed(c.speed));
    EXPECT_EQ(store->writes, before + 2);
    EXPECT_EQ(store->GetString("BotLevelKey"), c.levelName);
    EXPECT_EQ(store->GetString("GameSpeedKey"), c.speedName);

    auto& next = Wake();
    EXPECT_EQ(next.GetBotLevel(), c.level);
    EXPECT_EQ(next.GetGameSpeed(), c.speed);
    EXPECT_EQ(next.LevelOfSeat(2), c.level);
  }
  // Values the service wrote itself must read back without an error in any of the five rounds.
  for (const auto& line : engine.log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  EXPECT_TRUE(engine.log.Mentions("settings: bots' level hard"));
  EXPECT_TRUE(engine.log.Mentions("settings: game speed 1.5"));
}

TEST_F(PlaySettingsTest, ASpeedNotOfferedIsRefusedAndNothingChanges) {
  auto& settings = Wake();
  ASSERT_TRUE(settings.SetGameSpeed(2));
  const int before = store->writes;
  // 2.5 lies between two offered speeds and 1.4999 just below 1.5, so a speed must match exactly
  // and is never rounded to a neighbour. After each refusal the speed is still 2, not the default
  // 1.
  for (double speed : {0.0, -1.0, 2.5, 4.0, 1.4999}) {
    EXPECT_FALSE(settings.SetGameSpeed(speed)) << speed;
    EXPECT_EQ(settings.GetGameSpeed(), 2);
  }
  EXPECT_EQ(store->writes, before);
  EXPECT_EQ(store->GetString("GameSpeedKey"), "2");
  EXPECT_TRUE(engine.log.Mentions("is not offered"));
}

TEST_F(PlaySettingsTest, DamagedStoredValuesAreLoggedOnceAndReadAsTheDefaults) {
  struct Case {
    const char* what;
    std::function<void(engine::KeyValueStore&)> damage;
    const char* logged;
  };
  // Only the exact stored text counts: "Hard" fails on its capital, "1.50" fails though it equals
  // 1.5, and the number 2 fails though "2" would be accepted.
  const Case cases[] = {
      {"unknown level", [](auto& s) { s.SetString("BotLevelKey", "master"); }, "BotLevelKey does not hold"},
      {"level of another case", [](auto& s) { s.SetString("BotLevelKey", "Hard"); }, "BotLevelKey does not hold"},
      {"level as a number", [](auto& s) { s.SetInt("BotLevelKey", 2); }, "BotLevelKey does not hold"},
      {"empty level", [](auto& s) { s.SetString("BotLevelKey", ""); }, "BotLevelKey does not hold"},
      {"speed not offered", [](auto& s) { s.SetString("GameSpeedKey", "2.5"); }, "GameSpeedKey does not hold"},
      {"speed with a unit", [](auto& s) { s.SetString("GameSpeedKey", "2x"); }, "GameSpeedKey does not hold"},
      {"speed as a number", [](auto& s) { s.SetInt("GameSpeedKey", 2); }, "GameSpeedKey does not hold"},
      {"speed of another form", [](auto& s) { s.SetString("GameSpeedKey", "1.50"); }, "GameSpeedKey does not hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The store lives through all the cases, so both keys are cleared first; otherwise the
    // previous case's damage would still be there.
    store->DeleteKey("BotLevelKey");
    store->DeleteKey("GameSpeedKey");
    c.damage(*store);
    // The log is emptied just before waking, so the count below covers this case alone.
    engine.log.Clear();
    auto& settings = Wake();
    EXPECT_EQ(settings.GetBotLevel(), BotLevel::Normal);
    EXPECT_EQ(settings.GetGameSpeed(), 1);
    std::size_t lines = 0;
    for (const auto& line : engine.log.Lines())
      if (line.text.find(c.logged) != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u);
    // The total is taken after the first reads, so a getter that checked the store again and
    // complained would show up as an extra line.
    const std::size_t logged = engine.log.Lines().size();
    settings.GetBotLevel();
    settings.LevelOfSeat(1);
    settings.GetGameSpeed();
    EXPECT_EQ(engine.log.Lines().size(), logged) << "reading the choices again logs nothing more";
  }
}

TEST_F(PlaySettingsTest, ASeatsOwnLevelOverridesTheChoiceForThatSeatOnly) {
  auto& settings = Wake();
  settings.SetBotLevel(BotLevel::Easy);
  const int writes = store->writes;
  settings.SetSeatLevel(0, BotLevel::Hard);
  // Normal is also the default level, yet here it must hold against the choice Easy, so a seat
  // given the default still counts as having its own level.
  settings.SetSeatLevel(3, BotLevel::Normal);
  EXPECT_EQ(store->writes, writes) << "a seat's own level is never stored";
  EXPECT_EQ(settings.LevelOfSeat(0), BotLevel::Hard);
  EXPECT_EQ(settings.LevelOfSeat(1), BotLevel::Easy);
  EXPECT_EQ(settings.LevelOfSeat(2), BotLevel::Easy);
  EXPECT_EQ(settings.LevelOfSeat(3), BotLevel::Normal);
  settings.SetBotLevel(BotLevel::Hard);
  EXPECT_EQ(settings.LevelOfSeat(1), BotLevel::Hard) << "seats without their own follow the choice";
  EXPECT_EQ(settings.LevelOfSeat(3), BotLevel::Normal);

  // Seats run from 0 to 3, so 4 and -1 are the nearest numbers outside on either side.
  settings.SetSeatLevel(4, BotLevel::Easy);
  settings.SetSeatLevel(-1, BotLevel::Easy);
  EXPECT_EQ(engine.log.Count(engine::LogLevel::Error, "settings: no seat 4 to give a level"), 1u);
  EXPECT_EQ(settings.LevelOfSeat(4), BotLevel::Hard) << "an unknown seat gets the choice";
  EXPECT_EQ(settings.LevelOfSeat(-1), BotLevel::Hard);
}

TEST_F(PlaySettingsTest, ASecondCopyLeavesTheFirstInCharge) {
  auto& first = Wake();
  first.SetSeatLevel(1, BotLevel::Hard);
  engine.services.Add<PlaySettings>();
  engine.services.StartAll();
  // Any removal the second copy asked for is carried out here, before the check of which one
  // remains.
  engine.FlushDestroyed();
  EXPECT_EQ(PlaySettings::instance.get(), &first);
  // Seat levels are never stored, so Hard for seat 1 can only come from the first service, still
  // holding its state.
  EXPECT_EQ(PlaySettings::instance->LevelOfSeat(1), BotLevel::Hard);
}

}  // namespace
}  // namespace Common
