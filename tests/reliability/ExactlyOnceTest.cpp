// Every coin won reaches the leaderboard exactly once: games of both kinds,
// run after run of the whole app on one device store and one scripted
// service, with the game killed at random store writes, restarted, cut off
// from the network and answered with errors, time-outs and slow answers. At
// the end the service's total equals the first prizes the store kept.
//
// In CI a few hundred games; CALLBREAK_EXACTLY_ONCE_GAMES asks for more
// (tests/reliability/long_exactly_once.sh runs 10,000), and
// CALLBREAK_EXACTLY_ONCE_SEED picks another seed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/ScriptedBackendClient.h"
#include "common/ScriptedBackendServer.h"
#include "common/SilentAudioOutput.h"
#include "common/WinningLedger.h"
#include "engine/Engine.h"
#include "engine/FixedLocalClock.h"
#include "engine/FrameLoop.h"
#include "engine/Instance.h"
#include "engine/StoreMessages.h"
#include "menu/AppServices.h"
#include "table/Autoplayer.h"
#include "table/CBScoreboardUiManager.h"
#include "table/TableScene.h"
#include "table/TableWatch.h"
#include "table/Tables.h"

namespace tests {
namespace {

using Common::BackendOperation;
using Answer = Common::ScriptedBackendClient::Answer;

// What the device's storage holds: it outlives every run of the game.
using StoredValues = std::map<std::string, std::variant<int, std::string>, std::less<>>;

// The store of one run over the device's storage, as a SIGKILL would leave it:
// a write outside a batch reaches the storage at once, a batch only at its
// commit, whole. Each of these is a write point; at the one where killHere()
// says so the process dies: from that write on nothing more reaches the
// storage (an open batch is lost whole), while the dying run still sees its
// own writes in memory.
class KillableStore final : public engine::KeyValueStore {
 public:
  // Starts from what storage holds; asks killHere at every write point.
  KillableStore(StoredValues& storage, engine::Log& log, std::function<bool()> killHere)
      : storage_(storage), values_(storage), log_(log), killHere_(std::move(killHere)) {}

  using KeyValueStore::GetInt;
  using KeyValueStore::GetString;
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  std::optional<int> GetInt(std::string_view key) const override {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const int* number = std::get_if<int>(&it->second)) return *number;
    log_.Error(engine::WrongTypeMessage(key, "an integer"));
    return std::nullopt;
  }
  std::optional<std::string> GetString(std::string_view key) const override {
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const std::string* text = std::get_if<std::string>(&it->second)) return *text;
    log_.Error(engine::WrongTypeMessage(key, "a string"));
    return std::nullopt;
  }
  void SetInt(std::string_view key, int value) override { Put(key, value); }
  void SetString(std::string_view key, std::string_view value) override { Put(key, std::string(value)); }
  void DeleteKey(std::string_view key) override { Put(key, std::nullopt); }

  // Whether the process has been killed.
  bool Killed() const { return killed_; }
  // Write points reached so far, the fatal one included.
  long WritePoints() const { return writePoints_; }

 protected:
  bool BeginBatch() override {
    beforeBatch_ = values_;
    return true;
  }
  // The batch reaches the storage whole, unless the process dies here; then it is undone.
  bool CommitBatch() override {
    const bool landed = Reach();
    if (landed) storage_ = values_;
    else if (beforeBatch_) values_ = std::move(*beforeBatch_);
    beforeBatch_.reset();
    return landed;
  }
  void RollbackBatch() override {
    if (beforeBatch_) values_ = std::move(*beforeBatch_);
    beforeBatch_.reset();
  }
  void LogError(std::string_view text) const override { log_.Error(text); }

 private:
  // Writes (or, with no value, deletes) in memory, and outside a batch on the storage.
  void Put(std::string_view key, std::optional<std::variant<int, std::string>> value) {
    if (RefusesWrites()) {
      log_.Error(RefusedWriteMessage(key));
      return;
    }
    Apply(values_, key, value);
    if (!InTransaction() && Reach()) Apply(storage_, key, value);
  }
  static void Apply(StoredValues& values, std::string_view key,
                    const std::optional<std::variant<int, std::string>>& value) {
    const auto it = values.find(key);
    if (!value) {
      if (it != values.end()) values.erase(it);
    } else if (it == values.end()) {
      values.emplace(std::string(key), *value);
    } else {
      it->second = *value;
    }
  }
  // One write point: whether the write reaches the storage (the process still lives).
  bool Reach() {
    if (killed_) return false;
    ++writePoints_;
    if (killHere_()) killed_ = true;
    return !killed_;
  }

  StoredValues& storage_;
  StoredValues values_;
  std::optional<StoredValues> beforeBatch_;
  engine::Log& log_;
  std::function<bool()> killHere_;
  bool killed_ = false;
  long writePoints_ = 0;
};

TEST(KillableStoreTest, AKillLosesTheFatalWriteAndEverythingAfterItAndAnOpenBatchWhole) {
  engine::Log log;
  StoredValues storage{{"Kept", 1}};
  int point = 0;
  int fatal = 3;
  KillableStore store(storage, log, [&] { return ++point == fatal; });
  store.SetInt("A", 1);  // point 1
  {
    auto batch = store.BeginTransaction();
    store.SetInt("B", 2);
    store.DeleteKey("Kept");
    EXPECT_TRUE(batch.Commit());  // point 2
  }
  EXPECT_EQ(storage, (StoredValues{{"A", 1}, {"B", 2}}));
  bool ranAfterCommit = false;
  {
    auto batch = store.BeginTransaction();
    store.SetInt("C", 3);
    store.SetString("D", "x");
    store.AfterCommit([&] { ranAfterCommit = true; });
    EXPECT_FALSE(batch.Commit()) << "point 3 kills";
  }
  EXPECT_FALSE(ranAfterCommit) << "what follows a lost batch never happens";
  EXPECT_FALSE(store.HasKey("C")) << "the dying run sees the batch undone";
  store.SetInt("E", 5);
  EXPECT_TRUE(store.Killed());
  EXPECT_EQ(storage, (StoredValues{{"A", 1}, {"B", 2}})) << "nothing reaches the storage after the kill";
  EXPECT_EQ(store.GetInt("E", 0), 5) << "the dying run still sees its own writes";
}

// The harness's figures.
struct Figures {
  long games = 0;
  long wins = 0;
  long runs = 0;
  long kills = 0;
  long networkSwitches = 0;
  long writePoints = 0;
  long reportsSent = 0;
  long failedReports = 0;
  long timedOutReports = 0;
  long failedLogins = 0;
  long timedOutLogins = 0;
  std::int64_t coinsWon = 0;
};

// Counts the games ended and the first prizes whose game's end the storage kept.
class PrizeCount : public table::TableObserver {
 public:
  PrizeCount(engine::KeyValueStore& engineStore, Figures& figures) : engineStore_(engineStore), figures_(figures) {}

  void GameEnded(const table::SeatNumbers&, int leader, const std::string&, int, int) override {
    // Told only once the game's end is stored: a kill may already have come
    // at a write of an earlier step after the same commit, and the end is kept all the same.
    ++figures_.games;
    if (leader != 0) return;
    const Common::GameProfile* table = Common::GameProfileSystem::instance->GetCurrentGameProfile();
    ASSERT_NE(table, nullptr);
    const int prize = table->GameCost * 3;
    // The game's end may still be an open batch: the prize is won once it is
    // stored, which the store says by running this (never after a lost batch).
    // No check of a kill here: an earlier step after the same commit may be the fatal write.
    engineStore_.AfterCommit([this, prize] {
      ++figures_.wins;
      figures_.coinsWon += prize;
    });
  }

 private:
  engine::KeyValueStore& engineStore_;
  Figures& figures_;
};

// A positive integer from the environment, or the fallback.
long FromEnvironment(const char* name, long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return (*end == '\0' && value > 0) ? value : fallback;
}

class ExactlyOnceHarness {
 public:
  static constexpr const char* kDevice = "exactly-once-device";

  explicit ExactlyOnceHarness(std::uint64_t seed) : random_(seed) {}

  // Plays runs of either game until the games are played.
  void PlayGames(long games) {
    while (figures_.games < games && !::testing::Test::HasFatalFailure()) {
      const long left = games - figures_.games;
      if (Chance(0.7)) PlayRun<table::CallBreakRules>(left);
      else PlayRun<table::CallBridgeRules>(left);
    }
  }

  // A last run, online and answered at once, that logs in and reports what waits.
  void ReportEverythingWaiting() {
    engine::ResetAllInstances();
    {
      engine::Engine engine(random_());
      engine::FrameLoop loop(engine);
      loop.SetMode(engine::ClockMode::Fast);
      Prepare(engine);
      auto owned = std::make_unique<KillableStore>(storage_, engine.log, [] { return false; });
      engine.SetStore(std::move(owned));
      Mainmenu::AddAppServices(engine,
                               Mainmenu::DeviceServices(engine, std::make_unique<Common::ScriptedBackendClient>(engine, server_),
                                                        std::make_unique<Common::SilentAudioOutput>()));
      const bool settled = loop.RunUntil([&] { return !Waiting() && !storage_.count(Common::WinningLedger::ReportKey); }, 600);
      EXPECT_TRUE(settled) << "the winnings did not settle: " << Waiting() << " coins still wait";
    }
    engine::ResetAllInstances();
  }

  // Coins the storage says still wait for the service.
  int Waiting() const {
    const auto it = storage_.find(Common::WinningLedger::WaitingKey);
    if (it == storage_.end()) return 0;
    const int* amount = std::get_if<int>(&it->second);
    return amount ? *amount : -1;
  }
  // Whether a report is still open in the storage.
  bool ReportOpen() const { return storage_.count(Common::WinningLedger::ReportKey) > 0; }
  // The device's account's statistics summed: every league it reported to.
  std::int64_t ServerTotal() const {
    const auto* account = server_->FindDevice(kDevice);
    if (!account) return 0;
    std::int64_t total = 0;
    for (const auto& entry : account->statistics) total += entry.second;
    return total;
  }
  const Common::ScriptedBackendServer& Server() const { return *server_; }
  const Figures& Numbers() const { return figures_; }

 private:
  // Chance of a kill at each write point: with about 20 write points a game, one game in five dies.
  static constexpr double kKillChance = 0.012;
  // Chance per tap that the network goes or comes back.
  static constexpr double kSwitchChance = 0.004;

  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  double Between(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  // The same device at the same local time in every run.
  void Prepare(engine::Engine& engine) {
    engine.SetDeviceId(kDevice);
    engine.SetLocalClock(std::make_unique<engine::FixedLocalClock>(engine::MakeLocalDateTime(2026, 6, 5, 18, 0, 0)));
  }

  void SetOnline(engine::Engine& engine, bool online) {
    engine.network.SetReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                          : engine::NetworkReachability::NotReachable);
  }

  // Queues random answers for the next requests of an operation; returns them in order.
  std::vector<Answer> ScriptAnswers(Common::ScriptedBackendClient& client, BackendOperation operation, int count,
                                    double maxDelay) {
    std::vector<Answer> answers;
    for (int i = 0; i < count; ++i) {
      const double roll = Between(0, 1);
      const Answer answer = roll < 0.6 ? Answer::Succeed : roll < 0.8 ? Answer::Fail : Answer::TimeOut;
      Common::ScriptedBackendClient::Script script;
      script.answer = answer;
      script.delaySeconds = Between(0.01, maxDelay);
      client.ScriptNext(operation, script);
      answers.push_back(answer);
    }
    return answers;
  }

  // Counts the failures and time-outs among the scripted answers that requests used.
  static void CountUsed(const std::vector<Answer>& answers, std::size_t used, long& failed, long& timedOut) {
    for (std::size_t i = 0; i < used && i < answers.size(); ++i) {
      if (answers[i] == Answer::Fail) ++failed;
      if (answers[i] == Answer::TimeOut) ++timedOut;
    }
  }

  // One run of the app at a table: plays until it is killed or, after a few
  // games, leaves at a game's end.
  template <class Rules>
  void PlayRun(long gamesLeft) {
    ++figures_.runs;
    const long gamesThisRun = std::min<long>(gamesLeft, std::uniform_int_distribution<long>(1, 6)(random_));
    const long gamesBefore = figures_.games;
    engine::ResetAllInstances();
    {
      engine::Engine engine(random_());
      engine::FrameLoop loop(engine);
      loop.SetMode(engine::ClockMode::Fast);
      Prepare(engine);
      auto owned = std::make_unique<KillableStore>(storage_, engine.log, [this] { return Chance(kKillChance); });
      KillableStore& store = *owned;
      engine.SetStore(std::move(owned));
      PrizeCount prizes(engine.Store(), figures_);
      SetOnline(engine, Chance(0.75));

      auto client = std::make_unique<Common::ScriptedBackendClient>(engine, server_);
      Common::ScriptedBackendClient& backend = *client;
      const auto reportAnswers = ScriptAnswers(backend, BackendOperation::ExecuteFunction, 40, 4.0);
      const auto loginAnswers = ScriptAnswers(backend, BackendOperation::Login, 10, 2.0);
      Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::move(client),
                                                                std::make_unique<Common::SilentAudioOutput>()));
      auto& watch = engine.services.Add<table::TableWatch>();
      watch.Add(prizes);
      table::RegisterTableScenes(engine);
      engine.scenes.Register("Mainmenu", [](engine::Scene&) {});

      if (!store.Killed()) {
        auto& tables = *Common::GameProfileSystem::instance;
        tables.SetCurrentGameProfile(std::uniform_int_distribution<int>(0, 2)(random_));
        tables.GetCurrentGameProfile()->isCallBreak = Rules::kIsCallBreak;
        engine.scenes.LoadNow(Rules::kSceneName);
        table::AutoplayerT<Rules> player(engine, random_());
        Play(engine, loop, store, player, gamesBefore + gamesThisRun);
      }

      if (store.Killed()) ++figures_.kills;
      figures_.writePoints += store.WritePoints();
      figures_.reportsSent += static_cast<long>(backend.Count(BackendOperation::ExecuteFunction));
      CountUsed(reportAnswers, backend.Count(BackendOperation::ExecuteFunction), figures_.failedReports,
                figures_.timedOutReports);
      CountUsed(loginAnswers, backend.Count(BackendOperation::Login), figures_.failedLogins, figures_.timedOutLogins);
      watch.Remove(prizes);
      // The engine ends here; after a kill its last writes never reach the storage.
    }
    engine::ResetAllInstances();
  }

  // Taps through games until the run is killed or its games are played.
  template <class Rules>
  void Play(engine::Engine& engine, engine::FrameLoop& loop, const KillableStore& store,
            table::AutoplayerT<Rules>& player, long gamesUntil) {
    while (!store.Killed()) {
      const long played = figures_.games;
      const bool ready = loop.RunUntil(
          [&] { return store.Killed() || player.CanAct() || player.GameOver() || figures_.games > played; }, 3600);
      ASSERT_TRUE(ready) << "the table stalled after " << figures_.games << " games";
      if (store.Killed()) return;
      if (Chance(kSwitchChance)) {
        ++figures_.networkSwitches;
        SetOnline(engine, !engine.network.IsReachable());
      }
      if (player.GameOver()) {
        if (figures_.games >= gamesUntil) {
          loop.Advance(Between(0, 5));  // answers on their way may still arrive
          return;
        }
        const auto* board = table::CBScoreboardUiManagerT<Rules>::instance.get();
        ASSERT_TRUE(player.StartNewGame());
        loop.RunUntil([&] { return store.Killed() || table::CBScoreboardUiManagerT<Rules>::instance.get() != board; }, 10);
      } else if (figures_.games == played && !player.Act()) {
        loop.Advance(0.1);  // something covers the table: let time pass
      }
    }
  }

  std::mt19937_64 random_;
  StoredValues storage_;
  std::shared_ptr<Common::ScriptedBackendServer> server_ = std::make_shared<Common::ScriptedBackendServer>();
  Figures figures_;
};

TEST(ExactlyOnceTest, EveryCoinWonIsReportedOnceThroughKillsRestartsNetworkLossAndServerErrors) {
  const long games = FromEnvironment("CALLBREAK_EXACTLY_ONCE_GAMES", 500);
  const auto seed = static_cast<std::uint64_t>(FromEnvironment("CALLBREAK_EXACTLY_ONCE_SEED", 3));
  ExactlyOnceHarness harness(seed);
  harness.PlayGames(games);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  harness.ReportEverythingWaiting();

  const Figures& f = harness.Numbers();
  std::printf(
      "exactly once: seed %llu, games %ld, wins %ld, runs %ld (restarts %ld), kills %ld, write points %ld, network "
      "switches %ld, reports sent %ld (failed %ld, timed out %ld), logins failed %ld, timed out %ld, repeated reports "
      "%d, coins won %lld, server total %lld\n",
      static_cast<unsigned long long>(seed), f.games, f.wins, f.runs, f.runs - 1, f.kills, f.writePoints,
      f.networkSwitches, f.reportsSent, f.failedReports, f.timedOutReports, f.failedLogins, f.timedOutLogins,
      harness.Server().RepeatedReportCount(), static_cast<long long>(f.coinsWon),
      static_cast<long long>(harness.ServerTotal()));
  EXPECT_GE(f.games, games);
  EXPECT_GT(f.wins, 0) << "no game was won: nothing was tested";
  EXPECT_GT(f.kills, 0);
  EXPECT_GT(f.timedOutReports, 0) << "no report's answer was lost";
  EXPECT_EQ(harness.ServerTotal(), f.coinsWon) << "every coin won reaches the service once";
  EXPECT_EQ(harness.Waiting(), 0) << "no coins left waiting";
  EXPECT_FALSE(harness.ReportOpen()) << "no report left open";
}

}  // namespace
}  // namespace tests
