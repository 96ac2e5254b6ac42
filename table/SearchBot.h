#pragma once
// What the search bots (Hard, Expert) share: a decision begun from one
// seat's view and a seed, worked on in steps of work until it is made, the
// cards worth a search, and the view a bid is sampled from.

#include <array>
#include <cstdint>

#include "table/CardSet.h"
#include "table/Rules.h"
#include "table/SeatView.h"
#include "table/WorldSampler.h"

namespace table {

template <class Rules>
class SearchBot {
 public:
  virtual ~SearchBot() = default;

  // Starts choosing the card to play from the view, on its trick.
  virtual void BeginCard(const SeatView& view, std::uint64_t seed) = 0;
  // Starts choosing the bid for the view's hand, from the game's lowest bid to 13.
  virtual void BeginBid(const SeatView& view, std::uint64_t seed) = 0;
  // Works on the decision for about `work` units of the bot's own; true once decided.
  virtual bool Think(std::int64_t work) = 0;
  bool Decided() const { return decided_; }
  // The card (kNoCard for an empty hand) or the bid decided.
  int Decision() const { return decision_; }

  // A whole decision at once.
  int Card(const SeatView& view, std::uint64_t seed);
  int Bid(const SeatView& view, std::uint64_t seed);

 protected:
  // Starts a card decision; true when a search must make it. Otherwise it is
  // made already: a forced card, one candidate, or, for a view that is not of
  // a real deal at this seat's turn (its counts do not add up), the Normal choice.
  bool StartCard(const SeatView& view, std::uint64_t seed);
  // Starts a bid decision from the view as it was before the first card (the
  // other three hands hold every card but the seat's own); false when no deal
  // can be sampled from it.
  bool StartBid(const SeatView& view, std::uint64_t seed);
  // The candidate whose sum is highest (the first of equals).
  int BestCandidate() const;

  SeatView view_;
  WorldSampler sampler_;
  std::uint64_t seed_ = 0;
  bool bidding_ = false;
  bool decided_ = true;
  int decision_ = kNoCard;
  std::array<int, 13> candidates_{};
  int count_ = 0;
  // Each candidate's value (each bid's, when bidding) summed over the deals sampled.
  std::array<double, 14> sums_{};
};

}  // namespace table
