// No deal ever stalls or breaks a rule: hundreds of deals of each game played
// by the autoplayer through taps, traced, and checked by the rules' second
// writing in TraceCheck.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "common/GameProfileSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/SilentAudioOutput.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"
#include "table/TraceWriter.h"
#include "tests/TraceCheck.h"

namespace tests {
namespace {

// Counts the deals scored, to know when to stop.
class DealCount : public table::TableObserver {
 public:
  // Called through the observer while the loop runs, which is how the test sees progress without
  // looking into the table.
  void DealScored(const std::array<int, 4>&, const table::SeatNumbers&, const table::SeatNumbers&) override { ++deals; }
  void GameEnded(const table::SeatNumbers&, int, const std::string&, int, int) override { ++games; }
  int deals = 0;
  int games = 0;
};

template <class Rules>
class WholeGamesTest : public engine::testing::EngineTest {};
using Games = ::testing::Types<table::CallBreakRules, table::CallBridgeRules>;
TYPED_TEST_SUITE(WholeGamesTest, Games);

TYPED_TEST(WholeGamesTest, FiveHundredDealsObeyEveryRule) {
  engine::Engine& game = this->engine;
  // Hundreds of deals are only practical when game time does not wait for the wall clock.
  this->loop.SetMode(engine::ClockMode::Fast);
  Mainmenu::AddAppServices(game, Mainmenu::DeviceServices(game, std::make_unique<Common::ScriptedBackendClient>(game),
                                                            std::make_unique<Common::SilentAudioOutput>()));
  auto& watch = game.services.template Add<table::TableWatch>();
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  table::TraceWriter trace(file);
  DealCount count;
  // Both observers are added before the scene loads, so they are in place for its first events.
  watch.Add(trace);
  watch.Add(count);
  table::RegisterTableScenes(game);
  // Registers the menu's name with a builder that does nothing, so that no real menu is needed.
  game.scenes.Register("Mainmenu", [](engine::Scene&) {});
  Common::GameProfileSystem::instance->SetCurrentGameProfile(1);
  Common::GameProfileSystem::instance->GetCurrentGameProfile()->isCallBreak = TypeParam::kIsCallBreak;
  game.scenes.LoadNow(TypeParam::kSceneName);
  table::AutoplayerT<TypeParam> player(game, 2024);

  // Needs at least one finished game as well, so the checks at a game's end are exercised.
  while (count.deals < 500 || count.games == 0) {
    // A newly scored deal also ends the wait below. The loop then comes round without a tap, to
    // compare the count with 500 again.
    const int deals = count.deals;
    ASSERT_TRUE(this->loop.RunUntil([&] { return player.CanAct() || player.GameOver() || count.deals > deals; }, 600))
        << "the table stalled after " << count.deals << " deals";
    if (player.GameOver()) {
      // Stopping between games saves starting another one only to finish it.
      if (count.deals >= 500) break;
      ASSERT_TRUE(player.StartNewGame());
      this->loop.Advance(1);
    } else if (count.deals == deals) {
      ASSERT_TRUE(player.Act()) << "nothing to tap although the table waits";
    }
  }
  // Finish the game under way, so that the trace ends with a game end.
  while (!player.GameOver()) {
    // Without this the checker would report a trace that ends inside a game.
    ASSERT_TRUE(this->loop.RunUntil([&] { return player.CanAct() || player.GameOver(); }, 600));
    if (!player.GameOver()) {
      ASSERT_TRUE(player.Act());
    }
  }

  std::fflush(file);
  // The same stream was written to, so C requires a flush or a repositioning before reading from
  // it.
  std::rewind(file);
  std::stringstream text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.write(buffer, static_cast<std::streamsize>(n));
  std::fclose(file);
  TraceCheck check(TypeParam::kIsCallBreak);
  EXPECT_TRUE(check.Check(text));
  // One broken rule can cause many messages; the first 20 are enough to find it.
  for (std::size_t i = 0; i < check.Errors().size() && i < 20; ++i) ADD_FAILURE() << check.Errors()[i];
  EXPECT_GE(check.Summary().deals, 500);
  // Thirteen tricks of four cards make 52 plays, which holds only if every deal was played out.
  EXPECT_EQ(check.Summary().plays, check.Summary().deals * 52);
}

}  // namespace
}  // namespace tests
