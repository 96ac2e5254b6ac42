#pragma once
// One run of the game on a device: the app's services on the device's store
// file (in its own folder, so a later run on the same folder is a restart of
// the game), the real HTTP client to a server, and a menu scene holding the
// leaderboard screen. The client answers on a worker thread, so the test pumps
// the frame loop in virtual time while it waits in real time for the answers.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/BackendMessages.h"
#include "common/BackendTransport.h"
#include "engine/Engine.h"
#include "engine/FrameLoop.h"
#include "menu/LeaderboardUiManager.h"

namespace e2e {

class GameOnDevice {
  // Declared first, so that it outlives the services whose answers fill it.
  std::vector<Common::LoginResult> logins_;

 public:
  // The device's store opens now (seed it through Store() before Start());
  // requests go through transport.
  GameOnDevice(const std::filesystem::path& deviceFolder, const std::string& deviceId,
               std::unique_ptr<Common::BackendTransport> transport);
  // Ends the run: the services and the client's worker go; the run's log is
  // added to game.log in the device's folder.
  ~GameOnDevice();
  GameOnDevice(const GameOnDevice&) = delete;
  GameOnDevice& operator=(const GameOnDevice&) = delete;

  // Starts the services (the backend logs in) and opens the menu scene.
  void Start();
  // Runs frames of virtual time until done() holds or realSeconds of real time
  // have passed; whether done() held.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 15);
  // Runs frames for the given real time, letting answers in flight arrive.
  void Settle(double realSeconds);
  // Runs the given virtual seconds at once.
  void Advance(double seconds) { loop.Advance(seconds); }

  // Whether the backend is logged in.
  bool LoggedIn() const;
  // Marks the network reachable and logs in again, as opening the leaderboard
  // with the network back would; waits for the login.
  bool Reconnect(double realSeconds = 15);
  // Wins a first prize of the given coins, as the end of a game pays it.
  void Win(int coins);
  // Coins won but not yet confirmed by the service (0 when none wait).
  int Waiting();
  // Whether no winnings wait and no report is open.
  bool Settled();

  // The logins that succeeded in this run, in order.
  const std::vector<Common::LoginResult>& Logins() const { return logins_; }
  engine::KeyValueStore& Store() { return engine.Store(); }
  // The leaderboard screen (after Start()).
  Mainmenu::LeaderboardUiManager& Board() { return *board_; }
  // The text of a node under the leaderboard screen, or "<none>".
  std::string BoardText(const std::string& relative);
  // The picture of a node under the leaderboard screen, or "<none>".
  std::string BoardPicture(const std::string& relative);
  // The copied rows' parent.
  engine::Node& BoardRows();
  // Lines of the log that contain the fragment.
  std::size_t LogLinesWith(const std::string& fragment) const;
  // The engine's log as text, for failure reports.
  std::string LogText() const;

  engine::Engine engine{41};
  engine::FrameLoop loop{engine};

 private:
  engine::Node* BoardNode(const std::string& relative);

  std::filesystem::path folder_;
  std::unique_ptr<Common::BackendTransport> transport_;
  Mainmenu::LeaderboardUiManager* board_ = nullptr;
};

}  // namespace e2e
