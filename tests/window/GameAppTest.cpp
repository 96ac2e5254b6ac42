// The game's start: a table asked for on the command line is refused, with a
// clear reason, where the menu's table selection would refuse it.

#include "app/GameApp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/SilentAudioOutput.h"
#include "engine/Instance.h"
#include "engine/Log.h"
#include "engine/SqliteStore.h"

namespace app {
namespace {

class GameAppTest : public ::testing::Test {
 protected:
  GameAppTest() {
    engine::ResetAllInstances();
    dir = std::filesystem::temp_directory_path() / ("callbreak-gameapp-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~GameAppTest() override {
    engine::ResetAllInstances();
    std::filesystem::remove_all(dir);
  }
  // Stores the player's balance and trophies as an earlier run would have.
  void Player(int coins, int trophies) {
    engine::Log log;
    auto store = engine::OpenStore(dir, log);
    store->SetInt("CoinKey", coins);
    store->SetInt("TrophyKey", trophies);
  }
  // Starts the game at a table; the refusal's reason, or empty when it starts.
  std::string StartAt(int table) {
    AppOptions options;
    options.dataDir = dir.string();
    options.table = table;
    options.tableChosen = true;
    options.seed = 1;
    GameApp game(options);
    std::string error;
    const bool started = game.Start(std::make_unique<Common::SilentAudioOutput>(), error);
    engine::ResetAllInstances();
    return started ? std::string() : error;
  }
  std::filesystem::path dir;
};

TEST_F(GameAppTest, ATableIsRefusedBelowItsTrophiesOrCostButTheFirstIsAlwaysOpen) {
  struct Case {
    int coins, trophies, table;
    std::string refusal;
  };
  // Table 1 costs 500 and opens at 50 trophies.
  const Case cases[] = {
      {10000, 49, 1, "table 1 is locked: it opens at 50 trophies and the player has 49"},
      {499, 50, 1, "Not enough balance: table 1 costs 500 coins and the balance is 499"},
      {500, 50, 1, ""},
      {100, 0, 0, ""},
      {100, -5, 0, ""},  // the first table stays open after a lost game from 0 trophies
  };
  for (const Case& c : cases) {
    Player(c.coins, c.trophies);
    EXPECT_EQ(StartAt(c.table), c.refusal) << c.coins << " coins, " << c.trophies << " trophies";
  }
}

}  // namespace
}  // namespace app
