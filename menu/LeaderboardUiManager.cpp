/*
 * Shows the monthly standings of the player's league, a countdown to their reset and a box about
 * the next league. ShowLeaderboard checks network and login, then Open clears the old contents and
 * asks for the player's own place and the list; the list's answer fills podium and rows and asks
 * for the server time that starts the countdown. Answers come later, so each opening has a number,
 * and ForThisOpening drops an answer whose opening is over or whose screen is gone. AddLeaderboard
 * builds the nodes before the component and ties the buttons to it afterwards.
 */
#include "menu/LeaderboardUiManager.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <functional>
#include <utility>

#include "common/AvatarProfileSystem.h"
#include "common/BackendClient.h"
#include "common/BackendManager.h"
#include "common/TrophySystem.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"
#include "menu/RotateInZAxis.h"
#include "menu/ToastNotification.h"

namespace Mainmenu {
namespace {

// 24 x 60 x 60 x 1000.
constexpr std::int64_t kMillisecondsPerDay = 86400000;
// Times past the year 9999 are taken for damage: nothing sensible counts to them.
constexpr std::int64_t kLatestUtcMilliseconds = 253402300800000;

// Switches on the object at index and every other one off (no object for index -1).
void ShowOnly(const std::vector<engine::Node*>& objects, int index) {
  // The index is compared as a signed number, so -1 matches no entry and everything goes off. Null
  // entries are passed over.
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i]) objects[i]->SetActive(static_cast<int>(i) == index);
}

// a / b rounded down, for times before the epoch too.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // Integer division in C++ cuts toward zero, which is one too high for a negative result with a
  // remainder: -1 / 86400000 gives 0, and the correction makes it -1, the day before the epoch.
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so that a leap day falls at its end and does not shift later
  // months. January and February therefore belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // An era is 400 years, after which the calendar repeats, always 146097 days long. Subtracting
  // 399 first makes the division round down for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the year counted from March 1 as 0. The fraction gives the days before a month: for
  // April, one month after March, (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The last number moves day 0 to 1970-01-01. That date is year 369 of era 4 and day 306 of its
  // March year, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Year and month of a day counted from 1970-01-01.
std::pair<std::int64_t, unsigned> YearMonthOf(std::int64_t days) {
  // The reverse of DaysFromCivil, with the same March years and eras. Day 31 becomes 719499, which
  // is era 4 and day 135111 within it; that gives year 369 and day 337 of the year, hence February
  // 1970.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the year of the era, 0 to
  // 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  // mp counts from March as 0, so 10 and 11 are January and February; the next line gives these
  // the following calendar year.
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month};
}

// Whether a time of the service is one the countdown can work with.
bool IsUsableTime(std::int64_t utcMilliseconds) {
  // Both ends count as usable. The limits also keep the later day arithmetic far from overflow.
  return utcMilliseconds >= 0 && utcMilliseconds <= kLatestUtcMilliseconds;
}

}  // namespace

LeaderboardUiManager::LeaderboardUiManager(engine::Engine& e, const LeaderboardNodes& nodes)
    : Component(e), LeaderboardNodes(nodes) {
  // The league box first, then the screen; a screen fading out lets the key pass.
  e.ui.SetBackAction(*objectHolder, [this] {
    if (!open_) return false;
    if (leagueInfo->ActiveSelf()) HideLeagueInfo();
    else HideLeaderboard();
    return true;
  });
}

void LeaderboardUiManager::OnDestroy() {
  // The flag outlives scenes: a screen that goes while open must not leave the next scene turning.
  if (open_) RotateInZAxis::DoRotate = false;
}

// Opens the screen only when its data can be asked for; otherwise a toast says to try later and
// the screen stays closed.
void LeaderboardUiManager::ShowLeaderboard() {
  PlayClick();
  if (!engine_.network.IsReachable()) {
    Toast("No internet connection. Try again later.");
    return;
  }
  auto* backend = Common::BackendManager::instance.get();
  // The trophy system is required here because Open reads the league name from it without a check
  // of its own.
  if (!backend || !backend->IsLoggedIn() || !Common::TrophySystem::instance) {
    // The login is just started. This press does not wait for it, so the player has to press again
    // to open the screen.
    if (backend) backend->AnonymousLogin();
    else engine_.log.Error("The leaderboard has no backend manager to log in with");
    Toast("Error getting leaderboard. Try again later.");
    return;
  }
  Open();
}

void LeaderboardUiManager::Open() {
  // The number must go up before the requests below, which carry it along. If opening 1 is closed
  // and opening 2 begins, an answer still carrying 1 no longer matches and is dropped.
  ++opening_;
  open_ = true;
  StopSequence(countdown_);
  fade_.Kill();  // a close still fading out must not switch off this opening
  DestroyLeaderboardElements();
  // Until this opening's answer comes, the podium shows nobody rather than an earlier month or league.
  for (std::size_t i = 0; i < top3PlayerName.size(); ++i) EmptyPodium(i);
  if (emptyBoardNote) emptyBoardNote->SetActive(false);
  GetLeaderboardDynamic(Common::TrophySystem::instance->GetCurrentLeagueName(), kResultCount);
  SettingUpLeagueInfo();
  objectHolder->SetActive(true);
  fade_ = engine_.tweens.Fade(*canvasGroup, 1, kFadeSeconds);
  RotateInZAxis::DoRotate = true;
}

// Marks the screen closed at once but switches its nodes off when the fade ends, so the contents
// stay visible while fading. Late answers are refused from the first moment.
void LeaderboardUiManager::HideLeaderboard() {
  PlayClick();
  open_ = false;
  StopSequence(countdown_);
  fade_.Kill();
  fade_ = engine_.tweens.Fade(*canvasGroup, 0, kFadeSeconds).OnComplete([this] {
    objectHolder->SetActive(false);
    leagueInfo->SetActive(false);  // the next opening starts on the list
    DestroyLeaderboardElements();
  });
  RotateInZAxis::DoRotate = false;
}

// Wraps an answer's handler so that it runs only while the asking opening is on screen.
template <class Answer, class Handler>
std::function<void(const Answer&)> LeaderboardUiManager::ForThisOpening(const char* what, Handler handler) {
  // Captures the opening number as it is now, and a weak pointer through which the answer can tell
  // that the component is gone. The text in what is held as a bare pointer, so callers must pass a
  // string that outlives the request, such as a literal.
  return [this, alive = std::weak_ptr<bool>(alive_), opening = opening_, what,
          handler = std::move(handler)](const Answer& answer) {
    // Must come before anything that uses this, since the component may no longer exist.
    if (alive.expired()) return;  // the screen went with its scene
    if (!IsCurrent(opening)) {
      engine_.log.Info(std::string("A late ") + what + " for a closed leaderboard is dropped");
      return;
    }
    handler(answer);
  };
}

void LeaderboardUiManager::GetLeaderboardDynamic(const std::string& statisticName, int resultCount) {
  // A separate request: its answer may come before or after the list's, and neither handler
  // depends on the other.
  GetPlayerPositionInLeaderboardDynamic(statisticName);
  Common::BackendClient* client = Client();
  if (!client) return;
  Common::LeaderboardRequest request;
  request.statisticName = statisticName;
  // Places count from 0 in requests and answers; RankOf adds the 1 for display.
  request.startPosition = 0;
  request.maxResultsCount = resultCount;
  request.showDisplayName = true;
  // The avatar number is read from the start of the contact address, so without this the rows
  // would show the fallback avatar.
  request.showContactEmailAddresses = true;
  // Stored before the request goes out, because OnGetLeaderboardDynamic caps the answer with it.
  resultCount_ = resultCount;
  client->GetLeaderboard(
      request,
      ForThisOpening<Common::LeaderboardResult>(
          "leaderboard", [this](const Common::LeaderboardResult& result) { OnGetLeaderboardDynamic(result); }),
      ForThisOpening<Common::BackendError>(
          "leaderboard error", [this](const Common::BackendError& error) { OnLeaderboardErrorDynamic(error); }));
}

void LeaderboardUiManager::GetPlayerPositionInLeaderboardDynamic(const std::string& statisticName) {
  Common::BackendClient* client = Client();
  if (!client) return;
  Common::LeaderboardAroundPlayerRequest request;
  request.statisticName = statisticName;
  // One result around the player is the player's own entry, and the handler reads just the first.
  request.maxResultsCount = 1;
  request.showContactEmailAddresses = true;
  client->GetLeaderboardAroundPlayer(
      request,
      ForThisOpening<Common::LeaderboardResult>("own position",
                                                [this](const Common::LeaderboardResult& result) {
                                                  OnGetPlayerPositionInLeaderboardDynamic(result);
                                                }),
      [this, alive = std::weak_ptr<bool>(alive_)](const Common::BackendError& error) {
        // A failure here is only logged and the list stays open, unlike a failure of the list
        // itself, which closes the screen. The check guards the use of engine_ after the component
        // has gone.
        if (!alive.expired()) engine_.log.Info("The own leaderboard position could not be read: " + error.message);
      });
}

// Spreads the answer over the podium and the rows. Five entries fill the three places and make
// Row4 and Row5; two entries leave the third place empty; none shows the note.
void LeaderboardUiManager::OnGetLeaderboardDynamic(const Common::LeaderboardResult& result) {
  TimeForMonth(result.nextResetUtcMilliseconds);
  std::size_t count = result.entries.size();
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned number.
  const auto asked = static_cast<std::size_t>(std::max(resultCount_, 0));
  if (count > asked) {
    engine_.log.Error("The leaderboard answered " + std::to_string(count) + " places for " + std::to_string(asked) +
                      " asked; the rest are left out");
    count = asked;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i < top3PlayerName.size()) FillPodium(i, result.entries[i]);
    else AddRow(result.entries[i], i);
  }
  // Places nobody holds this month stand empty (never a player of an earlier
  // opening or another league), and an empty board says so.
  for (std::size_t i = count; i < top3PlayerName.size(); ++i) EmptyPodium(i);
  if (emptyBoardNote) emptyBoardNote->SetActive(count == 0);
  // Called once after the last row, since the content height follows from the number of rows kept.
  FitContent();
}

void LeaderboardUiManager::OnLeaderboardErrorDynamic(const Common::BackendError& error) {
  engine_.log.Error("The leaderboard could not be read: " + error.message);
  Toast("Check your internet connection.");
  HideLeaderboard();
}

// Fills the player's own line. Position 4 with 120 shows rank 5 and 120; an unusable position with
// 120 shows "--" and 120; a value of 0 shows dashes for both. An empty answer leaves the line as
// it was.
void LeaderboardUiManager::OnGetPlayerPositionInLeaderboardDynamic(const Common::LeaderboardResult& result) {
  if (result.entries.empty()) return;
  const Common::LeaderboardEntry& own = result.entries.front();
  const std::optional<int> rank = RankOf(own);
  if (own.statValue != 0 && rank) {
    playerRank->SetText("Your Rank : " + std::to_string(*rank));
    playerWinningCoinAmount->SetText(std::to_string(own.statValue));
  } else {
    playerRank->SetText("Your Rank : --");
    playerWinningCoinAmount->SetText(own.statValue != 0 ? std::to_string(own.statValue) : "-----");
  }
  playerImage->SetPicture(EntryAvatar(own));
}

// Starts the countdown once the server time is known. Without a usable reset time from the list,
// it counts to the start of the next UTC month.
void LeaderboardUiManager::TimeForMonth(std::optional<std::int64_t> nextResetUtcMilliseconds) {
  const auto* backend = Common::BackendManager::instance.get();
  if (!backend || !backend->IsLoggedIn()) return;
  Common::BackendClient* client = Client();
  if (!client) return;
  if (nextResetUtcMilliseconds && !IsUsableTime(*nextResetUtcMilliseconds)) {
    engine_.log.Error("The leaderboard's next reset " + std::to_string(*nextResetUtcMilliseconds) +
                      " ms is not a usable time; the countdown runs to the next month");
    nextResetUtcMilliseconds.reset();
  }
  // The time left is measured against the server's clock, so a wrong clock on the device does not
  // change it.
  client->GetServerTime(
      ForThisOpening<Common::ServerTimeResult>(
          "server time",
          [this, nextResetUtcMilliseconds](const Common::ServerTimeResult& now) {
            if (!IsUsableTime(now.utcMilliseconds)) {
              engine_.log.Error("The server time " + std::to_string(now.utcMilliseconds) +
                                " ms is not a usable time; no countdown");
              return;
            }
            if (!nextResetUtcMilliseconds) engine_.log.Info("The leaderboard has no reset time; counting to the next month");
            const std::int64_t reset =
                nextResetUtcMilliseconds.value_or(StartOfNextMonthUtcMilliseconds(now.utcMilliseconds));
            StartCountdown((reset - now.utcMilliseconds) / 1000);  // truncated toward zero
          }),
      [this, alive = std::weak_ptr<bool>(alive_)](const Common::BackendError& error) {
        if (!alive.expired()) engine_.log.Info("The server time could not be read: " + error.message);
      });
}

// Stops a running countdown first, so that two never write to the same label.
void LeaderboardUiManager::StartCountdown(std::int64_t totalSeconds) {
  StopSequence(countdown_);
  countdown_ = StartSequence(TimeChangeForMonth(totalSeconds));
}

// Has no end of its own: it runs until Open, HideLeaderboard or StartCountdown stops it. The total
// may go below zero, which CountdownText shows as zero.
engine::Sequence LeaderboardUiManager::TimeChangeForMonth(std::int64_t totalSeconds) {
  engine_.log.Info("Leaderboard reset in " + std::to_string(totalSeconds) + " s");
  for (;;) {
    // Subtracted first: the first text already shows 30 seconds less than the true time.
    totalSeconds -= static_cast<std::int64_t>(kCountdownStep);
    engine_.log.Info("S" + std::to_string(totalSeconds));
    engine_.log.Info("S" + std::to_string(totalSeconds / 86400));
    LeaderboardTimerTextMonthly->SetText(CountdownText(totalSeconds));
    co_await engine::Wait(kCountdownStep);
  }
}

// Shows the two largest units. 183900 seconds give "2 Days 3 Hours", with the minutes dropped;
// 7500 seconds give "2 Hours 5 Mins".
std::string LeaderboardUiManager::CountdownText(std::int64_t totalSeconds) {
  const std::int64_t t = std::max<std::int64_t>(totalSeconds, 0);  // a reset that has passed shows zero
  const std::int64_t days = t / 86400;
  const std::int64_t hours = (t % 86400) / 3600;
  const std::int64_t minutes = (t % 3600) / 60;
  if (days >= 1) return "Ends In : " + std::to_string(days) + " Days " + std::to_string(hours) + " Hours";
  return "Ends In : " + std::to_string(hours) + " Hours " + std::to_string(minutes) + " Mins";
}

// Shows the first word with a capital: "lucky star" becomes "Lucky". A missing or empty name, or
// one that begins with a space, gives a single space. Without any space the whole name is kept.
std::string LeaderboardUiManager::ShownName(const std::optional<std::string>& displayName) {
  if (!displayName || displayName->empty()) return " ";
  std::string first = displayName->substr(0, displayName->find(' '));
  if (first.empty()) return " ";
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes outside ASCII can be where char is signed.
  first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  return first;
}

// Finds the month of the day, steps one month on and turns its first day back into milliseconds.
// Time 0 lies in January 1970, so the result is 31 days, or 2678400000. December carries over into
// the next year.
std::int64_t LeaderboardUiManager::StartOfNextMonthUtcMilliseconds(std::int64_t utcMilliseconds) {
  auto [year, month] = YearMonthOf(FloorDiv(utcMilliseconds, kMillisecondsPerDay));
  if (++month > 12) {
    month = 1;
    ++year;
  }
  return DaysFromCivil(year, month, 1) * kMillisecondsPerDay;
}

// Reads the avatar number in front of the first '|', or the whole text if there is none. "7|x"
// gives 7, while "7a", an empty text or a number too big for int gives the default.
std::string LeaderboardUiManager::GettingImageFromEmail(const std::string& imageIndex) const {
  const std::string digits = imageIndex.substr(0, imageIndex.find('|'));
  int index = Common::AvatarProfileSystem::DefaultAvatarIndex;
  int parsed = 0;
  const char* begin = digits.data();
  const char* end = digits.data() + digits.size();
  if (begin != end && *begin == '+') ++begin;  // a sign is still a number
  const auto [stop, error] = std::from_chars(begin, end, parsed);
  // stop must reach the end, because from_chars also succeeds on a number followed by other
  // characters.
  if (error == std::errc() && stop == end && begin != end) index = parsed;
  const auto* avatars = Common::AvatarProfileSystem::instance.get();
  if (!avatars) {
    engine_.log.Error("No avatar list to show a leaderboard avatar from");
    return {};
  }
  // An index outside the list shows the default avatar.
  return avatars->AvatarPicture(index);
}

// Fills the league box and the header badge from the player's league number. Each list is checked
// for length before it is indexed, because they come from different places.
void LeaderboardUiManager::SettingUpLeagueInfo() {
  const auto* trophies = Common::TrophySystem::instance.get();
  if (!trophies) return;
  const int no = trophies->GetCurrentLeagueNo();
  const auto& names = trophies->playerLeagueNameForUi;
  const auto& gifts = trophies->playerDailyGift;
  ShowOnly(headerBadges, no);
  if (no >= 0 && static_cast<std::size_t>(no) < names.size()) currentLeagueName->SetText(names[static_cast<std::size_t>(no)]);
  const auto next = static_cast<std::size_t>(no + 1);
  const bool hasNext = no >= 0 && next < nextLeagueBadges.size() && next < names.size() && next < gifts.size();
  // The badge at index k shows league k + 1, so the current number picks the next league's badge.
  // With 13 badges, league 11 lights entry 11, which shows league 12; league 12 has no next one,
  // and the section is hidden.
  ShowOnly(nextLeagueBadges, hasNext ? no : -1);
  if (hasNext) {
    nextLeagueName->SetText(names[next]);
    nextLeaugeDailyGiftAmount->SetText(std::to_string(gifts[next]));
  }
  if (nextLeagueSection) nextLeagueSection->SetActive(hasNext);
}

void LeaderboardUiManager::ShowLeagueInfo() {
  PlayClick();
  leagueInfo->SetActive(true);
}

void LeaderboardUiManager::HideLeagueInfo() {
  PlayClick();
  leagueInfo->SetActive(false);
}

void LeaderboardUiManager::DestroyLeaderboardElements() {
  // Cleared before FitContent, which takes the content height from rows_. The entries were made
  // from the row nodes destroyed on the next line, so they have to go with them.
  rows_.clear();
  listingContainer->DestroyChildren();
  FitContent();
  leaderboardScroll->SetScrollOffset(0);
}

// Also switches on what EmptyPodium switched off, because Open empties all places before each
// answer.
void LeaderboardUiManager::FillPodium(std::size_t place, const Common::LeaderboardEntry& entry) {
  top3PlayerName[place]->SetText(ShownName(entry.displayName));
  top3PlayerCoinAmount[place]->SetText(std::to_string(entry.statValue));
  top3PlayerImage[place]->SetPicture(EntryAvatar(entry));
  top3PlayerImage[place]->GetNode().SetActive(true);
  if (engine::Node* amount = top3PlayerCoinAmount[place]->GetNode().Parent()) amount->SetActive(true);
}

// Hides the picture but not the ring around it. The amount's parent box goes off as well, since it
// also holds the coin icon, which would otherwise stand there without a figure.
void LeaderboardUiManager::EmptyPodium(std::size_t place) {
  top3PlayerName[place]->SetText("");
  top3PlayerCoinAmount[place]->SetText("");
  top3PlayerImage[place]->GetNode().SetActive(false);
  if (engine::Node* amount = top3PlayerCoinAmount[place]->GetNode().Parent()) amount->SetActive(false);
}

void LeaderboardUiManager::AddRow(const Common::LeaderboardEntry& entry, std::size_t index) {
  // The template is switched off, so its copy has to be switched on below.
  engine::Node& row = listingPrefeb->CloneUnder(*listingContainer);
  row.SetName("Row" + std::to_string(index + 1));
  row.SetActive(true);
  row.SetAnchor({0.5f, 1});
  // Measured down from the top edge to the middle of the row's slot: half a step for the first
  // row, two and a half for the third. It counts the rows kept and not the index, so a row left
  // out makes no gap.
  row.SetAnchoredPosition({0, -kRowStep * (static_cast<float>(rows_.size()) + 0.5f)});
  auto player = LeaderboradPlayer::OfRow(row);
  if (!player) {
    engine_.log.Error("The leaderboard's row template lacks a name, rank, amount or avatar; the row is left out");
    engine::Node::Destroy(row);
    return;
  }
  // A position the service cannot mean is replaced by the place in the answer.
  const int rank = RankOf(entry).value_or(static_cast<int>(index) + 1);
  player->Fill(ShownName(entry.displayName), rank, entry.statValue, EntryAvatar(entry));
  // Added last, after the position was worked out from the old count. FitContent sizes the list by
  // this count too.
  rows_.push_back(*player);
}

void LeaderboardUiManager::FitContent() {
  const float height = kRowStep * static_cast<float>(rows_.size());
  listingContainer->SetSize({listingContainer->Size().x, height});
  leaderboardScroll->SetScrollOffset(leaderboardScroll->ScrollOffset());  // kept within the new overhang
}

std::optional<int> LeaderboardUiManager::RankOf(const Common::LeaderboardEntry& entry) const {
  // INT_MAX is refused because adding 1 to it would overflow. Callers choose their own
  // replacement: the own line shows dashes, a row its place in the answer.
  if (entry.position < 0 || entry.position == INT_MAX) {
    engine_.log.Error("The leaderboard gave the position " + std::to_string(entry.position));
    return std::nullopt;
  }
  return entry.position + 1;
}

std::string LeaderboardUiManager::EntryAvatar(const Common::LeaderboardEntry& entry) const {
  const auto& addresses = entry.contactEmailAddresses;
  // Looks at the first address only. With none, a fixed "3" takes the same path as a real one, so
  // the avatar list is still what supplies the picture.
  if (addresses.empty() || !addresses.front() || addresses.front()->empty()) return GettingImageFromEmail("3");
  return GettingImageFromEmail(*addresses.front());
}

// The number alone is not enough: between a close and the next opening it still matches, and open_
// is what refuses the answer then.
bool LeaderboardUiManager::IsCurrent(std::uint64_t opening) const { return open_ && opening == opening_; }

// Logs a missing client itself, so callers just return on null.
Common::BackendClient* LeaderboardUiManager::Client() const {
  auto* backend = Common::BackendManager::instance.get();
  Common::BackendClient* client = backend ? backend->Client() : nullptr;
  if (!client) engine_.log.Error("The leaderboard has no backend client to read from");
  return client;
}

void LeaderboardUiManager::Toast(const std::string& text) const {
  if (auto* toast = ToastNotification::instance.get()) toast->ShowToast(text, kToastSeconds);
  else engine_.log.Error("No toast to show: " + text);
}

namespace {

namespace layout = engine::layout;
using engine::Color;
using engine::Node;
using engine::Vec2;

const Color kGold = Color::Hex(0xffd54a);
// The backdrop is the menu's, darkened so the lists read over it.
const Color kBackdropTint{0.5f, 0.5f, 0.58f, 1};
constexpr int kLeagueCount = 13;
// Where podium places 1, 2 and 3 stand (place 1 on the tallest, middle step).
constexpr std::array<Vec2, 3> kPlaceAt{Vec2{0, 130}, Vec2{-293, 20}, Vec2{293, 20}};
// The list's viewport and one row.
constexpr Vec2 kListSize{880, 700};
constexpr Vec2 kRowSize{860, 96};

// A framed avatar picture: the ring, with the picture (child "Picture") inside.
engine::Image& AddAvatar(Node& parent, std::string name, Vec2 at, float ring) {
  Node& frame = layout::Box(parent, std::move(name), at, {ring, ring}, "ui/avatar-frame");
  // Returns the inner picture, not the ring, so callers can change or hide the avatar and keep its
  // frame. A ring of 100 holds a picture of 84.
  return *layout::Box(frame, "Picture", {0, 0}, {ring * 0.84f, ring * 0.84f}, "avatar/3").GetImage();
}

// A coin icon and an amount beside it, inside a box of the given width.
engine::TextLabel& AddCoinAmount(Node& parent, std::string name, Vec2 at, float width, float height, float fontSize) {
  Node& box = layout::Box(parent, std::move(name), at, {width, height});
  // The icon sits at the left edge, and the text takes what is left after a gap of 10. A box of
  // 260 by 56 has an icon of 47.6 and a text width of 202.4.
  const float icon = height * 0.85f;
  layout::Box(box, "Coin", {-width / 2 + icon / 2, 0}, {icon, icon}, "ui/coin");
  const float textWidth = width - icon - 10;
  return layout::Label(box, "Value", "", {width / 2 - textWidth / 2, 0}, {textWidth, height}, fontSize, kGold);
}

// Thirteen badges stacked in one place, all off; entry k shows league k + shift.
std::vector<Node*> AddBadges(Node& parent, Vec2 at, float size, int shift) {
  Node& holder = layout::Box(parent, "Badges", at, {size, size});
  std::vector<Node*> badges;
  for (int k = 0; k < kLeagueCount; ++k) {
    // With shift 1 the last index would ask for league 13, which is past the end, so it is held at
    // 12.
    const int league = std::min(k + shift, kLeagueCount - 1);  // the last entry is never shown
    Node& badge = layout::Box(holder, std::to_string(k), {0, 0}, {size, size}, "league/" + std::to_string(league));
    badge.SetActive(false);
    badges.push_back(&badge);
  }
  return badges;
}

void AddHeader(Node& content, LeaderboardNodes& n) {
  Node& header = layout::Box(content, "Header", {0, 470}, {1920, 140}, "ui/topbar");
  n.headerBadges = AddBadges(header, {-850, 0}, 110, 0);
  layout::Label(header, "Title", "Leaderboard", {-560, 0}, {460, 100}, 60, kGold).SetBold(true);
  n.LeaderboardTimerTextMonthly = &layout::Label(header, "EndsIn", "", {200, 0}, {760, 80}, 44);
}

void AddPodium(engine::Scene& scene, Node& content, LeaderboardNodes& n) {
  Node& podium = layout::Box(content, "Podium", {-480, -50}, {920, 880});
  Node& rays = layout::Box(podium, "Rays", {0, 200}, {440, 440}, "ui/rays");
  rays.SetIgnoresTaps(true);
  // Open and HideLeaderboard switch the turning on and off through the shared DoRotate flag.
  scene.Add<RotateInZAxis>(rays, 15.0f, false);
  layout::Box(podium, "Stand", {0, -300}, {880, 275}, "ui/podium");
  // The index is the place in the standings, not the order from left to right: 0 stands in the
  // middle, 1 on the left, 2 on the right.
  for (std::size_t i = 0; i < kPlaceAt.size(); ++i) {
    Node& place = layout::Box(podium, "Place" + std::to_string(i + 1), kPlaceAt[i], {280, 330});
    n.top3PlayerImage[i] = &AddAvatar(place, "Avatar", {0, 70}, 190);
    n.top3PlayerName[i] = &layout::Label(place, "Name", "", {0, -60}, {280, 56}, 40);
    n.top3PlayerCoinAmount[i] = &AddCoinAmount(place, "Amount", {0, -125}, 260, 56, 38);
  }
}

// The hidden row that the list copies: rank, avatar, name, coin and amount on a plate.
Node& AddRowTemplate(Node& board) {
  // The text children take their names from LeaderboradPlayer's constants. Renaming a part here
  // can make OfRow fail, and AddRow then leaves out every row.
  Node& row = layout::Box(board, "RowTemplate", {0, 0}, kRowSize, "ui/row");
  layout::Label(row, LeaderboradPlayer::RankChild, "", {-375, 0}, {90, 80}, 40, kGold).SetBold(true);
  AddAvatar(row, "Avatar", {-275, 0}, 84);
  layout::Label(row, LeaderboradPlayer::NameChild, "", {-40, 0}, {360, 80}, 40).SetAlign(engine::TextAlign::Left);
  layout::Box(row, "Coin", {195, 0}, {52, 52}, "ui/coin");
  layout::Label(row, LeaderboradPlayer::AmountChild, "", {330, 0}, {190, 80}, 40, kGold);
  row.SetActive(false);
  return row;
}

void AddList(Node& content, LeaderboardNodes& n) {
  Node& board = layout::Box(content, "Board", {470, -55}, {900, 880});
  Node& list = layout::Box(board, "List", {0, 85}, kListSize);
  n.leaderboardScroll = &list.AddScrollView();
  n.leaderboardScroll->SetClipping(true);
  // Starts with no height; FitContent gives it one step for each row.
  Node& rows = layout::Box(list, "Rows", {0, 0}, {kListSize.x, 0});
  n.leaderboardScroll->SetContent(rows);
  n.listingContainer = &rows;
  // Placed under the board and not among the rows, because DestroyLeaderboardElements destroys all
  // children of the row container and would take the template with them.
  n.listingPrefeb = &AddRowTemplate(board);
  Node& note = layout::Box(board, "Empty", {0, 85}, {800, 200});
  layout::Label(note, "Title", "No winners yet this month", {0, 40}, {800, 70}, 48, kGold).SetBold(true);
  layout::Label(note, "Hint", "Win a game to lead your league", {0, -40}, {800, 60}, 40);
  note.SetActive(false);
  n.emptyBoardNote = &note;
  Node& me = layout::Box(board, "Me", {0, -385}, {880, 110}, "ui/plate");
  n.playerImage = &AddAvatar(me, "Avatar", {-350, 0}, 96);  // clear of the plate's rounded end
  // The dashes stand until the player's own position has been read.
  n.playerRank = &layout::Label(me, "Rank", "Your Rank : --", {-60, 0}, {440, 80}, 42);
  n.playerRank->SetAlign(engine::TextAlign::Left);
  layout::Box(me, "Coin", {200, 0}, {52, 52}, "ui/coin");
  n.playerWinningCoinAmount = &layout::Label(me, "Amount", "-----", {330, 0}, {200, 80}, 40, kGold);
}

// Returns the body so that the caller can put the close button on it; the box to switch on and off
// is the body's parent.
Node& AddLeagueBox(Node& content, LeaderboardNodes& n) {
  Node& box = layout::Box(content, "LeagueInfo", {0, 0}, {1920, 1080}, "ui/dim");
  box.GetImage()->SetTint(Color::Black(0.6f));
  box.GetImage()->SetBlocksTaps(true);
  Node& body = layout::Box(box, "Body", {0, 0}, {900, 620}, "ui/panel");
  body.SetHoldsTapsInside(true);
  layout::Label(body, "CurrentCaption", "Current League", {0, 240}, {600, 60}, 40, kGold);
  n.currentLeagueName = &layout::Label(body, "CurrentName", "", {0, 180}, {600, 60}, 48);
  Node& next = layout::Box(body, "Next", {0, -40}, {800, 360});
  layout::Label(next, "Caption", "Next League", {0, 130}, {700, 56}, 40, kGold);
  n.nextLeagueBadges = AddBadges(next, {-220, -30}, 200, 1);
  n.nextLeagueName = &layout::Label(next, "Name", "", {150, 30}, {420, 60}, 46);
  layout::Label(next, "GiftCaption", "Daily Gift", {150, -30}, {420, 50}, 34);
  n.nextLeaugeDailyGiftAmount = &AddCoinAmount(next, "Gift", {150, -95}, 300, 60, 44);
  // Caption, badges, name and gift all lie under this node, so the top league can hide them with
  // one switch.
  n.nextLeagueSection = &next;
  box.SetActive(false);
  return body;
}

}  // namespace

LeaderboardUiManager& AddLeaderboard(engine::Scene& scene, engine::Node& parent) {
  Node& screen = layout::Box(parent, "Leaderboard", {0, 0}, parent.Size());
  LeaderboardNodes n;
  n.canvasGroup = &screen.AddFadeGroup(0);
  n.canvasGroup->SetBlocksTaps(true);  // nothing of the menu behind is tapped while it shows
  Node& content = layout::Box(screen, "Content", {0, 0}, parent.Size());
  n.objectHolder = &content;
  layout::Box(content, "Backdrop", {0, 0}, parent.Size(), "ui/menu-bg").GetImage()->SetTint(kBackdropTint);
  AddPodium(scene, content, n);
  AddList(content, n);
  AddHeader(content, n);
  Node& leagueBody = AddLeagueBox(content, n);
  n.leagueInfo = leagueBody.Parent();
  // Just the content goes off, and it is this node that opening and closing switch. The screen
  // node with the fade group stays active.
  content.SetActive(false);
  LeaderboardUiManager& board = scene.Add<LeaderboardUiManager>(n);
  // Found by name, so AddHeader must have run and must keep the name "Header". The buttons are
  // added here because their actions need the component.
  Node& header = *content.Find("Header");
  layout::ButtonBox(header, "Info", {690, 0}, {90, 90}, "ui/info", "", [&board] { board.ShowLeagueInfo(); });
  layout::ButtonBox(header, "Close", {860, 0}, {110, 110}, "ui/close", "", [&board] { board.HideLeaderboard(); });
  layout::ButtonBox(leagueBody, "Close", {380, 240}, {90, 90}, "ui/close", "", [&board] { board.HideLeagueInfo(); });
  return board;
}

}  // namespace Mainmenu
