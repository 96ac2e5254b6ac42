#pragma once
// What an observer of a table is told as a game goes on (the simulator's trace
// is one); an observer overrides what it wants to hear. Numbers of both games arrive as floats: Call Bridge's whole numbers
// are held exactly.

#include <array>
#include <string>
#include <vector>

#include "common/IndivisualCardInfo.h"

namespace table {

using SeatNumbers = std::array<float, 4>;

class TableObserver {
 public:
  virtual ~TableObserver() = default;
  // The entry cost has been taken.
  virtual void GameStarted(const std::string& /*game*/, int /*table*/, int /*cost*/, int /*coins*/, int /*trophies*/) {}
  // Thirteen cards to each seat, in the order dealt.
  virtual void Dealt(int /*dealer*/, int /*passes*/,
                     const std::array<std::vector<const Common::IndivisualCardInfo*>, 4>& /*hands*/) {}
  virtual void BidMade(int /*seat*/, float /*bid*/) {}
  // A card reached the table.
  virtual void CardLanded(int /*seat*/, const Common::IndivisualCardInfo& /*card*/) {}
  virtual void TrickWon(int /*winner*/) {}
  // The deal has been scored: tricks taken, the deal's points (its scoreboard row) and the game totals.
  virtual void DealScored(const std::array<int, 4>& /*tricks*/, const SeatNumbers& /*points*/,
                          const SeatNumbers& /*totals*/) {}
  // The prizes have been paid; place is "first", "second" or "lower".
  virtual void GameEnded(const SeatNumbers& /*totals*/, int /*leader*/, const std::string& /*place*/, int /*coins*/,
                         int /*trophies*/) {}
};

}  // namespace table
