// What a brand-new device holds once the services have woken and the profile
// panel has loaded the player's identity.

#include <gtest/gtest.h>

#include <memory>

#include "common/tests/GameRun.h"
#include "engine/MemoryStore.h"

namespace Common::testing {
namespace {

TEST(FirstRunTest, EveryStoredKeyStartsWithItsFirstRunValue) {
  engine::Log storeLog;
  engine::MemoryStore store(storeLog);
  GameRun run(store, std::make_shared<ScriptedBackendServer>(), "aaaabbbbccccddddeeeeffff00001111");
  run.SetOnline(false);
  run.Start();
  run.avatars->LoadPlayerAvatarAtStart();
  EXPECT_EQ(store.GetInt("CoinKey"), 10000);
  EXPECT_EQ(store.GetInt("TrophyKey"), 0);
  EXPECT_EQ(store.GetInt("AvatarKey"), 3);
  const auto name = store.GetString("NameKey");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->rfind("Guest", 0), 0u);
  EXPECT_EQ(name->size(), 8u);
  for (const char* absent : {"VelmarWinningAmountKey", "VelmarWinningReportKey", "SaveDataInBackend"})
    EXPECT_FALSE(store.HasKey(absent)) << absent;

  run.SetOnline(true);  // the first login sends the new name, and the service accepts it
  run.backend->AnonymousLogin();
  run.Advance(1);
  EXPECT_EQ(store.GetInt("SaveDataInBackend"), 1);
  EXPECT_EQ(run.client->Player()->displayName, name);
}

}  // namespace
}  // namespace Common::testing
