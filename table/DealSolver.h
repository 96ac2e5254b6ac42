#pragma once
// A sampled deal solved with every hand open: the seat's best line of play
// for its own objective while the other three play by the Normal bots' rules,
// so that a bot plans its own later cards. A search over the seat's cards
// (the others' cards follow from the rules), trying one card of each run of
// cards that win and lose alike, cut short where the objective's bound shows
// that a line cannot beat one already found, with a table of positions met
// before at the start of a trick (positions alike up to the ranks' names count
// as one), and the last trick worked out without a search.

#include <array>
#include <cstdint>
#include <vector>

#include "table/DealObjective.h"
#include "table/OpenDeal.h"
#include "table/Rules.h"

namespace table {

template <class Rules>
class DealSolver {
 public:
  // Entries of the position table (a power of two).
  explicit DealSolver(std::size_t tableEntries = std::size_t{1} << 16);

  // Forgets every position met before; a solver that is cleared and given the
  // same positions in the same order does exactly the same work.
  void Clear();
  // The draws of the Normal bots' first suits when they lead: two bits for
  // each trick, by its number. Positions met before hold only for the same draws.
  void SetLeadDraws(std::uint64_t draws);
  // The objective's value of the seat's best line from the position on, with
  // `won` the tricks each seat has taken so far (the trick on the board is yet
  // to be won); NaN when the search needs more than `maxNodes` positions.
  double Best(const OpenDeal& deal, const DealObjective& objective, const std::array<std::int8_t, 4>& won,
              std::uint64_t maxNodes = ~std::uint64_t{0});
  // Positions searched since the solver was made: its work.
  std::uint64_t Nodes() const { return nodes_; }

 private:
  struct Entry {
    PositionKey key;
    // The tricks each seat took since the search began, four bits apiece (0xFFFFFFFF: empty).
    std::uint32_t taken = 0xFFFFFFFFu;
    // Whether value is the position's value, or only a bound above it.
    bool exact = false;
    double value = 0;
  };

  // The value of the position, exactly when it is above `alpha`; otherwise a
  // value at most alpha that the position's cannot exceed.
  double Search(OpenDeal& deal, std::array<std::int8_t, 4>& won, double alpha);
  // The value of the last trick, where every card is forced.
  double LastTrick(const OpenDeal& deal, std::array<std::int8_t, 4> won) const;
  // The most tricks the seat can still take: all but those of the trumps of
  // any one other seat above every trump of its own.
  int MostTricks(const OpenDeal& deal) const;
  // The seat's cards to try, most promising first.
  int Ordered(const OpenDeal& deal, std::array<std::int8_t, 13>& out) const;

  std::size_t entries_;
  std::vector<Entry> table_;
  std::uint64_t leadDraws_ = 0;
  std::uint64_t nodes_ = 0;
  // The search gives up once nodes_ passes this.
  std::uint64_t stopAt_ = ~std::uint64_t{0};
  bool stopped_ = false;
  const DealObjective* objective_ = nullptr;
  std::array<std::int8_t, 4> rootWon_{};
  int seat_ = 0;
};

}  // namespace table
