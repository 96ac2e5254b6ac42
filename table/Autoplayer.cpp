#include "table/Autoplayer.h"

#include <vector>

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

template <class Rules>
void AutoplayerT<Rules>::LookAgain(std::uint64_t load) {
  const engine::Scene* scene = engine_.scenes.Current();
  table_ = {};
  table_.load = load;
  table_.scene = scene;
  auto* game = CBGameT<Rules>::instance.get();
  if (!scene || scene->Name() != Rules::kSceneName || !game || game->players.empty()) return;
  table_.hand = game->players[0]->playerCards;
  table_.bidding = BiddingSystemT<Rules>::instance.get();
  table_.board = CBScoreboardUiManagerT<Rules>::instance.get();
  table_.entry = InGameAmounManagerT<Rules>::instance.get();
}

template <class Rules>
engine::Node* AutoplayerT<Rules>::Find(const char* path) const {
  return table_.scene ? table_.scene->Root().Find(path) : nullptr;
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
bool AutoplayerT<Rules>::TapCard(const Table& t, std::size_t position) {
  engine::Node& card = t.hand->allCardsInfo[position]->Node();
  // Where the hand lays the card out, confirmed by one hit test; a card still on
  // its way there, or covered, is looked for over its rectangle.
  const engine::Vec2 point = t.hand->TapPointOfCard(position);
  if (engine_.ui.TapTarget(point) != &card) return TapNode(&card);
  ++taps_;
  return engine_.ui.Tap(point);
}

template <class Rules>
bool AutoplayerT<Rules>::PlayLevelCard(const Table& t) {
  const SeatView view = CBGameT<Rules>::instance->ViewOf(0);
  const int card = player_.CardNow(*level, view, random_).card;
  const int position = t.hand->PositionOf(card);
  return position >= 0 && TapCard(t, static_cast<std::size_t>(position));
}

template <class Rules>
bool AutoplayerT<Rules>::Bid() {
  if (!level) return TapNode(Find("BidPanel/Hint")) && TapNode(Find("BidPanel/Bid"));
  const int bid = player_.BidNow(*level, CBGameT<Rules>::instance->ViewOf(0), random_);
  const std::string button = "BidPanel/Bid" + std::to_string(bid);
  return TapNode(Find(button.c_str())) && TapNode(Find("BidPanel/Bid"));
}

template <class Rules>
bool AutoplayerT<Rules>::PlayCard(const Table& t) {
  if (level) return PlayLevelCard(t);
  std::vector<std::size_t> playable;
  playable.reserve(t.hand->allCardsInfo.size());
  for (std::size_t i = 0; i < t.hand->allCardsInfo.size(); ++i)
    if (t.hand->allCardsInfo[i]->background->Tint() == engine::Color::White()) playable.push_back(i);
  while (!playable.empty()) {
    const auto pick = static_cast<std::size_t>(random_.Range(0, static_cast<int>(playable.size())));
    if (TapCard(t, playable[pick])) return true;
    playable.erase(playable.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return false;
}

template <class Rules>
engine::Node* AutoplayerT<Rules>::EntryButtonNow() {
  engine::Node* button = Find("EntryPanel/Body/Resume")->ActiveInHierarchy()
                             ? Find(resumeSavedGames ? "EntryPanel/Body/Resume/Box/ResumeGame"
                                                     : "EntryPanel/Body/Resume/Box/NewGame")
                             : Find("EntryPanel/Body/Content/Start");
  // Not before the table has been uncovered.
  return engine_.ui.TapPointOf(*button) ? button : nullptr;
}

template <class Rules>
bool AutoplayerT<Rules>::Act() {
  const bool acted = ActNow();
  // Something else may be waiting too (or the tap did not land): keep looking.
  looking_ = !acted || CanAct();
  return acted;
}

template <class Rules>
bool AutoplayerT<Rules>::ActNow() {
  const Table& t = Look();
  if (!t.hand) return false;
  if (engine::Node* close = Advertisement()) return TapNode(close);
  if (CardTurn(t)) return PlayCard(t);
  if (BidTurn(t)) return Bid();
  if (engine::Node* button = EntryButton(t)) return TapNode(button);
  if (t.board->AwaitingNextHand()) return TapNode(Find("Scoreboard/Body/NextHand"));
  return false;
}

template <class Rules>
bool AutoplayerT<Rules>::StartNewGame() {
  return GameOver() && TapNode(Find("Scoreboard/Body/NewGame"));
}

template class AutoplayerT<CallBreakRules>;
template class AutoplayerT<CallBridgeRules>;

}  // namespace table
