// Login with the device's identifier, the first-login handling and its marker,
// the login retry, the profile updates and the winnings server function.

#include "common/BackendManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/WinningReportFunction.h"
#include "common/tests/GameRun.h"
#include "engine/MemoryStore.h"

namespace Common::testing {
namespace {

using Answer = ScriptedBackendClient::Answer;
// Every run gets this same identifier, so successive runs log in as one device, and the log can be
// searched for exactly this text.
constexpr const char* kDevice = "fedcba9876543210fedcba9876543210";

// The store and the scripted service belong to the fixture and outlive each run, so making a
// second run acts as a restart of the game on the same device. The client belongs to the run, so
// its request counts begin at zero again after each Make or Go.
class BackendManagerTest : public ::testing::Test {
 protected:
  // Builds a run on the shared store and service; Go() starts it.
  GameRun& Make(bool online = true) {
    // The old run is destroyed before the new one is built. Assignment alone would build the new
    // one first, and two runs would briefly share the store.
    run_.reset();
    run_ = std::make_unique<GameRun>(store_, server_, kDevice);
    run_->SetOnline(online);
    return *run_;
  }
  GameRun& Go(bool online = true) {
    Make(online).Start();
    // One second of the run's time lets the login and the requests that follow it be answered
    // before a test looks.
    run_->Advance(1);
    return *run_;
  }
  ScriptedBackendClient& Client() { return *run_->client; }
  std::size_t Sent(BackendOperation operation) { return Client().Count(operation); }

  // The store keeps a reference to this log, so the log is declared first. The run comes last and
  // is thus destroyed first, while the store and service it uses still exist.
  engine::Log storeLog_;
  engine::MemoryStore store_{storeLog_};
  std::shared_ptr<ScriptedBackendServer> server_ = std::make_shared<ScriptedBackendServer>();
  std::unique_ptr<GameRun> run_;
};

TEST_F(BackendManagerTest, FirstLoginSendsTheStoredNameAndAvatarThreeUntilANameIsAccepted) {
  store_.SetString("NameKey", "Guest4k7");
  store_.SetInt("AvatarKey", 7);  // picked before any login: still avatar 3 is sent
  Go();
  const auto logins = Client().Sent<DeviceLoginRequest>();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].deviceId, kDevice);
  EXPECT_TRUE(logins[0].createAccount);
  ASSERT_EQ(Client().Sent<DisplayNameRequest>().size(), 1u);
  EXPECT_EQ(Client().Sent<DisplayNameRequest>()[0].displayName, "Guest4k7");
  ASSERT_EQ(Client().Sent<ContactEmailRequest>().size(), 1u);
  // Only the start of the address is compared: the avatar index stands before "|@", and the rest
  // is left open.
  EXPECT_EQ(Client().Sent<ContactEmailRequest>()[0].emailAddress.rfind("3|@", 0), 0u);
  // The marker is written once the name is accepted; it is what makes the next start skip the name
  // and avatar requests.
  EXPECT_EQ(store_.GetInt("SaveDataInBackend"), 1);
  EXPECT_EQ(Client().Player()->displayName, "Guest4k7");
  EXPECT_EQ(run_->engine.log.Count("Profile Image Save"), 1u);

  Go();  // a later start skips the handling
  EXPECT_EQ(Sent(BackendOperation::Login), 1u);
  EXPECT_EQ(Sent(BackendOperation::UpdateDisplayName), 0u);
  EXPECT_EQ(Sent(BackendOperation::AddOrUpdateContactEmail), 0u);
}

TEST_F(BackendManagerTest, WithoutANameOnlyTheAvatarIsSentAndTheHandlingRepeats) {
  Go();
  EXPECT_EQ(Sent(BackendOperation::UpdateDisplayName), 0u);
  EXPECT_EQ(Sent(BackendOperation::AddOrUpdateContactEmail), 1u);
  EXPECT_FALSE(store_.HasKey("SaveDataInBackend"));
  // A second login in the same run. The marker is still absent, so the avatar goes out again and
  // the count rises from 1 to 2.
  run_->backend->AnonymousLogin();
  run_->Advance(1);
  EXPECT_EQ(Sent(BackendOperation::AddOrUpdateContactEmail), 2u);
}

TEST_F(BackendManagerTest, ARejectedNameIsLoggedAndLeavesTheMarkerAbsent) {
  store_.SetString("NameKey", "Guest1a1");
  // Make is used instead of Go because the answer has to be scripted before Start sends the login
  // that leads to the name request.
  Make().client->ScriptNext(BackendOperation::UpdateDisplayName,
                            {Answer::Fail, 0.25, {BackendErrorCode::InvalidRequest, "Name not available"}});
  run_->Start();
  run_->Advance(1);
  EXPECT_EQ(run_->engine.log.Count(engine::LogLevel::Error, "Name Change Error"), 1u);
  EXPECT_FALSE(store_.HasKey("SaveDataInBackend"));
  Go();  // the next start tries again
  // The count is 1, not 2, because this run has a client of its own; the scripted refusal went
  // with the old one.
  EXPECT_EQ(Sent(BackendOperation::UpdateDisplayName), 1u);
  EXPECT_EQ(store_.GetInt("SaveDataInBackend"), 1);
}

TEST_F(BackendManagerTest, EmptyOrWrongTypedStoredNameIsNotSent) {
  struct Case {
    const char* name;
    void (*seed)(engine::KeyValueStore&);
  };
  const Case cases[] = {{"empty", [](engine::KeyValueStore& s) { s.SetString("NameKey", ""); }},
                        {"a number", [](engine::KeyValueStore& s) { s.SetInt("NameKey", 42); }}};
  // The second case meets the handling again only because no name was accepted in the first, which
  // leaves the marker absent.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.seed(store_);
    Go();
    EXPECT_EQ(Sent(BackendOperation::UpdateDisplayName), 0u);
    EXPECT_EQ(Sent(BackendOperation::AddOrUpdateContactEmail), 1u);
    EXPECT_TRUE(run_->engine.log.Mentions("stored name cannot be sent"));
  }
}

TEST_F(BackendManagerTest, ALoginAnsweredWhileTheNetworkIsGoneDoesNothingMore) {
  store_.SetString("NameKey", "Guest1a1");
  store_.SetInt("VelmarWinningAmountKey", 300);
  // Hold keeps the login unanswered until Release, so the network can go away between the request
  // and its answer.
  Make().client->SetScript(BackendOperation::Login, {Answer::Hold});
  run_->Start();
  run_->SetOnline(false);
  ASSERT_TRUE(Client().Release(BackendOperation::Login, Answer::Succeed));
  run_->Advance(5);
  // The login stays the only request: neither the stored name, nor the avatar, nor the 300 waiting
  // coins are sent after it.
  EXPECT_EQ(Client().Requests().size(), 1u);
  EXPECT_FALSE(store_.HasKey("SaveDataInBackend"));
}

TEST_F(BackendManagerTest, OfflineAtStartNoLoginIsTried) {
  Go(false);
  run_->Advance(30);
  EXPECT_TRUE(Client().Requests().empty());
}

TEST_F(BackendManagerTest, AFailedLoginIsRetriedTwoSecondsLaterOnlyWhileReachable) {
  // SetScript answers every login this way, unlike ScriptNext, which covers a single one; the
  // third attempt has to fail as well.
  Make().client->SetScript(BackendOperation::Login, {Answer::Fail, 0.5});
  run_->Start();
  run_->Advance(0.5);  // first failure at 0.5 s
  EXPECT_EQ(Sent(BackendOperation::Login), 1u);
  run_->Advance(1.9);
  // The time is now 2.4 s, just short of the retry due at 2.5 s, two seconds after the failure and
  // not after the request.
  EXPECT_EQ(Sent(BackendOperation::Login), 1u);
  run_->Advance(0.2);  // 2.5 s: the retry
  EXPECT_EQ(Sent(BackendOperation::Login), 2u);
  run_->Advance(2.5);  // its failure at 3.0 s, the next retry at 5.0 s
  EXPECT_EQ(Sent(BackendOperation::Login), 3u);
  // The time is 5.1 s. The third login left at 5.0 s and fails at 5.5 s, so the network is already
  // gone when the retry would be planned.
  run_->SetOnline(false);  // the third fails while unreachable: no more attempts
  run_->Advance(30);
  EXPECT_EQ(Sent(BackendOperation::Login), 3u);
  EXPECT_FALSE(run_->backend->IsInvoking("AnonymousLogin"));
  EXPECT_FALSE(run_->backend->IsLoggedIn());
}

TEST_F(BackendManagerTest, ARetryEndsWithTheFirstSuccessfulLogin) {
  Make().client->ScriptNext(BackendOperation::Login, {Answer::Fail, 0.5});
  run_->Start();
  // Ten seconds leave room for several more retries, so a count of exactly 2 shows that the
  // success at the second attempt ended them.
  run_->Advance(10);
  EXPECT_EQ(Sent(BackendOperation::Login), 2u);
  EXPECT_TRUE(run_->backend->IsLoggedIn());
  EXPECT_FALSE(run_->backend->IsInvoking("AnonymousLogin"));
}

TEST_F(BackendManagerTest, OnlyOneLoginIsOnItsWayAtATime) {
  Make().client->SetScript(BackendOperation::Login, {Answer::Hold});
  run_->Start();
  run_->backend->AnonymousLogin();  // the leaderboard button while the first is on its way
  EXPECT_EQ(Sent(BackendOperation::Login), 1u);
  ASSERT_TRUE(Client().Release(BackendOperation::Login, Answer::Succeed));
  run_->backend->AnonymousLogin();
  // What blocks a login is one still unanswered, not being logged in: after the answer a further
  // call sends a new request.
  EXPECT_EQ(Sent(BackendOperation::Login), 2u);
}

TEST_F(BackendManagerTest, ProfileImageUpdateIsSentOnlyWhenLoggedInAndLogsItsOutcome) {
  // Starting offline keeps the login handling from sending an avatar of its own, so the counts and
  // log lines below come from the direct calls alone.
  Go(false);
  run_->backend->SetPlayerProfilePicIndex(5);
  EXPECT_EQ(Sent(BackendOperation::AddOrUpdateContactEmail), 0u);
  // Sets the client's login state directly, without a login request.
  Client().SetLoggedIn(true);
  Client().ScriptNext(BackendOperation::AddOrUpdateContactEmail, {Answer::Fail});
  run_->backend->SetPlayerProfilePicIndex(12);
  run_->Advance(1);
  EXPECT_EQ(run_->engine.log.Count("Profile Image Dont Save"), 1u);
  run_->backend->SetPlayerProfilePicIndex(12);
  run_->Advance(1);
  EXPECT_EQ(run_->engine.log.Count("Profile Image Save"), 1u);
  EXPECT_EQ(Client().Player()->contactEmailAddresses.at(0), BackendManager::AvatarAddress(12));
  EXPECT_EQ(BackendManager::AvatarAddress(12).rfind("12|@", 0), 0u);
}

TEST_F(BackendManagerTest, TheWinningsFunctionCarriesItsParametersInOrder) {
  Go();
  int successes = 0;
  EXPECT_TRUE(run_->backend->AddValueInPlayerStatistic(
      "GoldOne", 450, "9-report", [&] { ++successes; }, nullptr));
  run_->Advance(1);
  const auto calls = Client().Sent<FunctionRequest>();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].functionName, "SetPlayerWinningCoinAmountInLeaderboard");
  EXPECT_FALSE(calls[0].generatePlayStreamEvent);
  // Stops the test here if the number is wrong, as the lines below index the list.
  ASSERT_EQ(calls[0].parameters.size(), 3u);
  EXPECT_EQ(calls[0].parameters[0].name, "CurrentStatisticName");
  EXPECT_EQ(std::get<std::string>(calls[0].parameters[0].value), "GoldOne");
  EXPECT_EQ(calls[0].parameters[1].name, "WinningCoinAmount");
  // The type counts as well as the value: std::get throws if the parameter holds anything but a
  // 32-bit integer.
  EXPECT_EQ(std::get<std::int32_t>(calls[0].parameters[1].value), 450);
  EXPECT_EQ(calls[0].parameters[2].name, "ReportId");
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(run_->engine.log.Count("User statistics updated"), 1u);
  EXPECT_EQ(server_->StatisticValue(Client().Player()->playerId, "GoldOne"), 450);
}

TEST_F(BackendManagerTest, TheWinningsFunctionNeedsALoginAndTheNetwork) {
  struct Case {
    const char* name;
    bool loggedIn;
    bool online;
  };
  const Case cases[] = {{"logged out", false, true}, {"offline", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Go(false);
    Client().SetLoggedIn(c.loggedIn);
    run_->SetOnline(c.online);
    int called = 0;
    // Both callbacks raise the same counter, which must stay 0: the false result is the only sign
    // that nothing was sent, so a caller must not wait for a callback.
    EXPECT_FALSE(run_->backend->AddValueInPlayerStatistic(
        "BronzeOne", 100, "1-x", [&] { ++called; }, [&](const BackendError&) { ++called; }));
    run_->Advance(1);
    EXPECT_EQ(Sent(BackendOperation::ExecuteFunction), 0u);
    EXPECT_EQ(called, 0);
  }
}

TEST_F(BackendManagerTest, TheDeviceIdentifierIsSentButNeverLogged) {
  store_.SetString("NameKey", "Guest1a1");
  // The service's error texts quote the identifier, so simply logging a problem as received would
  // give it away.
  const std::string echo = std::string("No account for device ") + kDevice;
  Make().client->ScriptNext(BackendOperation::Login, {Answer::Fail, 0.25, {BackendErrorCode::ServerError, echo}});
  Client().ScriptNext(BackendOperation::UpdateDisplayName, {Answer::Fail, 0.25, {BackendErrorCode::InvalidRequest, echo}});
  Client().ScriptNext(BackendOperation::ExecuteFunction, {Answer::Fail, 0.25, {BackendErrorCode::ServerError, echo}});
  run_->Start();
  // Five seconds cover the login's failure at 0.25 s, the retry two seconds after it and the
  // refused name that follows.
  run_->Advance(5);
  run_->coins->AddCoin(300, true);
  run_->Advance(5);
  EXPECT_EQ(BackendManager::ReturnMobileId(), kDevice);
  EXPECT_EQ(Client().Sent<DeviceLoginRequest>().at(0).deviceId, kDevice);
  EXPECT_TRUE(run_->engine.log.Mentions("Login failed"));
  // The placeholder must appear, which shows that an error text was logged with the identifier
  // replaced. Without this the search below would also pass on a log that never held such a text.
  EXPECT_TRUE(run_->engine.log.Mentions("<device id>"));
  for (const auto& line : run_->engine.log.Lines()) EXPECT_EQ(line.text.find(kDevice), std::string::npos) << line.text;
}

}  // namespace
}  // namespace Common::testing
