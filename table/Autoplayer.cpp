#include "table/Autoplayer.h"

#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "table/BiddingSystem.h"
#include "table/CBGame.h"
#include "table/CBPlayer.h"
#include "table/CBPlayerCards.h"
#include "table/CBScoreboardUiManager.h"
#include "table/InGameAmounManager.h"
#include "table/Rules.h"

namespace table {
namespace {

template <class Rules>
CBPlayerCardsT<Rules>* HumanHand() {
  auto* game = CBGameT<Rules>::instance.get();
  return game && !game->players.empty() ? game->players[0]->playerCards : nullptr;
}

}  // namespace

template <class Rules>
engine::Node* AutoplayerT<Rules>::Find(const char* path) const {
  const auto* scene = engine_.scenes.Current();
  if (!scene || scene->Name() != Rules::kSceneName) return nullptr;
  return scene->Root().Find(path);
}

template <class Rules>
bool AutoplayerT<Rules>::TapNode(engine::Node* node) {
  if (!node || !node->ActiveInHierarchy()) return false;
  const auto point = engine_.ui.TapPointOf(*node);
  if (!point) return false;
  ++taps_;
  return engine_.ui.Tap(*point);
}

template <class Rules>
bool AutoplayerT<Rules>::CardTurn() const {
  const auto* hand = HumanHand<Rules>();
  return hand && !hand->clickDone;
}

template <class Rules>
bool AutoplayerT<Rules>::BidTurn() const {
  const auto* bidding = BiddingSystemT<Rules>::instance.get();
  // The panel must have come in before its buttons can be tapped.
  return bidding && bidding->AwaitingBid() && bidding->PanelIn();
}

template <class Rules>
bool AutoplayerT<Rules>::PlayCard() {
  auto* hand = HumanHand<Rules>();
  std::vector<Card*> playable;
  for (Card* card : hand->allCardsInfo)
    if (card->background->Tint() == engine::Color::White()) playable.push_back(card);
  while (!playable.empty()) {
    const auto pick = static_cast<std::size_t>(random_.Range(0, static_cast<int>(playable.size())));
    if (TapNode(&playable[pick]->Node())) return true;
    playable.erase(playable.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return false;
}

template <class Rules>
engine::Node* AutoplayerT<Rules>::Advertisement() const {
  // The advertisement is the last of the overlay's nodes while it shows.
  engine::Node& overlay = engine_.ui.OverlayLayer();
  if (overlay.ChildCount() == 0) return nullptr;
  engine::Node& last = overlay.Child(overlay.ChildCount() - 1);
  return last.Name() == std::string_view("Interstitial") && last.ActiveSelf() ? last.Find("Close") : nullptr;
}

template <class Rules>
engine::Node* AutoplayerT<Rules>::EntryButton() {
  const auto* entry = InGameAmounManagerT<Rules>::instance.get();
  if (!entry || entry->Dismissed()) return nullptr;
  engine::Node* button = Find("EntryPanel/Body/Resume")->ActiveInHierarchy()
                             ? Find(resumeSavedGames ? "EntryPanel/Body/Resume/Box/ResumeGame"
                                                     : "EntryPanel/Body/Resume/Box/NewGame")
                             : Find("EntryPanel/Body/Content/Start");
  // Not before the table has been uncovered.
  return engine_.ui.TapPointOf(*button) ? button : nullptr;
}

template <class Rules>
bool AutoplayerT<Rules>::CanAct() {
  if (CardTurn() || BidTurn() || Advertisement()) return true;
  const auto* board = CBScoreboardUiManagerT<Rules>::instance.get();
  return (board && board->AwaitingNextHand()) || EntryButton();
}

template <class Rules>
bool AutoplayerT<Rules>::Act() {
  if (engine::Node* close = Advertisement()) return TapNode(close);
  if (CardTurn()) return PlayCard();
  if (BidTurn()) return TapNode(Find("BidPanel/Hint")) && TapNode(Find("BidPanel/Bid"));
  if (engine::Node* button = EntryButton()) return TapNode(button);
  const auto* board = CBScoreboardUiManagerT<Rules>::instance.get();
  if (board && board->AwaitingNextHand()) return TapNode(Find("Scoreboard/Body/NextHand"));
  return false;
}

template <class Rules>
bool AutoplayerT<Rules>::GameOver() {
  const auto* board = CBScoreboardUiManagerT<Rules>::instance.get();
  return board && board->AwaitingNewGame();
}

template <class Rules>
bool AutoplayerT<Rules>::StartNewGame() {
  return GameOver() && TapNode(Find("Scoreboard/Body/NewGame"));
}

template class AutoplayerT<CallBreakRules>;
template class AutoplayerT<CallBridgeRules>;

}  // namespace table
