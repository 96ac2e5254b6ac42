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

  for (const char* given : {"", "sqlite:", "mysql://u@h/d", "server.db", "SQLITE:server.db"}) {
    error.clear();
    EXPECT_EQ(OpenServerStore(given, error), nullptr) << given;
    EXPECT_FALSE(error.empty()) << given;
  }
  // A file that cannot be made gives the store's reason, not a crash.
  error.clear();
  EXPECT_EQ(OpenServerStore("sqlite:" + folder + "/missing/folder/server.db", error), nullptr);
  EXPECT_FALSE(error.empty());
  fs::remove_all(folder);
}

TEST(StoreFactory, TakesTheServersOwnSettingsOutOfAPostgresqlUrl) {
  struct Case {
    const char* store;
    const char* reason;  // a part of the error
  };
  // Nothing listens on port 1: a URL that libpq accepted fails to connect.
  const Case cases[] = {
      {"postgresql://u:hidden@127.0.0.1:1/d?pool=0", "pool must be a whole number from 1 to 256"},
      {"postgresql://u:hidden@127.0.0.1:1/d?pool=257", "pool must be"},
      {"postgresql://u:hidden@127.0.0.1:1/d?pool=", "pool must be"},
      {"postgresql://u:hidden@127.0.0.1:1/d?connect_timeout=2&write_lanes=x", "write_lanes must be"},
      {"postgresql://u:hidden@127.0.0.1:1/d?write_lanes=17", "write_lanes must be a whole number from 1 to 16"},
      {"postgresql://u:hidden@127.0.0.1:1/d?pool=8&connect_timeout=2&write_lanes=2", "cannot connect to PostgreSQL"},
      {"postgresql://u:hidden@127.0.0.1:1/d?pool=8", "cannot connect to PostgreSQL"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(OpenServerStore(c.store, error), nullptr) << c.store;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.store << ": " << error;
    EXPECT_EQ(error.find("invalid URI query parameter"), std::string::npos) << c.store << ": " << error;
    EXPECT_EQ(error.find("hidden"), std::string::npos) << c.store << ": " << error;
  }
}

}  // namespace
}  // namespace server
