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

#include <functional>
#include <memory>

#include "server/ServerStore.h"

namespace server::testing {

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
