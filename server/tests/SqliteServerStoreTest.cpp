#include "server/SqliteServerStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/tests/StoreContractTest.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// A folder of store files made for this test run, removed at its end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "sqlite-store-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    folder_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  // A path in the folder no earlier call gave.
  std::string NewPath() { return (folder_ / ("store-" + std::to_string(next_++) + ".db")).string(); }

 private:
  fs::path folder_;
  std::atomic<int> next_{0};
};

ScratchFolder& Scratch() {
  static ScratchFolder folder;
  return folder;
}

std::unique_ptr<ServerStore> MakeEmptySqliteStore() { return std::make_unique<SqliteServerStore>(Scratch().NewPath()); }

}  // namespace

namespace testing {
INSTANTIATE_TEST_SUITE_P(Sqlite, StoreContractTest, ::testing::Values(StoreMaker(&MakeEmptySqliteStore)));
}  // namespace testing
}  // namespace server
