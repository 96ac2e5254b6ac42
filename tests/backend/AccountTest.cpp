// Accounts through the real server: the device login that creates the account
// once, the first-login handling and its marker, names the server takes or
// refuses, and the avatar that others see.

#include <gtest/gtest.h>

#include <string>

#include "common/AvatarProfileSystem.h"
#include "common/BackendManager.h"
#include "tests/backend/BackendFixture.h"

namespace e2e {
namespace {

// The helpers read the account through the server's own interface, so the tests see what the
// server stored and not what the game believes.
class AccountTest : public BackendTest {
 protected:
  // The caller's own entry as the server lists it (around-me, with value 0 before any win).
  nlohmann::json OwnEntry(ServerProcess& server, const std::string& device) {
    // Logging in with the same device id reaches the same account that the game uses.
    const RawAccount account = Api(server).Login(DeviceId(device));
    const RawAnswer answer = Api(server).Send("GET", "/v1/leaderboards/BronzeOne/around-me?max=1", account.token);
    EXPECT_EQ(answer.status, 200) << answer.body;
    const nlohmann::json json = answer.Json();
    // After the reported failure an empty object goes back, from which the two readers below give
    // an empty string instead of throwing.
    if (!json.is_object() || !json.contains("entries") || json["entries"].empty()) {
      ADD_FAILURE() << "no own entry: " << answer.body;
      return nlohmann::json::object();
    }
    return json["entries"][0];
  }
  // A missing name and a null one both read as "", which is what a refused name is compared with.
  static std::string NameOf(const nlohmann::json& entry) {
    return entry.contains("display_name") && entry["display_name"].is_string() ? entry["display_name"].get<std::string>()
                                                                               : "";
  }
  static std::string FirstEmailOf(const nlohmann::json& entry) {
    if (!entry.contains("contact_emails") || !entry["contact_emails"].is_array() || entry["contact_emails"].empty())
      return "";
    const auto& first = entry["contact_emails"][0];
    return first.is_string() ? first.get<std::string>() : "";
  }
  // Starts a run whose device holds the given name, and waits until the first-login handling was answered.
  std::unique_ptr<GameOnDevice> LaunchNamed(const std::string& device, const std::string& name, ServerProcess& server) {
    // Launched without waiting, the game has not started yet, so the name is in the store before
    // the first login reads it.
    auto game = Launch(device, server, nullptr, false);
    game->Store().SetString(Common::AvatarProfileSystem::PlayerNameKey, name);
    game->Start();
    // Two answers are awaited, in either order: the avatar's, saved or not, and the name's, seen
    // as the marker or as an error. Checking after only one of them would be a race.
    EXPECT_TRUE(game->RunUntil([&] {
      return game->engine.log.Count("Profile Image Save") + game->engine.log.Count("Profile Image Dont Save") > 0 &&
             (game->Store().HasKey("SaveDataInBackend") || game->engine.log.Count("Name Change Error") > 0);
    })) << "the first-login handling was not answered";
    return game;
  }
};

TEST_P(AccountTest, TheFirstLoginCreatesTheAccountAndARestartFindsIt) {
  std::string playerId;
  {
    // The block ends the first run before the same device starts again.
    auto game = Launch("alpha", A());
    ASSERT_EQ(game->Logins().size(), 1u);
    EXPECT_TRUE(game->Logins()[0].newlyCreated);
    playerId = game->Logins()[0].playerId;
    EXPECT_FALSE(playerId.empty());
  }
  {
    auto restarted = Launch("alpha", B());  // the next start may reach the other process
    ASSERT_EQ(restarted->Logins().size(), 1u);
    EXPECT_FALSE(restarted->Logins()[0].newlyCreated);
    EXPECT_EQ(restarted->Logins()[0].playerId, playerId);
  }
  // A server restart keeps the account too.
  ASSERT_EQ(A().Stop(), 0) << "a stopped server exits cleanly";
  // The new process gets the same store, so only what was written there can bring the account
  // back.
  ASSERT_TRUE(A().Start()) << A().Problem();
  auto afterServerRestart = Launch("alpha", A());
  ASSERT_EQ(afterServerRestart->Logins().size(), 1u);
  EXPECT_FALSE(afterServerRestart->Logins()[0].newlyCreated);
  EXPECT_EQ(afterServerRestart->Logins()[0].playerId, playerId);
  afterServerRestart.reset();

  // The account hangs on the device id, so another device must get one of its own.
  auto otherPhone = Launch("beta", A());
  ASSERT_EQ(otherPhone->Logins().size(), 1u);
  EXPECT_TRUE(otherPhone->Logins()[0].newlyCreated);
  EXPECT_NE(otherPhone->Logins()[0].playerId, playerId);
}

TEST_P(AccountTest, TheFirstLoginSendsTheStoredNameAndAvatarThreeAndIsNotRepeatedOnceTheNameIsTaken) {
  {
    auto game = Launch("first", A(), nullptr, false);
    game->Store().SetString(Common::AvatarProfileSystem::PlayerNameKey, "lucky star");
    game->Store().SetInt(Common::AvatarProfileSystem::PlayerAvatarKey, 7);  // picked before any login
    game->Start();
    // The name and the avatar are answered separately, so both have to be seen before the server
    // is asked.
    ASSERT_TRUE(game->RunUntil([&] {
      return game->Store().HasKey("SaveDataInBackend") && game->engine.log.Count("Profile Image Save") == 1;
    })) << "the name and the avatar were not both taken";
    EXPECT_EQ(game->Store().GetInt("SaveDataInBackend"), 1);
  }
  const nlohmann::json entry = OwnEntry(A(), "first");
  EXPECT_EQ(NameOf(entry), "lucky star");
  // The avatar's number stands before the bar in the first contact email; comparing with the bar
  // included keeps 3 apart from 30.
  EXPECT_EQ(FirstEmailOf(entry).rfind("3|@", 0), 0u) << "avatar 3, whatever was picked before: " << entry.dump();

  // The name is changed elsewhere; a later start of the game does not send its own again.
  const RawAccount sameAccount = Api(A()).Login(DeviceId("first"));
  // Goes straight to the server, so the device still holds "lucky star" and would overwrite the
  // new name if it sent its own again.
  ASSERT_EQ(Api(A()).SetName(sameAccount, "Renamed Elsewhere"), 200);
  {
    auto restarted = Launch("first", B());
    // Something that must not happen cannot be waited for, so the game gets a short while in which
    // a repeated handling would show.
    restarted->Settle(0.3);
    EXPECT_EQ(restarted->engine.log.Count("Profile Image Save"), 0u) << "the handling is not repeated";
  }
  EXPECT_EQ(NameOf(OwnEntry(B(), "first")), "Renamed Elsewhere");
}

TEST_P(AccountTest, NamesTheServerRefusesLeaveTheMarkerAbsentUntilOneIsTaken) {
  struct Case {
    const char* what;
    std::string name;
    bool taken;
  };
  // The limit counts code points, not bytes: 31 letters and an é are 33 bytes but 32 code points,
  // and are taken, while 33 plain letters are refused. The bytes C2 85 are one control character,
  // U+0085, in UTF-8.
  const Case cases[] = {
      {"two words", "lucky star", true},
      {"letters beyond ASCII", "Zoë \xE5\x90\x8D\xE5\x89\x8D", true},
      {"32 code points", std::string(31, 'a') + "\xC3\xA9", true},
      {"33 characters", std::string(33, 'a'), false},
      {"a control character", std::string("Bad\x01Name"), false},
      {"a tab", "Tab\tName", false},
      {"DEL", "Del\x7F", false},
      {"a C1 control", "Next\xC2\x85Line", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A device for each case gives each a new account, so no name is left over from the case
    // before.
    const std::string device = "named" + std::to_string(n++);
    {
      auto game = LaunchNamed(device, c.name, A());
      // The marker is what stops the handling from running again, so a refused name must not set
      // it.
      EXPECT_EQ(game->Store().HasKey("SaveDataInBackend"), c.taken);
      EXPECT_EQ(game->engine.log.Count(engine::LogLevel::Error, "Name Change Error"), c.taken ? 0u : 1u);
    }
    EXPECT_EQ(NameOf(OwnEntry(A(), device)), c.taken ? c.name : "");
    // The run above has ended with its block, so the device is free for the next start.
    if (c.taken) continue;
    // The handling runs again at the next start; a usable name now is taken and marked.
    auto game = LaunchNamed(device, "Fixed Name", A());
    // Same device and account as the refused name; only the stored name differs now.
    EXPECT_EQ(game->Store().GetInt("SaveDataInBackend"), 1);
    game.reset();
    EXPECT_EQ(NameOf(OwnEntry(A(), device)), "Fixed Name");
  }
}

TEST_P(AccountTest, AnAvatarPickedWhileConnectedIsWhatTheLeaderboardShows) {
  auto game = Launch("picker", A());
  // The avatar sent at the first login must be through before the picks begin, or its answer could
  // be mistaken for one of theirs.
  ASSERT_TRUE(game->RunUntil([&] { return game->engine.log.Count("Profile Image Save") == 1; }));
  // A win puts the player on the board, where the steps below expect rank 1 and the first place of
  // the podium.
  game->Win(500);
  ASSERT_TRUE(game->RunUntil([&] { return game->Settled(); })) << "the win was not confirmed";

  struct Step {
    int picked;  // -1: nothing picked yet
    const char* shown;
  };
  // The steps build on each other in one run. Avatar 0 comes last, after another pick, to show
  // that it counts as a real choice and not as nothing picked.
  for (const Step step : {Step{-1, "avatar/3"}, Step{12, "avatar/12"}, Step{0, "avatar/0"}}) {
    SCOPED_TRACE(step.shown);
    if (step.picked >= 0) {
      // As the profile panel does: stored on the device, then published.
      const std::size_t saved = game->engine.log.Count("Profile Image Save");
      Common::AvatarProfileSystem::instance->OnAvatarClick(step.picked);
      Common::BackendManager::instance->SetPlayerProfilePicIndex(step.picked);
      ASSERT_TRUE(game->RunUntil([&] { return game->engine.log.Count("Profile Image Save") > saved; }));
    }
    game->Board().ShowLeaderboard();
    // The board fills in after it opens, so all three texts and pictures are awaited together; on
    // a timeout the message shows the picture last seen.
    ASSERT_TRUE(game->RunUntil([&] {
      return game->BoardText("Content/Board/Me/Rank") == "Your Rank : 1" &&
             game->BoardPicture("Content/Board/Me/Avatar/Picture") == step.shown &&
             game->BoardPicture("Content/Podium/Place1/Avatar/Picture") == step.shown;
    })) << game->BoardPicture("Content/Board/Me/Avatar/Picture");
    game->Board().HideLeaderboard();
    game->Advance(0.6);
  }
  // The last pick is also checked on the server, apart from what the board draws.
  EXPECT_EQ(FirstEmailOf(OwnEntry(A(), "picker")).rfind("0|@", 0), 0u);
}

// Each test above runs once per kind of store.
INSTANTIATE_TEST_SUITE_P(Backend, AccountTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreKindName);

}  // namespace
}  // namespace e2e
