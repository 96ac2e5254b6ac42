// Opening the store the command line names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "server/StoreFactory.h"

namespace server {
namespace {

namespace fs = std::filesystem;

TEST(StoreFactory, OpensASqliteFileAndRefusesOtherForms) {
  std::string folder = (fs::temp_directory_path() / "store-factory-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::string error;
  const auto store = OpenServerStore("sqlite:" + folder + "/server.db", error);
  ASSERT_NE(store, nullptr) << error;
  const auto login = store->LoginDevice("hash", true);
  ASSERT_TRUE(login.has_value());
  EXPECT_TRUE(login->created);
  EXPECT_TRUE(fs::exists(folder + "/server.db"));

  for (const char* spec : {"", "sqlite:", "mysql://u@h/d", "server.db", "SQLITE:server.db"}) {
    error.clear();
    EXPECT_EQ(OpenServerStore(spec, error), nullptr) << spec;
    EXPECT_FALSE(error.empty()) << spec;
  }
  // A file that cannot be made gives the store's reason, not a crash.
  error.clear();
  EXPECT_EQ(OpenServerStore("sqlite:" + folder + "/missing/folder/server.db", error), nullptr);
  EXPECT_FALSE(error.empty());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace server
