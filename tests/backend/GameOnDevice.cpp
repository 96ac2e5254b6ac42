/*
 * Builds one run of the game around an engine, a device store and an HTTP client, and drives it
 * from the test's thread. The constructor opens the store, Start() wires the services and loads
 * the menu scene, and RunUntil() then pumps frames until a condition holds. The client is wrapped
 * so that successful logins gather in a list, which Reconnect() watches. The other methods read
 * the store, the scene's nodes or the log, and the destructor writes that log out.
 */
#include "tests/backend/GameOnDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/BackendManager.h"
#include "common/CoinSystem.h"
#include "common/HttpBackendClient.h"
#include "common/RecordingAudioOutput.h"
#include "common/WinningLedger.h"
#include "engine/Instance.h"
#include "engine/SqliteStore.h"
#include "menu/AppServices.h"
#include "menu/ToastNotification.h"

namespace e2e {

namespace {

// Passes every request to the real client and notes the logins that succeeded.
class LoginRecorder final : public Common::BackendClient {
 public:
  // The list is held by reference and belongs to the caller, so it must outlive this client and
  // any login still in flight.
  LoginRecorder(std::unique_ptr<Common::BackendClient> inner, std::vector<Common::LoginResult>& logins)
      : inner_(std::move(inner)), logins_(logins) {}

  bool IsClientLoggedIn() const override { return inner_->IsClientLoggedIn(); }
  void LoginWithDeviceId(const Common::DeviceLoginRequest& request,
                         Common::BackendSuccess<Common::LoginResult> onSuccess,
                         Common::BackendFailure onError) override {
    inner_->LoginWithDeviceId(
        request,
        [this, onSuccess](const Common::LoginResult& result) {
          logins_.push_back(result);
          if (onSuccess) onSuccess(result);
        },
        std::move(onError));
  }
  void UpdateDisplayName(const Common::DisplayNameRequest& request,
                         Common::BackendSuccess<Common::DisplayNameResult> onSuccess,
                         Common::BackendFailure onError) override {
    inner_->UpdateDisplayName(request, std::move(onSuccess), std::move(onError));
  }
  void AddOrUpdateContactEmail(const Common::ContactEmailRequest& request,
                               Common::BackendSuccess<Common::ContactEmailResult> onSuccess,
                               Common::BackendFailure onError) override {
    inner_->AddOrUpdateContactEmail(request, std::move(onSuccess), std::move(onError));
  }
  void ExecuteFunction(const Common::FunctionRequest& request, Common::BackendSuccess<Common::FunctionResult> onSuccess,
                       Common::BackendFailure onError) override {
    inner_->ExecuteFunction(request, std::move(onSuccess), std::move(onError));
  }
  void GetLeaderboard(const Common::LeaderboardRequest& request,
                      Common::BackendSuccess<Common::LeaderboardResult> onSuccess,
                      Common::BackendFailure onError) override {
    inner_->GetLeaderboard(request, std::move(onSuccess), std::move(onError));
  }
  void GetLeaderboardAroundPlayer(const Common::LeaderboardAroundPlayerRequest& request,
                                  Common::BackendSuccess<Common::LeaderboardResult> onSuccess,
                                  Common::BackendFailure onError) override {
    inner_->GetLeaderboardAroundPlayer(request, std::move(onSuccess), std::move(onError));
  }
  void GetServerTime(Common::BackendSuccess<Common::ServerTimeResult> onSuccess,
                     Common::BackendFailure onError) override {
    inner_->GetServerTime(std::move(onSuccess), std::move(onError));
  }
  void SendAnalyticsEvents(const Common::AnalyticsBatchRequest& request,
                           Common::BackendSuccess<Common::AnalyticsBatchResult> onSuccess,
                           Common::BackendFailure onError) override {
    inner_->SendAnalyticsEvents(request, std::move(onSuccess), std::move(onError));
  }

 private:
  std::unique_ptr<Common::BackendClient> inner_;
  std::vector<Common::LoginResult>& logins_;
};

}  // namespace

GameOnDevice::GameOnDevice(const std::filesystem::path& deviceFolder, const std::string& deviceId,
                           std::unique_ptr<Common::BackendTransport> transport)
    : folder_(deviceFolder), transport_(std::move(transport)) {
  // Comes before any service of this run is made, so that none of them meets an instance left by
  // an earlier run in the same process.
  engine::ResetAllInstances();
  std::filesystem::create_directories(deviceFolder);
  std::string problem;
  auto store = engine::SqliteStore::Open(deviceFolder / "store.db", engine.log, &problem);
  // A constructor cannot use the ASSERT form, which returns from the function. The failure is
  // recorded, and the check below keeps a null store out of the engine.
  EXPECT_NE(store, nullptr) << "the device's store does not open: " << problem;
  if (store) engine.SetStore(std::move(store));
  engine.SetDeviceId(deviceId);
}

GameOnDevice::~GameOnDevice() {
  // Appending keeps the logs of earlier runs on the same folder. The text is taken before the
  // instances are reset, so lines logged during that reset are not in the file.
  std::ofstream(folder_ / "game.log", std::ios::app) << "---- a run of the game ----\n" << LogText();
  engine::ResetAllInstances();
}

void GameOnDevice::Start() {
  // The transport is moved away here, so Start() can be called only once per object; a restart of
  // the game needs a new GameOnDevice on the same folder.
  auto http = std::make_unique<Common::HttpBackendClient>(engine, std::move(transport_));
  auto client = std::make_unique<LoginRecorder>(std::move(http), logins_);
  Mainmenu::AddAppServices(engine, Mainmenu::DeviceServices(engine, std::move(client),
                                                            std::make_unique<Common::RecordingAudioOutput>()));
  engine.scenes.Register("Mainmenu", [this](engine::Scene& scene) {
    // The pointer is set when the scene is built, and Board() dereferences it unchecked, so it
    // must not be used before then.
    board_ = &Mainmenu::AddLeaderboard(scene, scene.Root());
    Mainmenu::AddToastNotification(scene, scene.Root());
  });
  engine.scenes.LoadNow("Mainmenu");
}

bool GameOnDevice::RunUntil(const std::function<bool()>& done, double realSeconds) {
  using Clock = std::chrono::steady_clock;
  // The steady clock keeps the limit right when the system time changes. Fractions of a
  // millisecond are cut: 0.0015 s becomes 1 ms.
  const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(realSeconds * 1000));
  while (true) {
    loop.Frame();
    // Checked after the frame and before the deadline, so at least one frame runs even with a
    // limit of 0, and a condition met in the last frame still counts.
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    // Virtual time runs on only while answers are awaited, a few frames per real millisecond at most.
    if (!engine.mainThread.Pending()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void GameOnDevice::Settle(double realSeconds) {
  // The condition never holds, so the whole time is used and the false result means nothing.
  RunUntil([] { return false; }, realSeconds);
}

bool GameOnDevice::LoggedIn() const {
  return Common::BackendManager::instance && Common::BackendManager::instance->IsLoggedIn();
}

bool GameOnDevice::Reconnect(double realSeconds) {
  engine.network.SetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // LoggedIn() may still be true from an earlier login, so a new one is recognised by the list
  // growing: with one login recorded, the wait ends when there are two.
  const std::size_t before = logins_.size();
  if (Common::BackendManager::instance) Common::BackendManager::instance->AnonymousLogin();
  return RunUntil([&] { return logins_.size() > before; }, realSeconds);
}

void GameOnDevice::Win(int coins) { Common::CoinSystem::instance->AddCoin(coins, true); }

// Read from the device's store and not from the ledger, so it also works before Start() on a
// folder that an earlier run left behind.
int GameOnDevice::Waiting() { return Store().GetInt(Common::WinningLedger::WaitingKey).value_or(0); }

bool GameOnDevice::Settled() {
  // Both keys must be gone, not merely zero: a stored 0 makes Waiting() return 0 while this still
  // returns false.
  return !Store().HasKey(Common::WinningLedger::WaitingKey) && !Store().HasKey(Common::WinningLedger::ReportKey);
}

engine::Node* GameOnDevice::BoardNode(const std::string& relative) {
  // "Content/Board/Me/Rank" is looked up as "Scene/Mainmenu/Leaderboard/Content/Board/Me/Rank".
  // The result can be null, which each caller checks.
  return engine.ui.Find("Scene/Mainmenu/Leaderboard/" + relative);
}

std::string GameOnDevice::BoardText(const std::string& relative) {
  engine::Node* node = BoardNode(relative);
  // A missing node and a node without text give the same marker, so a condition can poll for a
  // text before its node exists.
  return node && node->GetText() ? node->GetText()->Text() : "<none>";
}

std::string GameOnDevice::BoardPicture(const std::string& relative) {
  engine::Node* node = BoardNode(relative);
  return node && node->GetImage() ? node->GetImage()->Picture() : "<none>";
}

engine::Node& GameOnDevice::BoardRows() {
  engine::Node* rows = BoardNode("Content/Board/List/Rows");
  // Called inside a polled condition, this fails the test on the first frame without the node,
  // even if the node appears later. The canvas is returned only because a reference needs a
  // target.
  EXPECT_NE(rows, nullptr);
  return rows ? *rows : engine.ui.Canvas();
}

std::size_t GameOnDevice::LogLinesWith(const std::string& fragment) const {
  std::size_t n = 0;
  // The comparison adds 1 or 0, so a line holding the fragment twice counts once, and an empty
  // fragment counts every line.
  for (const auto& line : engine.log.Lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

std::string GameOnDevice::LogText() const {
  std::ostringstream out;
  for (const auto& line : engine.log.Lines()) out << line.text << '\n';
  return out.str();
}

}  // namespace e2e
