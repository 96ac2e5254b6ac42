#pragma once
// Plays seat 0 the way a person would, only by tapping the screen: the entry
// panel's start (or resume) button, the bid panel (hint, then bid), a random
// playable card of the hand (or, at a bot level, the card and bid that level
// would choose from seat 0's view), the scoreboard's next-hand button, and the close
// button of an advertisement. Tests, the
// benchmarks and the simulator use it.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/UiTree.h"
#include "common/BotLevel.h"
#include "table/LevelPlayer.h"
#include "table/BiddingSystem.h"
#include "table/CBPlayerCards.h"
#include "table/CBScoreboardUiManager.h"
#include "table/InGameAmounManager.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace table {

template <class Rules>
class CBPlayerCardsT;
template <class Rules>
class BiddingSystemT;
template <class Rules>
class CBScoreboardUiManagerT;
template <class Rules>
class InGameAmounManagerT;

template <class Rules>
class AutoplayerT {
 public:
  AutoplayerT(engine::Engine& engine, std::uint64_t seed) : engine_(engine), random_(seed) {}

  // Whether there is something to tap now (asked after every event: kept cheap).
  bool CanAct() {
    const Table& t = Look();
    return t.hand && (CardTurn(t) || BidTurn(t) || t.board->AwaitingNextHand() || Advertisement() || EntryButton(t));
  }
  // Whether seat 0 may act and can: what a run waits on between taps. Between a
  // tap and the table's next cue that seat 0 may act (or the next scene) it is
  // one compare; after a cue it looks (as CanAct) until the autoplayer acts.
  bool Cued() {
    const auto cues = engine_.ui.TapCues();
    const auto load = engine_.scenes.LoadCount();
    if (cues != seenCues_ || load != cuedLoad_) {
      seenCues_ = cues;
      cuedLoad_ = load;
      looking_ = true;
    }
    return looking_ && CanAct();
  }
  // Taps it; false when there was nothing to do.
  bool Act();
  // The game is over and the scoreboard offers a new game.
  bool GameOver() {
    const Table& t = Look();
    return t.board && t.board->AwaitingNewGame();
  }
  // Taps the scoreboard's new-game button.
  bool StartNewGame();
  // Resume a saved Call Bridge game when offered (otherwise start a new one).
  bool resumeSavedGames = true;
  // The bot level seat 0 plays at; none for random playable cards and the hint's bid.
  std::optional<Common::BotLevel> level;
  // Taps made so far.
  std::uint64_t Taps() const { return taps_; }

 private:
  // The table's components, looked up once per scene.
  struct Table {
    std::uint64_t load = ~std::uint64_t{0};
    const engine::Scene* scene = nullptr;
    CBPlayerCardsT<Rules>* hand = nullptr;
    BiddingSystemT<Rules>* bidding = nullptr;
    CBScoreboardUiManagerT<Rules>* board = nullptr;
    InGameAmounManagerT<Rules>* entry = nullptr;
  };
  const Table& Look() {
    const auto load = engine_.scenes.LoadCount();
    if (load != table_.load) LookAgain(load);
    return table_;
  }
  void LookAgain(std::uint64_t load);
  engine::Node* Find(const char* path) const;
  bool TapNode(engine::Node* node);
  // Act without the bookkeeping of Cued.
  bool ActNow();
  bool PlayCard(const Table& t);
  // Taps the hand's card at a hand position; false when it cannot be tapped.
  bool TapCard(const Table& t, std::size_t position);
  // The level's card, tapped; false when it cannot be tapped.
  bool PlayLevelCard(const Table& t);
  // The bid panel: the hint's bid, or the level's bid tapped on its number.
  bool Bid();
  // The close button of an advertisement on screen, if one is: the last of the overlay's nodes.
  engine::Node* Advertisement() const {
    engine::Node& overlay = engine_.ui.OverlayLayer();
    if (overlay.ChildCount() == 0) return nullptr;
    engine::Node& last = overlay.Child(overlay.ChildCount() - 1);
    return last.Name() == std::string_view("Interstitial") && last.ActiveSelf() ? last.Find("Close") : nullptr;
  }
  // The entry panel's button to tap (start, resume or new game) once it can be tapped.
  engine::Node* EntryButton(const Table& t) { return t.entry && !t.entry->Dismissed() ? EntryButtonNow() : nullptr; }
  engine::Node* EntryButtonNow();
  bool CardTurn(const Table& t) const { return !t.hand->clickDone; }
  // The panel must have come in before its buttons can be tapped.
  bool BidTurn(const Table& t) const { return t.bidding->AwaitingBid() && t.bidding->PanelIn(); }

  engine::Engine& engine_;
  Table table_;
  // The cues and the scene last seen by Cued, and whether it looks after every event.
  std::uint64_t seenCues_ = 0;
  std::uint64_t cuedLoad_ = ~std::uint64_t{0};
  bool looking_ = true;
  engine::Random random_;
  LevelPlayer<Rules> player_;
  std::uint64_t taps_ = 0;
};

}  // namespace table
