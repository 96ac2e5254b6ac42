// The player's avatar and name: first and later runs, the events, and stored
// values that cannot be used.

#include "common/AvatarProfileSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/testing/EngineTest.h"

namespace Common {
namespace {

// Runs the avatar and name service on the test engine's store and log, with two listeners that
// record what its events deliver. A test seeds the store, gets the service from Listened, loads or
// clicks an avatar, and then compares the recorded pictures and names with the stored keys. The
// seeding may come before the service exists, because the values are read on loading. The
// recordings only grow, so a test that runs several rounds has to clear them itself.
class AvatarProfileSystemTest : public engine::testing::EngineTest {
 protected:
  // The service with a profile panel listening, as the main menu has it.
  AvatarProfileSystem& Listened() {
    auto& system = engine.services.Add<AvatarProfileSystem>();
    // The connection has to be kept: a listener stops hearing once its connection is destroyed, so
    // dropping the result here would leave pictures empty.
    pictureLink_ = system.AvatarChangeEvent.Connect([this](const std::string& p) { pictures.push_back(p); });
    nameLink_ = system.AvatarNameEvent.Connect([this](const std::string& n) { names.push_back(n); });
    return system;
  }
  static bool IsGuestName(const std::string& name) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // The length is tested first, which makes the indexes 5 to 7 valid. "Guest4k7" passes: eight
    // characters, the prefix, then digit, small letter, digit.
    return name.size() == 8 && name.rfind("Guest", 0) == 0 && digit(name[5]) && name[6] >= 'a' && name[6] <= 'z' &&
           digit(name[7]);
  }

  std::vector<std::string> pictures;
  std::vector<std::string> names;
  // Declared after the vectors, so destroyed before them: no listener is left that could write
  // into a vector already gone.
  engine::Connection pictureLink_;
  engine::Connection nameLink_;
};

TEST_F(AvatarProfileSystemTest, FirstRunAppliesAvatarThreeAndAGuestName) {
  auto& system = Listened();
  ASSERT_EQ(system.allAvatars.size(), 16u);
  EXPECT_EQ(system.allAvatars[0], "avatar/0");
  EXPECT_EQ(system.allAvatars[15], "avatar/15");
  system.LoadPlayerAvatarAtStart();
  EXPECT_EQ(engine.Store().GetInt("AvatarKey"), 3);
  EXPECT_EQ(system.playerCurrentSelectedAvatarIndex, 3);
  EXPECT_EQ(pictures, std::vector<std::string>{"avatar/3"});
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(IsGuestName(names[0])) << names[0];
  // The name delivered and the name stored must be the same one, or the next run would show the
  // player another name.
  EXPECT_EQ(engine.Store().GetString("NameKey"), names[0]);
}

TEST_F(AvatarProfileSystemTest, LaterRunsDeliverTheStoredAvatarAndName) {
  engine.Store().SetInt("AvatarKey", 7);
  engine.Store().SetString("NameKey", "lucky star");
  auto& system = Listened();
  system.LoadPlayerAvatarAtStart();
  // The second load changes nothing in the store, yet both events are raised again, so a panel can
  // rely on every load to fill it.
  system.LoadPlayerAvatarAtStart();
  EXPECT_EQ(system.playerCurrentSelectedAvatarIndex, 7);
  // The outer parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma inside the braces.
  EXPECT_EQ(pictures, (std::vector<std::string>{"avatar/7", "avatar/7"}));
  EXPECT_EQ(names, (std::vector<std::string>{"lucky star", "lucky star"}));
  EXPECT_EQ(engine.Store().GetString("NameKey"), "lucky star");
}

// Nobody listens here, so the stored values alone show that loading keeps a usable name and still
// writes the default avatar.
TEST_F(AvatarProfileSystemTest, WithoutListenersAStoredNameStaysAsItIs) {
  engine.Store().SetString("NameKey", "Guest9z9");
  auto& system = engine.services.Add<AvatarProfileSystem>();
  system.LoadPlayerAvatarAtStart();
  EXPECT_EQ(engine.Store().GetString("NameKey"), "Guest9z9");
  EXPECT_EQ(engine.Store().GetInt("AvatarKey"), 3);
}

TEST_F(AvatarProfileSystemTest, UnusableStoredValuesFallBackWithALogLine) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the seeding lambdas capture nothing.
    void (*seed)(engine::KeyValueStore&);
    const char* logged;
  };
  const Case cases[] = {
      {"avatar as text", [](engine::KeyValueStore& s) { s.SetString("AvatarKey", "seven"); },
       "AvatarKey does not hold an index of the avatar list"},
      {"negative avatar", [](engine::KeyValueStore& s) { s.SetInt("AvatarKey", -1); },
       "'AvatarKey' is not a whole number from 0 to 15"},
      {"huge avatar", [](engine::KeyValueStore& s) { s.SetInt("AvatarKey", 1 << 30); },
       "'AvatarKey' is not a whole number from 0 to 15"},
      {"name as a number", [](engine::KeyValueStore& s) { s.SetInt("NameKey", 12); }, "NameKey does not hold a text"},
      {"empty name", [](engine::KeyValueStore& s) { s.SetString("NameKey", ""); }, "stored name is empty"},
      {"blank name", [](engine::KeyValueStore& s) { s.SetString("NameKey", "   "); }, "stored name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one store, log and service. Both keys go first, so only the seeded value is
    // unusable and the other key is simply absent, which gives its default too.
    engine.Store().DeleteKey("AvatarKey");
    engine.Store().DeleteKey("NameKey");
    engine.log.Clear();
    pictures.clear();
    names.clear();
    c.seed(engine.Store());
    // The service is added in the first round only and reused afterwards, so later rounds also
    // prove that loading reads the store afresh.
    auto& system = AvatarProfileSystem::instance ? *AvatarProfileSystem::instance : Listened();
    system.LoadPlayerAvatarAtStart();
    EXPECT_EQ(pictures, std::vector<std::string>{"avatar/3"});
    EXPECT_EQ(engine.Store().GetInt("AvatarKey"), 3);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsGuestName(names[0])) << names[0];
    EXPECT_EQ(engine.Store().GetString("NameKey"), names[0]);
    EXPECT_TRUE(engine.log.Mentions(c.logged));
  }
}

TEST_F(AvatarProfileSystemTest, AnIndexOutsideTheListShowsAvatarThree) {
  auto& system = Listened();
  // The fallback index is what gets stored and selected, not the 99 that was clicked; the log
  // alone keeps the 99.
  system.OnAvatarClick(99);
  EXPECT_EQ(pictures, std::vector<std::string>{"avatar/3"});
  EXPECT_EQ(system.playerCurrentSelectedAvatarIndex, 3);
  EXPECT_EQ(engine.Store().GetInt("AvatarKey"), 3);
  EXPECT_TRUE(engine.log.Mentions("99"));
  struct Case {
    int index;
    const char* picture;
  };
  // Both edges of the sixteen entries are tried: 0 and 15 give their own picture, while -1 and 16
  // give number 3.
  const Case cases[] = {{-1, "avatar/3"}, {0, "avatar/0"}, {12, "avatar/12"}, {15, "avatar/15"},
                        {16, "avatar/3"}, {1 << 30, "avatar/3"}};
  for (const auto& c : cases) EXPECT_EQ(system.AvatarPicture(c.index), c.picture) << c.index;
}

TEST_F(AvatarProfileSystemTest, EveryListenerHearsAnAvatarChangeUntilItLeaves) {
  auto& system = Listened();
  std::vector<std::string> second;
  {
    // This link lives only to the end of the block, so the second listener hears the click on 5
    // and misses the one on 6.
    auto link = system.AvatarChangeEvent.Connect([&](const std::string& p) { second.push_back(p); });
    system.OnAvatarClick(5);
  }
  system.OnAvatarClick(6);
  EXPECT_EQ(pictures, (std::vector<std::string>{"avatar/5", "avatar/6"}));
  EXPECT_EQ(second, std::vector<std::string>{"avatar/5"});
  EXPECT_EQ(engine.Store().GetInt("AvatarKey"), 6);
}

TEST_F(AvatarProfileSystemTest, GuestNamesDrawEachCharacterFromItsOwnSet) {
  auto& system = engine.services.Add<AvatarProfileSystem>();
  std::set<char> seen[3];
  // With even draws, 400 names miss one of the 26 letters about four times in a million runs, so
  // the exact set sizes below are a steady test.
  for (int i = 0; i < 400; ++i) {
    const std::string name = system.GenerateGuestName();
    ASSERT_TRUE(IsGuestName(name)) << name;
    for (int k = 0; k < 3; ++k) seen[k].insert(name[static_cast<std::size_t>(5 + k)]);
  }
  EXPECT_EQ(seen[0].size(), 10u);
  EXPECT_EQ(seen[1].size(), 26u);
  EXPECT_EQ(seen[2].size(), 10u);
}

}  // namespace
}  // namespace Common
