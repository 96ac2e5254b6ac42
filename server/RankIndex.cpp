#include "server/RankIndex.h"

#if __has_include(<ext/pb_ds/assoc_container.hpp>)
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#define CALLBREAK_RANK_TREE 1
#else
#include <algorithm>
#endif
#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>

namespace server {
namespace {

// A place on a board; the negated value sorts high values first.
using Place = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // -value, reachedOrder, playerId

#if defined(CALLBREAK_RANK_TREE)
// A red-black tree whose nodes count their subtree, so a place's rank and the
// place at a rank are found in O(log n).
using OrderedPlaces = __gnu_pbds::tree<Place, __gnu_pbds::null_type, std::less<Place>, __gnu_pbds::rb_tree_tag,
                                       __gnu_pbds::tree_order_statistics_node_update>;
#else
// Where the standard library has no such tree (libc++, the browser build, whose
// boards hold the players of one device): the places in a sorted array, the
// same calls; a rank costs O(log n), a change O(n).
class OrderedPlaces {
 public:
  using const_iterator = std::vector<Place>::const_iterator;

  void insert(const Place& place) { places_.insert(std::lower_bound(places_.begin(), places_.end(), place), place); }
  void erase(const Place& place) {
    const auto found = std::lower_bound(places_.begin(), places_.end(), place);
    if (found != places_.end() && *found == place) places_.erase(found);
  }
  std::size_t order_of_key(const Place& place) const {
    return static_cast<std::size_t>(std::lower_bound(places_.begin(), places_.end(), place) - places_.begin());
  }
  const_iterator find_by_order(std::size_t order) const {
    return order < places_.size() ? places_.begin() + static_cast<std::ptrdiff_t>(order) : places_.end();
  }
  const_iterator end() const { return places_.end(); }
  std::size_t size() const { return places_.size(); }
  std::size_t capacity() const { return places_.capacity(); }

 private:
  std::vector<Place> places_;
};
#endif

struct Board {
  OrderedPlaces places;
  std::unordered_map<std::int64_t, Place> placeOf;
};

// What malloc adds to each block it hands out, about.
constexpr std::size_t kBlockOverhead = 16;

std::size_t MemoryOf(const Board& board) {
  // A node of the player's table: the next link, the key and the place.
  const std::size_t tableBytes = board.placeOf.bucket_count() * sizeof(void*) +
                                 board.placeOf.size() * (sizeof(void*) + sizeof(std::int64_t) + sizeof(Place) + kBlockOverhead);
#if defined(CALLBREAK_RANK_TREE)
  // A tree node: three links, the colour and the subtree's count beside the place.
  const std::size_t placeBytes = board.places.size() * (sizeof(Place) + 3 * sizeof(void*) + 2 * sizeof(std::size_t) + kBlockOverhead);
#else
  const std::size_t placeBytes = board.places.capacity() * sizeof(Place);
#endif
  return sizeof(Board) + tableBytes + placeBytes;
}

}  // namespace

struct RankIndex::Boards {
  mutable std::shared_mutex mutex;
  std::map<std::string, Board, std::less<>> byName;

  const Board* Find(std::string_view board) const {
    const auto found = byName.find(board);
    return found == byName.end() ? nullptr : &found->second;
  }
};

RankIndex::RankIndex() : boards_(new Boards) {}

RankIndex::~RankIndex() { delete boards_; }

void RankIndex::Set(std::string_view boardName, std::int64_t playerId, std::int64_t value, std::int64_t reachedOrder) {
  std::unique_lock lock(boards_->mutex);
  auto found = boards_->byName.find(boardName);
  if (found == boards_->byName.end()) found = boards_->byName.emplace(std::string(boardName), Board{}).first;
  Board& board = found->second;
  const Place place{-value, reachedOrder, playerId};
  auto [old, isNew] = board.placeOf.try_emplace(playerId, place);
  if (!isNew) {
    board.places.erase(old->second);
    old->second = place;
  }
  board.places.insert(place);
}

std::optional<std::int64_t> RankIndex::PositionOf(std::string_view boardName, std::int64_t playerId) const {
  std::shared_lock lock(boards_->mutex);
  const Board* board = boards_->Find(boardName);
  if (!board) return std::nullopt;
  const auto place = board->placeOf.find(playerId);
  if (place == board->placeOf.end()) return std::nullopt;
  return static_cast<std::int64_t>(board->places.order_of_key(place->second));
}

std::vector<std::int64_t> RankIndex::PlayersFrom(std::string_view boardName, std::int64_t start,
                                                 std::int64_t count) const {
  std::vector<std::int64_t> players;
  std::shared_lock lock(boards_->mutex);
  const Board* board = boards_->Find(boardName);
  if (!board || start < 0 || count <= 0) return players;
  auto place = board->places.find_by_order(static_cast<std::size_t>(start));
  for (; place != board->places.end() && static_cast<std::int64_t>(players.size()) < count; ++place)
    players.push_back(std::get<2>(*place));
  return players;
}

std::int64_t RankIndex::Size(std::string_view boardName) const {
  std::shared_lock lock(boards_->mutex);
  const Board* board = boards_->Find(boardName);
  return board ? static_cast<std::int64_t>(board->places.size()) : 0;
}

std::int64_t RankIndex::MemoryBytes() const {
  std::shared_lock lock(boards_->mutex);
  std::size_t bytes = 0;
  for (const auto& [name, board] : boards_->byName) bytes += name.size() + MemoryOf(board);
  return static_cast<std::int64_t>(bytes);
}

void RankIndex::DropBoard(std::string_view boardName) {
  std::unique_lock lock(boards_->mutex);
  const auto found = boards_->byName.find(boardName);
  if (found != boards_->byName.end()) boards_->byName.erase(found);
}

}  // namespace server
