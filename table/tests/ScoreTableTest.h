#pragma once
// A table fixture for the end of deals and games: it reads the analytics queue,
// keeps a log of what the table told its watch deal by deal, plays with the
// autoplayer until a condition holds, and knows the scoring rules of both games
// as the rules of play state them, to check what the table shows against.

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/AnalyticsManager.h"
#include "common/CoinSystem.h"
#include "common/QueuedAnalyticsService.h"
#include "common/TrophySystem.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "table/tests/TableFixture.h"

namespace table::testing {

// What the table told its watch about one deal.
struct DealRecord {
  int dealer = -1;
  // Bids in the order made: seat and bid.
  std::vector<std::pair<int, float>> bids;
  std::array<int, 4> tricks{};
  // Whether the game was over (by the score keeping's flag) when the first bid was made.
  std::optional<bool> gameOverAtFirstBid;
  bool scored = false;
  SeatNumbers points{};
  SeatNumbers totals{};
  std::optional<float> BidOf(int seat) const {
    for (const auto& [s, bid] : bids)
      if (s == seat) return bid;
    return std::nullopt;
  }
};

// How a game ended, as told to the watch.
struct GameEndRecord {
  SeatNumbers totals{};
  int leader = -1;
  std::string place;
};

// Records deal after deal; the flag reader tells whether the game is over at a given moment.
class DealLog final : public TableObserver {
 public:
  std::function<bool()> gameOver;
  std::vector<DealRecord> deals;
  std::vector<GameEndRecord> ends;

  void Dealt(int dealer, int, const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>&) override {
    deals.emplace_back().dealer = dealer;
  }
  void BidMade(int seat, float bid) override {
    if (deals.empty()) return;
    if (deals.back().bids.empty() && gameOver) deals.back().gameOverAtFirstBid = gameOver();
    deals.back().bids.emplace_back(seat, bid);
  }
  void TrickWon(int winner) override {
    if (!deals.empty()) ++deals.back().tricks[static_cast<std::size_t>(winner)];
  }
  void DealScored(const std::array<int, 4>&, const SeatNumbers& points, const SeatNumbers& totals) override {
    if (deals.empty()) return;
    deals.back().scored = true;
    deals.back().points = points;
    deals.back().totals = totals;
  }
  void GameEnded(const SeatNumbers& totals, int leader, const std::string& place, int, int) override {
    ends.push_back({totals, leader, place});
  }
};

// One seat's deal scored by the rules of play: the new total and the scoreboard row's value.
template <class Number>
struct SeatResult {
  Number total;
  Number row;
};

// Call Break: a made bid scores (total + b) + (t - b) / 10 in 32-bit float, 13
// when the bid is 8 or more; a miss scores -b.
inline SeatResult<float> ScoreByRules(CallBreakRules, float total, float bid, int tricks, int /*dealsFinished*/) {
  if (static_cast<float>(tricks) < bid) return {total - bid, -bid};
  if (bid >= 8) return {total + 13, 13};
  const float extra = (static_cast<float>(tricks) - bid) / 10.0f;
  return {(total + bid) + extra, bid + extra};
}
// Call Bridge: the first deal of a new game scores the tricks; later a made bid
// scores the bid, 13 above 7; a miss scores -b.
inline SeatResult<int> ScoreByRules(CallBridgeRules, int total, int bid, int tricks, int dealsFinished) {
  if (tricks < bid) return {total - bid, -bid};
  if (bid > 7) return {total + 13, 13};
  if (dealsFinished == 0) return {total + tricks, tricks};
  return {total + bid, bid};
}

// Where the human finished, by the rules: leader search from seat 0 with a
// running value of 0 replacing only on a strictly greater total; then, if a bot
// leads, the same search over the other three seats.
template <class Number>
std::string PlaceByRules(const std::array<Number, 4>& totals) {
  const auto search = [&](int skip) {
    int best = 0;
    Number running = 0;
    for (int seat = 0; seat < 4; ++seat)
      if (seat != skip && totals[static_cast<std::size_t>(seat)] > running) {
        best = seat;
        running = totals[static_cast<std::size_t>(seat)];
      }
    return best;
  };
  const int leader = search(-1);
  if (leader == 0) return "first";
  return search(leader) == 0 ? "second" : "lower";
}

template <class Rules>
class ScoreTableTest : public TableTest<Rules> {
 protected:
  using Number = typename Rules::Number;

  ScoreTableTest() {
    // The analytics manager keeps its queue to itself: put in one whose queue
    // the test can read. The first manager's readiness check answers first.
    this->Advance(1.0 / 60);
    auto& services = this->engine.services;
    services.Remove(*Common::AnalyticsManager::instance);
    auto queue = std::make_unique<Common::QueuedAnalyticsService>(this->engine, engine::SqliteDatabase());
    events_ = queue.get();
    services.template Add<Common::AnalyticsManager>(std::move(queue));
    this->Advance(1.0 / 60);
    log.gameOver = [] { return CBScoreT<Rules>::instance && CBScoreT<Rules>::instance->IsGameOver; };
    TableWatch::instance->Add(log);
    // Every scene gets a fresh autoplayer (it keeps the scene's components it
    // has looked up), and its deals are counted from its start.
    sceneLoads_ = this->engine.scenes.sceneLoaded.Connect([this](const std::string& name) {
      loadedScenes.push_back(name);
      player_.emplace(this->engine, 11 + loadedScenes.size());
      dealsBeforeOpen_ = log.deals.size();
    });
  }
  ~ScoreTableTest() override {
    if (TableWatch::instance) TableWatch::instance->Remove(log);
  }

  // Names of the analytics events logged so far, oldest first: those the
  // uploader has delivered to the service (they left the queue), then the queued ones.
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    std::set<std::string> delivered;
    if (const auto* player = this->backend->Player())
      for (const auto& e : player->analyticsEvents) {
        names.push_back(e.name);
        delivered.insert(e.id);
      }
    for (const auto& e : events_->PendingEvents(100000))
      if (!delivered.contains(e.id)) names.push_back(e.name);
    return names;
  }
  // The events logged after the first `from` ones.
  std::vector<std::string> EventsSince(std::size_t from) const {
    auto all = Events();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }

  // Opens the table at a profile with the game flag the table selection would have set.
  void OpenTableAs(int profile, bool isCallBreak) {
    auto& profiles = *Common::GameProfileSystem::instance;
    profiles.SetCurrentGameProfile(profile);
    profiles.GetCurrentGameProfile()->isCallBreak = isCallBreak;
    this->engine.scenes.LoadNow(Rules::kSceneName);
  }

  // Plays seat 0 through taps until done() holds; false if play stops first.
  bool PlayUntil(const std::function<bool()>& done, int maxActions = 4000) {
    for (int i = 0; i < maxActions; ++i) {
      if (done()) return true;
      this->loop.RunUntil([&] { return player_->CanAct() || done(); }, 120);
      if (done()) return true;
      if (!player_->CanAct()) return false;
      player_->Act();
    }
    return done();
  }
  // Plays until the scoreboard has come in after the given number of deals of the current scene.
  bool PlayDeals(int deals) {
    return PlayUntil([&] {
      return ScoredSinceOpen() >= deals && (this->TheBoard().AwaitingNextHand() || this->TheBoard().AwaitingNewGame());
    });
  }
  // Plays until the game-over view of the scoreboard is in.
  bool PlayToGameEnd() {
    return PlayUntil([&] { return this->TheBoard().AwaitingNewGame(); });
  }
  // Deals of the current scene scored so far.
  int ScoredSinceOpen() const {
    int n = 0;
    for (std::size_t i = dealsBeforeOpen_; i < log.deals.size(); ++i) n += log.deals[i].scored ? 1 : 0;
    return n;
  }

  // Sets a seat's bid and credits tricks, as the bid turns and the trick sweeps do.
  void BidAndTake(int seat, Number bid, int tricks) {
    auto& score = this->TheScore();
    score.SetCurrentRoundBidCall(seat, bid);
    for (int i = 0; i < tricks; ++i) score.HandWin(seat);
  }
  // A deal's end on an idle table, with bids, tricks and prior totals per seat.
  void EndDealWith(const std::array<Number, 4>& totals, const std::array<Number, 4>& bids,
                   const std::array<int, 4>& tricks) {
    this->TheScore().playerTotalScores = totals;
    for (int seat = 0; seat < 4; ++seat)
      BidAndTake(seat, bids[static_cast<std::size_t>(seat)], tricks[static_cast<std::size_t>(seat)]);
    this->TheBoard().ShowScoreboard();
  }

  // The scoreboard's nodes.
  engine::Node& Rows() const { return *this->NodeAt("Scoreboard/Body/Rows/Content"); }
  std::string RowText(std::size_t row, const std::string& label) const {
    return Rows().Child(row).Find(label)->GetText()->Text();
  }
  std::string Text(const std::string& inScene) const { return this->NodeAt(inScene)->GetText()->Text(); }
  bool Shown(const std::string& inScene) const { return this->NodeAt(inScene)->ActiveSelf(); }
  int Coins() const { return Common::CoinSystem::instance->GetCurrentBalance(); }
  int Trophies() const { return Common::TrophySystem::instance->GetCurrentTrophy(); }
  int Clips(const std::string& clip) const {
    int n = 0;
    for (const auto& name : this->audio->ClipsPlayed()) n += name == clip ? 1 : 0;
    return n;
  }

  // Leaves the table as a person would: the back key, then yes.
  void LeaveTable() {
    this->engine.input.PressBack();
    this->Advance(1);
    ASSERT_TRUE(this->Tap(this->Path("BackPanel/Body/Yes")));
    this->RunUntil([&] { return this->engine.scenes.ActiveSceneName() == "Mainmenu"; }, 5);
  }

  // Waits for the next scene load after the loads seen so far; true when it was this table's scene.
  bool WaitForSceneLoad(std::size_t seen, double seconds = 5) {
    this->RunUntil([&] { return loadedScenes.size() > seen; }, seconds);
    return loadedScenes.size() > seen && loadedScenes.back() == Rules::kSceneName;
  }

  DealLog log;
  // Names of the scenes loaded since the test began, in order.
  std::vector<std::string> loadedScenes;

 private:
  engine::Connection sceneLoads_;
  Common::QueuedAnalyticsService* events_ = nullptr;
  std::size_t dealsBeforeOpen_ = 0;
  std::optional<AutoplayerT<Rules>> player_{std::in_place, this->engine, 11};
};

}  // namespace table::testing
