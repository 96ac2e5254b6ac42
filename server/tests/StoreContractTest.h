#pragma once
// The behaviour every ServerStore keeps, run over any store kind. A store
// kind instantiates the suite in its own test source with a maker of empty
// stores, inside namespace server::testing:
//
//   INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContractTest, ::testing::Values(StoreMaker(&MakeEmptySqliteStore)));
//
// A maker that returns nullptr skips the cases (a store whose database is not
// there, e.g. PostgreSQL when no test database is configured). Each case asks
// for a fresh store, so a maker must hand out one holding nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/ServerStore.h"

namespace server::testing {

// The month the store tests write in.
inline constexpr const char* kMonth = "2026-12";

// A report of amount coins by the player, with its id.
inline StatisticAdd Add(std::int64_t player, std::int64_t amount, const std::string& reportId,
                        const std::string& statistic = "BronzeOne", const std::string& month = kMonth) {
  StatisticAdd add;
  add.playerId = player;
  add.statistic = statistic;
  add.month = month;
  add.amount = amount;
  add.reportId = reportId;
  return add;
}

// The players of the places, in order.
inline std::vector<std::int64_t> PlayersOf(const std::vector<BoardEntry>& entries) {
  std::vector<std::int64_t> players;
  for (const BoardEntry& entry : entries) players.push_back(entry.playerId);
  return players;
}

// Makes an empty store, or nullptr when this kind cannot run here.
using StoreMaker = std::function<std::unique_ptr<ServerStore>()>;

class StoreContractTest : public ::testing::TestWithParam<StoreMaker> {
 protected:
  void SetUp() override {
    store_ = GetParam()();
    if (!store_) GTEST_SKIP() << "this store kind is not available here";
  }

  // The store under test.
  ServerStore& Store() { return *store_; }

 private:
  std::unique_ptr<ServerStore> store_;
};

}  // namespace server::testing
