/*
 * Keeps accounts, sessions, scores and events in ordered maps, with one mutex held for the whole
 * of each store call. Each call first passes through FailIfBroken, which runs the test's hook and
 * may throw, so a call that fails there has changed nothing. The boards hold only raw scores; Top
 * and AroundPlayer sort them afresh through Ordered at each read. Tests read the public maps and
 * State() without the lock, so they must do so when no call is running.
 */
#pragma once
// A ServerStore in plain maps for the API's tests: the interface's meaning
// without a disk, and a switch that makes every call fail like a lost store.

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "server/ServerStore.h"

namespace server::testing {

class MemoryStore : public ServerStore {
 public:
  // A player's amount on one board and when it was reached.
  struct Score {
    std::int64_t value = 0;
    // A running number and not a time: the lower one got there first, which settles ties between
    // equal values.
    std::int64_t reachedOrder = 0;
    bool operator==(const Score&) const = default;
  };
  struct Session {
    std::int64_t playerId = 0;
    std::int64_t expiresUtcMilliseconds = 0;
    bool operator==(const Session&) const = default;
  };

  // The returned flag tells whether the account is new. An unknown device with create false gives
  // nullopt and uses up no player id.
  std::optional<LoginOutcome> LoginDevice(std::string_view deviceHash, bool create) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    const auto it = devices.find(std::string(deviceHash));
    if (it != devices.end()) return LoginOutcome{it->second, false};
    if (!create) return std::nullopt;
    const std::int64_t playerId = nextPlayerId_++;
    devices.emplace(std::string(deviceHash), playerId);
    return LoginOutcome{playerId, true};
  }

  void SaveSession(std::string_view tokenHash, std::int64_t playerId, std::int64_t expiresUtcMilliseconds) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    sessions[std::string(tokenHash)] = Session{playerId, expiresUtcMilliseconds};
  }

  std::optional<std::int64_t> FindSession(std::string_view tokenHash, std::int64_t nowUtcMilliseconds) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    const auto it = sessions.find(std::string(tokenHash));
    // A session ends at the very millisecond it expires: one that expires at 1000 is found at 999
    // and gone at 1000. DeleteExpiredSessions uses the same comparison, so it removes just those
    // that can no longer be found.
    if (it == sessions.end() || it->second.expiresUtcMilliseconds <= nowUtcMilliseconds) return std::nullopt;
    return it->second.playerId;
  }

  void DeleteSession(std::string_view tokenHash) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    sessions.erase(std::string(tokenHash));
  }

  std::int64_t DeleteExpiredSessions(std::int64_t nowUtcMilliseconds) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    return static_cast<std::int64_t>(
        std::erase_if(sessions, [&](const auto& session) { return session.second.expiresUtcMilliseconds <= nowUtcMilliseconds; }));
  }

  void SetDisplayName(std::int64_t playerId, std::string_view displayName) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    names[playerId] = std::string(displayName);
  }

  void SetContactEmail(std::int64_t playerId, std::string_view email) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    emails[playerId] = std::string(email);
  }

  bool AddToStatistic(const StatisticAdd& add) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    // Reports are remembered by player and id without the board, so the same id sent again for
    // another statistic or month is also turned away and adds nothing.
    if (reports.count({add.playerId, add.reportId})) return false;
    Score& score = boards[{add.statistic, add.month}][add.playerId];
    // Comparing with the largest value less the amount keeps the sum from overflowing in the test
    // itself. With a value 5 below the largest, adding 10 throws. This comes before the report is
    // recorded, so a refused add leaves its id free to be used again.
    if (score.value > std::numeric_limits<std::int64_t>::max() - add.amount) {
      throw StatisticOverflow("the statistic would pass the largest value a store keeps");
    }
    reports.insert({add.playerId, add.reportId});
    score.value += add.amount;
    // Each accepted add takes a new number, so a player who draws level with another ranks below
    // the one who was there first.
    score.reachedOrder = nextReachedOrder_++;
    return true;
  }

  std::vector<BoardEntry> Top(std::string_view statistic, std::string_view month, std::int64_t start,
                              std::int64_t max) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    const std::vector<BoardEntry> board = Ordered(statistic, month);
    std::vector<BoardEntry> entries;
    // A start at or past the end of the board gives an empty list.
    for (std::int64_t i = start; i < static_cast<std::int64_t>(board.size()) && i < start + max; ++i)
      entries.push_back(board[static_cast<std::size_t>(i)]);
    return entries;
  }

  std::vector<BoardEntry> AroundPlayer(std::string_view statistic, std::string_view month, std::int64_t playerId,
                                       std::int64_t max) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    const std::vector<BoardEntry> board = Ordered(statistic, month);
    const auto own = std::find_if(board.begin(), board.end(), [&](const BoardEntry& e) { return e.playerId == playerId; });
    // A player without a score is placed just after the last entry with a value of 0. Nothing is
    // stored for them.
    if (own == board.end()) return {Entry(static_cast<std::int64_t>(board.size()), playerId, 0)};
    // The player first, then the nearest places from above the player down.
    const auto position = own - board.begin();
    std::vector<BoardEntry> entries = {*own};
    // Up to (max - 1) / 2 places above the player are taken and the rest come from below. At index
    // 5 with max 5 the list starts at index 3, giving 5, 3, 4, 6, 7. At index 0 nobody is above,
    // so it gives 0, 1, 2, 3, 4.
    const auto from = std::max<std::ptrdiff_t>(0, position - (max - 1) / 2);
    for (auto i = from; i < static_cast<std::ptrdiff_t>(board.size()) && static_cast<std::int64_t>(entries.size()) < max; ++i)
      if (i != position) entries.push_back(board[static_cast<std::size_t>(i)]);
    return entries;
  }

  std::int64_t AddEvents(std::int64_t playerId, const std::vector<AnalyticsEvent>& batch) override {
    std::lock_guard lock(mutex_);
    FailIfBroken();
    // An event already stored under the same player and id keeps its first content. The count
    // returned is that of the whole batch, repeats included.
    for (const AnalyticsEvent& event : batch) events.emplace(std::make_pair(playerId, event.id), std::make_pair(event.name, event.timeUtcMilliseconds));
    return static_cast<std::int64_t>(batch.size());
  }

  // Makes every later call throw StoreError.
  void Break() { broken_ = true; }
  // Runs at the start of every call (a test holds a call there).
  std::function<void()> beforeEachCall;

  // Everything the store holds, open to the tests' checks.
  std::map<std::string, std::int64_t> devices;
  std::map<std::string, Session> sessions;
  std::map<std::int64_t, std::string> names;
  std::map<std::int64_t, std::string> emails;
  std::set<std::pair<std::int64_t, std::string>> reports;
  std::map<std::pair<std::string, std::string>, std::map<std::int64_t, Score>> boards;
  // (player, event id) to (name, time).
  std::map<std::pair<std::int64_t, std::string>, std::pair<std::string, std::int64_t>> events;

  // A copy of the whole content: a refused request leaves it equal.
  auto State() const { return std::make_tuple(devices, sessions, names, emails, reports, boards, events); }

 private:
  // The caller holds mutex_ while the hook runs, so a hook that waits also holds up other store
  // calls, and one that calls the store would lock the same mutex twice. The hook runs even when
  // the store is broken.
  void FailIfBroken() const {
    if (beforeEachCall) beforeEachCall();
    if (broken_) throw StoreError("the test broke the store");
  }

  BoardEntry Entry(std::int64_t position, std::int64_t playerId, std::int64_t value) const {
    BoardEntry entry;
    entry.position = position;
    entry.playerId = playerId;
    if (const auto name = names.find(playerId); name != names.end()) entry.displayName = name->second;
    if (const auto email = emails.find(playerId); email != emails.end()) entry.contactEmails = {email->second};
    entry.value = value;
    return entry;
  }

  std::vector<BoardEntry> Ordered(std::string_view statistic, std::string_view month) const {
    // Sorting upwards on the negated value puts the highest first. Scores of 30 reached second, 50
    // reached fifth and 30 reached first sort as (-50, 5), (-30, 1), (-30, 2) and get the
    // positions 0, 1 and 2.
    std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> order;  // -value, reached, player
    const auto board = boards.find({std::string(statistic), std::string(month)});
    if (board != boards.end())
      for (const auto& [playerId, score] : board->second) order.emplace_back(-score.value, score.reachedOrder, playerId);
    std::sort(order.begin(), order.end());
    std::vector<BoardEntry> entries;
    for (const auto& [negativeValue, reached, playerId] : order)
      entries.push_back(Entry(static_cast<std::int64_t>(entries.size()), playerId, -negativeValue));
    return entries;
  }

  std::mutex mutex_;
  bool broken_ = false;
  std::int64_t nextPlayerId_ = 1;
  std::int64_t nextReachedOrder_ = 1;
};

}  // namespace server::testing
