#include "table/WorldSampler.h"

#include <algorithm>

#include "table/Rules.h"

namespace table {
namespace {

// A try that meets a dead end starts over; this many tries are plenty for the
// constraints real plays give, and bound the time of a contradictory view.
constexpr int kTries = 64;

// The cards each seat has left as the trick shows them: the view's own counts when they add up.
std::array<int, 4> HandSizesOf(const SeatView& view, int hidden, bool& consistent) {
  std::array<int, 4> sizes{};
  int sum = 0;
  for (int s = 0; s < kSeats; ++s) {
    sizes[static_cast<std::size_t>(s)] = s == view.seat ? 0 : view.handSizes[static_cast<std::size_t>(s)];
    sum += sizes[static_cast<std::size_t>(s)];
  }
  if (sum == hidden) {
    consistent = true;
    return sizes;
  }
  sum = 0;
  for (int s = 0; s < kSeats; ++s) {
    const bool played = view.trick.bySeat[static_cast<std::size_t>(s)] != kNoCard;
    sizes[static_cast<std::size_t>(s)] = s == view.seat ? 0 : std::max(0, kCardsPerHand - view.tricksDone - (played ? 1 : 0));
    sum += sizes[static_cast<std::size_t>(s)];
  }
  consistent = sum == hidden;
  return sizes;
}

}  // namespace

WorldSampler::WorldSampler(const SeatView& view) : seat_(view.seat & 3), hand_(view.hand) {
  SeatView own = view;
  own.seat = seat_;
  const CardSet hidden = own.Hidden();
  sizes_ = HandSizesOf(own, CountOf(hidden), consistent_);
  for (CardSet rest = hidden; rest; rest &= rest - 1) {
    const int card = LowestOf(rest);
    std::uint8_t seats = 0;
    for (int s = 0; s < kSeats; ++s)
      if (s != seat_ && sizes_[static_cast<std::size_t>(s)] > 0 && !(view.cannotHold[static_cast<std::size_t>(s)] & Bit(card)))
        seats = static_cast<std::uint8_t>(seats | (1u << s));
    cards_[static_cast<std::size_t>(count_)] = static_cast<std::int8_t>(card);
    allowed_[static_cast<std::size_t>(count_)] = seats;
    ++count_;
  }
  // Most constrained first; a stable order keeps the draws the same on every machine.
  std::array<int, 52> index{};
  for (int i = 0; i < count_; ++i) index[static_cast<std::size_t>(i)] = i;
  std::stable_sort(index.begin(), index.begin() + count_, [&](int a, int b) {
    return CountOf(allowed_[static_cast<std::size_t>(a)]) < CountOf(allowed_[static_cast<std::size_t>(b)]);
  });
  const auto cards = cards_;
  const auto allowed = allowed_;
  for (int i = 0; i < count_; ++i) {
    cards_[static_cast<std::size_t>(i)] = cards[static_cast<std::size_t>(index[static_cast<std::size_t>(i)])];
    allowed_[static_cast<std::size_t>(i)] = allowed[static_cast<std::size_t>(index[static_cast<std::size_t>(i)])];
  }
}

bool WorldSampler::TryDeal(BotRandom& random, bool respectAbsent, Hands& hands) const {
  hands = {};
  hands[static_cast<std::size_t>(seat_)] = hand_;
  std::array<int, 4> room = sizes_;
  for (int i = 0; i < count_; ++i) {
    const unsigned seats = respectAbsent ? allowed_[static_cast<std::size_t>(i)] : 0xFu & ~(1u << seat_);
    int free = 0;
    for (int s = 0; s < kSeats; ++s)
      if ((seats >> s) & 1) free += room[static_cast<std::size_t>(s)];
    if (free == 0) return false;
    int pick = random.Below(free);
    int s = 0;
    for (;; ++s) {
      if (!((seats >> s) & 1)) continue;
      if (pick < room[static_cast<std::size_t>(s)]) break;
      pick -= room[static_cast<std::size_t>(s)];
    }
    --room[static_cast<std::size_t>(s)];
    hands[static_cast<std::size_t>(s)] |= Bit(cards_[static_cast<std::size_t>(i)]);
  }
  return true;
}

WorldSampler::Hands WorldSampler::Sample(BotRandom& random) const {
  Hands hands{};
  for (int t = 0; t < kTries; ++t)
    if (TryDeal(random, true, hands)) return hands;
  // Contradictory constraints (not from a real deal): keep the counts at least.
  TryDeal(random, false, hands);
  return hands;
}

}  // namespace table
