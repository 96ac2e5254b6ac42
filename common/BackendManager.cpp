/*
 * Keeps the game logged in to its backend and sends profile changes and winnings through the
 * client it owns. Awake registers the login under a name, Start makes the first attempt, and a
 * failed one schedules the next by that name. A successful login leads to the first-login work, as
 * long as the stored marker is absent, and then to the coin system. loginInFlight_ spans the time
 * from sending a login to its answer and keeps a second one from starting.
 */
#include "common/BackendManager.h"

#include <utility>

#include "common/AvatarProfileSystem.h"
#include "common/CoinSystem.h"
#include "common/WinningReportFunction.h"

namespace Common {
namespace {

// Registering, scheduling and cancelling the retry all use this name, so they must keep sharing
// it.
constexpr const char* kLoginAction = "AnonymousLogin";
constexpr double kLoginRetryDelay = 2.0;

}  // namespace

BackendManager::BackendManager(engine::Engine& engine, std::unique_ptr<BackendClient> client)
    : engine::Component(engine), client_(std::move(client)) {}

void BackendManager::Awake() {
  // An object that does not get the instance stops here and registers no retry.
  if (!ClaimInstance(this)) return;
  RegisterTimedCall(kLoginAction, [this] { AnonymousLogin(); });
  if (!client_) engine_.log.Error("The backend manager has no client; the game stays offline");
}

void BackendManager::Start() { AnonymousLogin(); }

void BackendManager::AnonymousLogin() {
  if (!client_ || !engine_.network.IsReachable()) return;
  if (loginInFlight_) {
    engine_.log.Info("A login is already on its way");
    return;
  }
  // Drops a waiting retry, so that a login started by another caller is not followed by a second
  // one from the timer.
  CancelInvoke(kLoginAction);
  // Set before the request goes out; both answer handlers clear it first thing, so a later login
  // can start whatever else they do.
  loginInFlight_ = true;
  // The callbacks hold a bare this. That works because the manager owns the client, and the client
  // runs no callback after its destruction.
  client_->LoginWithDeviceId(
      DeviceLoginRequest{engine_.DeviceId(), true}, [this](const LoginResult& result) { OnLoginAndroidSuccess(result); },
      [this](const BackendError& error) { OnLoginAndroidFailure(error); });
}

void BackendManager::OnLoginAndroidSuccess(const LoginResult& result) {
  loginInFlight_ = false;
  engine_.log.Info(result.newlyCreated ? "Login succeeded with a new account" : "Login succeeded");
  if (!engine_.network.IsReachable()) return;
  // The marker is written only once a name is accepted, so this work repeats at each login until
  // then.
  if (!engine_.Store().HasKey(SaveDataInBackendKey)) OnFirstTimeLogin();
  if (CoinSystem::instance) CoinSystem::instance->SendWinningAmountInLeaderboard();
}

void BackendManager::OnLoginAndroidFailure(const BackendError& error) {
  loginInFlight_ = false;
  engine_.log.Error("Login failed: " + Redacted(error.message));
  // IsInvoking keeps a single retry pending, however many failures arrive before it runs.
  if (engine_.network.IsReachable() && !IsInvoking(kLoginAction)) Invoke(kLoginAction, kLoginRetryDelay);
}

std::string BackendManager::ReturnMobileId() { return instance ? instance->engine_.DeviceId() : std::string(); }

void BackendManager::OnFirstTimeLogin() {
  const auto& store = engine_.Store();
  if (store.HasKey(AvatarProfileSystem::PlayerNameKey)) {
    // A key can exist without a readable or non-empty value; that case is logged and no name is
    // sent, but the avatar below still is.
    const auto name = store.GetString(AvatarProfileSystem::PlayerNameKey);
    if (name && !name->empty()) ChangePlayerDisplayName(*name);
    else engine_.log.Error("The stored name cannot be sent; it is sent once the profile has a name");
  }
  SetPlayerProfilePicIndex(AvatarProfileSystem::DefaultAvatarIndex);
}

void BackendManager::ChangePlayerDisplayName(const std::string& userName,
                                             std::function<void(const std::string& reason)> onRefused) {
  if (!client_) return;
  client_->UpdateDisplayName(
      DisplayNameRequest{userName}, [this](const DisplayNameResult& result) { OnChangeUserNameSuccess(result); },
      [this, onRefused = std::move(onRefused)](const BackendError& error) {
        OnChangeUserNameFailed(error);
        // Only a refusal of the content with a stated reason reaches the caller; a timeout or a
        // lost connection ends with the log lines.
        if (onRefused && error.code == BackendErrorCode::InvalidRequest && !error.reason.empty()) onRefused(error.reason);
      });
}

void BackendManager::OnChangeUserNameSuccess(const DisplayNameResult& /*result*/) {
  // The login handler tests only that the key exists, so its presence matters there and not the
  // number 1.
  engine_.Store().SetInt(SaveDataInBackendKey, 1);
}

void BackendManager::OnChangeUserNameFailed(const BackendError& error) {
  engine_.log.Error("Name Change Error");
  if (!error.message.empty()) engine_.log.Error(Redacted(error.message));
}

void BackendManager::SetPlayerProfilePicIndex(int index) {
  // Being logged in implies a client, so client_ needs no null check of its own below.
  if (!IsLoggedIn()) return;
  client_->AddOrUpdateContactEmail(
      ContactEmailRequest{AvatarAddress(index)},
      [this](const ContactEmailResult&) { engine_.log.Info("Profile Image Save"); },
      [this](const BackendError&) { engine_.log.Info("Profile Image Dont Save"); });
}

bool BackendManager::AddValueInPlayerStatistic(const std::string& statisticName, int value,
                                               const std::string& reportId, std::function<void()> successCallBack,
                                               std::function<void(const BackendError&)> failCallBack) {
  // On false neither callback runs, so the caller still holds the unreported amount and must deal
  // with it itself.
  if (!IsConnected()) return false;
  FunctionRequest request;
  request.functionName = WinningReportFunction::Name;
  // The braces around value pick the integer alternative of the variant and would not compile if
  // int were wider than 32 bits.
  request.parameters = {{WinningReportFunction::StatisticParameter, statisticName},
                        {WinningReportFunction::AmountParameter, std::int32_t{value}},
                        {WinningReportFunction::ReportIdParameter, reportId}};
  request.generatePlayStreamEvent = false;
  client_->ExecuteFunction(
      request,
      [this, onSuccess = std::move(successCallBack)](const FunctionResult&) {
        engine_.log.Info("User statistics updated");
        // Calling an empty std::function throws std::bad_function_call, hence the test here and in
        // the failure callback.
        if (onSuccess) onSuccess();
      },
      [this, onFail = std::move(failCallBack)](const BackendError& error) {
        engine_.log.Error(std::string(WinningReportFunction::Name) + " failed: " + Redacted(error.message));
        if (onFail) onFail(error);
      });
  return true;
}

bool BackendManager::IsLoggedIn() const { return client_ && client_->IsClientLoggedIn(); }

bool BackendManager::IsConnected() const { return IsLoggedIn() && engine_.network.IsReachable(); }

std::string BackendManager::AvatarAddress(int index) {
  // Index 3 gives "3|@avatar.callbreak.invalid".
  return std::to_string(index) + "|@" + AvatarAddressDomain;
}

std::string BackendManager::Redacted(std::string_view text) const {
  std::string result(text);
  const std::string& id = engine_.DeviceId();
  // An empty text is found at every position, so without this return the loop below would insert
  // masks without end.
  if (id.empty()) return result;
  static constexpr std::string_view kMask = "<device id>";
  // The search resumes behind the inserted mask, so an identifier that also occurs inside the
  // mask, such as "id", cannot be replaced over and over.
  for (auto at = result.find(id); at != std::string::npos; at = result.find(id, at + kMask.size()))
    result.replace(at, id.size(), kMask);
  return result;
}

}  // namespace Common
