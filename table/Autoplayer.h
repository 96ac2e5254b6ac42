#pragma once
// Plays seat 0 the way a person would, only by tapping the screen: the entry
// panel's start (or resume) button, the bid panel (hint, then bid), a random
// playable card of the hand, the scoreboard's next-hand button, and the close
// button of an advertisement. Tests, the
// benchmarks and the simulator use it.

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/Random.h"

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

  // Whether there is something to tap now.
  bool CanAct();
  // Taps it; false when there was nothing to do.
  bool Act();
  // The game is over and the scoreboard offers a new game.
  bool GameOver();
  // Taps the scoreboard's new-game button.
  bool StartNewGame();
  // Resume a saved Call Bridge game when offered (otherwise start a new one).
  bool resumeSavedGames = true;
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
  const Table& Look();
  engine::Node* Find(const char* path) const;
  bool TapNode(engine::Node* node);
  bool PlayCard(const Table& t);
  // The close button of an advertisement on screen, if one is.
  engine::Node* Advertisement() const;
  // The entry panel's button to tap (start, resume or new game) once it can be tapped.
  engine::Node* EntryButton(const Table& t);
  bool CardTurn(const Table& t) const;
  bool BidTurn(const Table& t) const;

  engine::Engine& engine_;
  Table table_;
  engine::Random random_;
  std::uint64_t taps_ = 0;
};

}  // namespace table
