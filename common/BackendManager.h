#pragma once
// Connects the game to its hosted backend: logs in with the device's
// identifier at start (retrying every 2 s while the network is reachable),
// sends the stored name and the default avatar until the service accepts a
// name, asks the coin system to report waiting winnings after each login, and
// offers the profile updates and the winnings report to other components.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/BackendClient.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Instance.h"

namespace Common {

class BackendManager : public engine::Component, public engine::ServiceInstance<BackendManager> {
 public:
  // Domain of the contact addresses that carry an avatar index.
  static constexpr const char* AvatarAddressDomain = "avatar.callbreak.invalid";

  // A service that talks to the backend through client.
  BackendManager(engine::Engine& engine, std::unique_ptr<BackendClient> client);

  // Claims the instance and names the login retry.
  void Awake() override;
  // Logs in once.
  void Start() override;

  // Sends a device login (creating the account) when the network is reachable
  // and no login is already on its way.
  void AnonymousLogin();
  // After a login: first-login handling while no name was accepted, then the waiting winnings.
  void OnLoginAndroidSuccess(const LoginResult& result);
  // After a failed login: another attempt in 2 s while the network is reachable.
  void OnLoginAndroidFailure(const BackendError& error);
  // The device identifier the login sends.
  static std::string ReturnMobileId();
  // Sends the stored name, if there is one, and avatar 3.
  void OnFirstTimeLogin();
  // Sends a display name at once; onRefused, when given, gets the service's
  // reason if the service refuses the name itself (not when it cannot be reached).
  void ChangePlayerDisplayName(const std::string& userName,
                               std::function<void(const std::string& reason)> onRefused = {});
  // Marks that the service holds a display name.
  void OnChangeUserNameSuccess(const DisplayNameResult& result);
  // Logs "Name Change Error".
  void OnChangeUserNameFailed(const BackendError& error);
  // Publishes an avatar index in the contact address while logged in.
  void SetPlayerProfilePicIndex(int index);
  // Runs the winnings server function while logged in and reachable; true when
  // it was sent, and then exactly one of the callbacks (either may be empty) follows.
  bool AddValueInPlayerStatistic(const std::string& statisticName, int value, const std::string& reportId,
                                 std::function<void()> successCallBack,
                                 std::function<void(const BackendError&)> failCallBack);

  // Whether the client is logged in (answered at once).
  bool IsLoggedIn() const;
  // Logged in, and the network reachable.
  bool IsConnected() const;
  // The client, for the leaderboard's reads; nullptr when none was given.
  BackendClient* Client() { return client_.get(); }
  // The contact address that carries an avatar index: "<index>|@<domain>".
  static std::string AvatarAddress(int index);

 private:
  // A text for the log with the device identifier blanked out.
  std::string Redacted(std::string_view text) const;

  // Key of the marker that the service has accepted a display name.
  const std::string SaveDataInBackendKey = "SaveDataInBackend";
  // The backend's client; it holds the login state.
  std::unique_ptr<BackendClient> client_;
  // A login was sent and has not been answered yet.
  bool loginInFlight_ = false;
};

}  // namespace Common
