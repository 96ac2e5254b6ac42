#pragma once
// Positions on the boards, kept in memory so that a rank or the places around
// a player cost O(log n) instead of a count over the board. Each board orders
// its players by value (high first), then by when the value was reached
// (earlier first), then by player number. Safe from many threads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class RankIndex {
 public:
  RankIndex();
  ~RankIndex();
  RankIndex(const RankIndex&) = delete;
  RankIndex& operator=(const RankIndex&) = delete;

  // Puts the player at this value on the board (board: statistic and month),
  // replacing any earlier place; reachedOrder orders ties (smaller first).
  void Set(std::string_view board, std::int64_t playerId, std::int64_t value, std::int64_t reachedOrder);
  // The player's position (0 first); nullopt when not on the board.
  std::optional<std::int64_t> PositionOf(std::string_view board, std::int64_t playerId) const;
  // The players at positions from start on, at most count of them.
  std::vector<std::int64_t> PlayersFrom(std::string_view board, std::int64_t start, std::int64_t count) const;
  // How many players the board holds.
  std::int64_t Size(std::string_view board) const;
  // Drops a board (a month no longer read through the index).
  void DropBoard(std::string_view board);
  // The memory the boards take, estimated from their entries and tables.
  std::int64_t MemoryBytes() const;

 private:
  struct Boards;
  Boards* boards_;
};

}  // namespace server
