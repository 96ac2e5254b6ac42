/*
 * Runs a bot's whole decision by beginning it and then calling Think with the largest possible
 * budget, and prepares the state a search works from. Card setup settles positions that need no
 * search, while bid setup rewinds the view to before the first card. Both clear the sums that
 * BestCandidate later compares.
 */
#include "table/SearchBot.h"

#include <limits>

#include "table/RulesCore.h"
#include "table/ViewSearch.h"

namespace table {

template <class Rules>
int SearchBot<Rules>::Card(const SeatView& view, std::uint64_t seed) {
  BeginCard(view, seed);
  Think(std::numeric_limits<std::int64_t>::max());
  return decision_;
}

template <class Rules>
int SearchBot<Rules>::Bid(const SeatView& view, std::uint64_t seed) {
  BeginBid(view, seed);
  Think(std::numeric_limits<std::int64_t>::max());
  return decision_;
}

template <class Rules>
bool SearchBot<Rules>::StartCard(const SeatView& view, std::uint64_t seed) {
  view_ = view;
  view_.seat = view.seat & 3;
  seed_ = seed;
  bidding_ = false;
  // Set before the early returns below, so each of them leaves a finished decision.
  decided_ = true;
  sums_ = {};
  const CardSet legal = RulesCore<Rules>::LegalPlays(view.hand, view.trick);
  if (CountOf(legal) <= 1) {
    decision_ = legal ? LowestOf(legal) : kNoCard;
    return false;
  }
  sampler_ = WorldSampler(view_);
  if (!sampler_.Consistent() || view.trick.Turn() != view_.seat) {
    // The fixed first suit 0 keeps this fallback repeatable; a choice outside the legal cards
    // gives way to the lowest legal one.
    const int card = RulesCore<Rules>::NormalCard(view.hand, view.trick, view.memory, [] { return 0; }).card;
    decision_ = (legal & Bit(card)) ? card : LowestOf(legal);
    return false;
  }
  count_ = CandidateCards(view_, legal, candidates_);
  decision_ = candidates_[0];
  decided_ = count_ == 1;
  return !decided_;
}

template <class Rules>
bool SearchBot<Rules>::StartBid(const SeatView& view, std::uint64_t seed) {
  seed_ = seed;
  bidding_ = true;
  decided_ = false;
  sums_ = {};
  view_ = view;
  view_.seat = view.seat & 3;
  // Hidden() subtracts the played cards, so they must be cleared: a 13-card hand then leaves 39
  // hidden, filling three hands of 13.
  view_.memory = {};
  view_.cannotHold = {};
  view_.playedBy = {};
  view_.tricksWon = {};
  view_.tricksDone = 0;
  view_.trick.Clear(view.trick.leader & 3);
  for (int s = 0; s < kSeats; ++s)
    view_.handSizes[static_cast<std::size_t>(s)] =
        static_cast<std::int8_t>(s == view_.seat ? CountOf(view.hand) : kCardsPerHand);
  sampler_ = WorldSampler(view_);
  return sampler_.Consistent();
}

template <class Rules>
int SearchBot<Rules>::BestCandidate() const {
  int best = 0;
  // Strict comparison keeps the earlier of equals: sums 5, 7, 7 pick index 1.
  for (int i = 1; i < count_; ++i)
    if (sums_[static_cast<std::size_t>(i)] > sums_[static_cast<std::size_t>(best)]) best = i;
  return candidates_[static_cast<std::size_t>(best)];
}

template class SearchBot<CallBreakRules>;
template class SearchBot<CallBridgeRules>;

}  // namespace table
