#pragma once
// The monthly leaderboard of the player's league: three podium places, a
// scrolling list of the places from 4 to 30, the player's own rank and amount,
// a countdown to the monthly reset and a box with the current and the next
// league. Answers of the backend belong to the opening that asked for them:
// an answer that arrives after the screen was closed, or after a newer
// opening, is dropped.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/BackendMessages.h"
#include "engine/Component.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sequence.h"
#include "engine/TextLabel.h"
#include "engine/Tween.h"
#include "menu/LeaderboradPlayer.h"

namespace Common {
class BackendClient;
}

namespace Mainmenu {

// The screen's nodes, as the scene lays them out.
struct LeaderboardNodes {
  // Fade group of the whole screen.
  engine::FadeGroup* canvasGroup = nullptr;
  // The screen's content; on while shown.
  engine::Node* objectHolder = nullptr;
  // Avatars, names and amounts of places 1, 2 and 3.
  std::array<engine::Image*, 3> top3PlayerImage{};
  std::array<engine::TextLabel*, 3> top3PlayerName{};
  std::array<engine::TextLabel*, 3> top3PlayerCoinAmount{};
  // The hidden row copied once per place from 4 on.
  engine::Node* listingPrefeb = nullptr;
  // Parent of the copied rows, the content of the list's scroll view.
  engine::Node* listingContainer = nullptr;
  // The list's scroll view.
  engine::ScrollView* leaderboardScroll = nullptr;
  // The player's own avatar, rank and amount.
  engine::Image* playerImage = nullptr;
  engine::TextLabel* playerRank = nullptr;
  engine::TextLabel* playerWinningCoinAmount = nullptr;
  // The countdown to the monthly reset.
  engine::TextLabel* LeaderboardTimerTextMonthly = nullptr;
  // Shown names of the current and the next league, and the next league's daily gift.
  engine::TextLabel* currentLeagueName = nullptr;
  engine::TextLabel* nextLeagueName = nullptr;
  engine::TextLabel* nextLeaugeDailyGiftAmount = nullptr;
  // Badge of each league in the header.
  std::vector<engine::Node*> headerBadges;
  // The next league's badge, indexed by the current league number.
  std::vector<engine::Node*> nextLeagueBadges;
  // The league box.
  engine::Node* leagueInfo = nullptr;
  // The league box's part about the next league; off in the last league (may be absent).
  engine::Node* nextLeagueSection = nullptr;
  // Said over the list while the month's board has nobody on it (may be absent).
  engine::Node* emptyBoardNote = nullptr;
};

class LeaderboardUiManager final : public engine::Component, public LeaderboardNodes {
 public:
  // How many places are read.
  static constexpr int kResultCount = 30;
  // Seconds of the show and hide fades.
  static constexpr double kFadeSeconds = 0.5;
  // Seconds between two countdown steps.
  static constexpr double kCountdownStep = 30;
  // Seconds of the toasts.
  static constexpr float kToastSeconds = 1.5f;
  // Height of one row of the list, gap included.
  static constexpr float kRowStep = 104;

  // A screen over the scene's nodes.
  LeaderboardUiManager(engine::Engine& e, const LeaderboardNodes& nodes);
  // Stops the shared turning if this screen started it.
  void OnDestroy() override;

  // Opens the screen when logged in and online; otherwise explains by a toast.
  void ShowLeaderboard();
  // Fades the screen out, then switches it off and removes the rows.
  void HideLeaderboard();
  // Asks for the player's own place, then for the first resultCount places.
  void GetLeaderboardDynamic(const std::string& statisticName, int resultCount);
  // Asks for the player's own place; its errors are ignored.
  void GetPlayerPositionInLeaderboardDynamic(const std::string& statisticName);
  // Fills the podium and the list from the places read, and starts the countdown.
  void OnGetLeaderboardDynamic(const Common::LeaderboardResult& result);
  // Logs the error, tells the player and closes the screen.
  void OnLeaderboardErrorDynamic(const Common::BackendError& error);
  // Writes the player's own rank, amount and avatar.
  void OnGetPlayerPositionInLeaderboardDynamic(const Common::LeaderboardResult& result);
  // Asks for the server time and counts down to the reset (to the next month
  // in UTC when the service gives none).
  void TimeForMonth(std::optional<std::int64_t> nextResetUtcMilliseconds);
  // The countdown: every 30 s, 30 s less, shown in days and hours or in hours and minutes.
  engine::Sequence TimeChangeForMonth(std::int64_t totalSeconds);
  // The avatar picture of an address "<index>|@<domain>"; avatar 3 when it carries no usable index.
  std::string GettingImageFromEmail(const std::string& imageIndex) const;
  // Shows the current league's badge and name, and the next league's badge, name and gift.
  void SettingUpLeagueInfo();
  // Opens the league box.
  void ShowLeagueInfo();
  // Closes the league box.
  void HideLeagueInfo();
  // Removes every copied row, last first, and scrolls back to the top.
  void DestroyLeaderboardElements();

  // Whether the screen is open (from the show until the hide starts).
  bool IsOpen() const { return open_; }
  // The rows copied for the current opening.
  const std::vector<LeaderboradPlayer>& Rows() const { return rows_; }
  // The countdown's text for a number of remaining seconds (zero for less).
  static std::string CountdownText(std::int64_t totalSeconds);
  // The shown name of a display name: its first word with a capital first letter; " " when there is none.
  static std::string ShownName(const std::optional<std::string>& displayName);
  // Milliseconds since the epoch at the start of the UTC month after the given time.
  static std::int64_t StartOfNextMonthUtcMilliseconds(std::int64_t utcMilliseconds);

 private:
  // The backend's client, or nullptr (logged) when there is none.
  Common::BackendClient* Client() const;
  // Whether an answer asked for by the given opening still belongs on screen.
  bool IsCurrent(std::uint64_t opening) const;
  // Opens the screen for a new opening.
  void Open();
  // Writes one podium place.
  void FillPodium(std::size_t place, const Common::LeaderboardEntry& entry);
  // A podium place without a player: an empty frame, no name, no amount.
  void EmptyPodium(std::size_t place);
  // Copies the row template for one place from 4 on.
  void AddRow(const Common::LeaderboardEntry& entry, std::size_t index);
  // Makes the list's content tall enough for every row.
  void FitContent();
  // The place counted from 1 of an entry; nothing (logged) for a position the service cannot mean.
  std::optional<int> RankOf(const Common::LeaderboardEntry& entry) const;
  // The avatar of an entry from its first contact address.
  std::string EntryAvatar(const Common::LeaderboardEntry& entry) const;
  // Starts the countdown of this opening, ending an older one.
  void StartCountdown(std::int64_t totalSeconds);
  // Shows a toast when the scene has one.
  void Toast(const std::string& text) const;
  // Wraps an answer's handler so that it runs only while the asking opening is on screen.
  template <class Answer, class Handler>
  std::function<void(const Answer&)> ForThisOpening(const char* what, Handler handler);

  // The rows copied for the current opening, in order.
  std::vector<LeaderboradPlayer> rows_;
  // Counts openings; answers carry the number of the opening that asked.
  std::uint64_t opening_ = 0;
  // How many places the current opening asked for.
  int resultCount_ = kResultCount;
  // Shown, from ShowLeaderboard until HideLeaderboard.
  bool open_ = false;
  // The running show or hide fade.
  engine::Tween fade_;
  // The running countdown.
  engine::SequenceHandle countdown_;
  // Dropped with the component, so that answers arriving later find it gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Lays out the leaderboard screen, closed, under a full-screen parent. Its
// buttons are Leaderboard/Content/Header/Close, Leaderboard/Content/Header/Info
// and Leaderboard/Content/LeagueInfo/Body/Close; the show button is the menu's.
LeaderboardUiManager& AddLeaderboard(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
