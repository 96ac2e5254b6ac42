#include "table/CBScoreboardUiManager.h"

#include <cmath>

#include "common/IndivisualCardInfo.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/ScrollView.h"
#include "engine/TextLabel.h"
#include "menu/BigCircle.h"
#include "menu/SceneNames.h"
#include "menu/SceneOpener.h"
#include "table/CBGameManager.h"
#include "table/CBScore.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/Rules.h"
#include "table/TableSound.h"
#include "table/TableWatch.h"

namespace table {

template <class Rules>
CBScoreboardUiManagerT<Rules>::CBScoreboardUiManagerT(engine::Engine& e, const ScoreboardNodes& nodes)
    : Component(e), ScoreboardNodes(nodes) {
  RegisterTimedCall("_ShowScoreboard", [this] { _ShowScoreboard(); });
  RegisterTimedCall("NewRoundStart", [this] { NewRoundStart(); });
  // The view during play closes as its close button does; the view of a deal's
  // end is left by its own buttons, and the key passes to the way home.
  if (rowsScrollView) rowsScrollView->AddScrollListener([this] { ShowScrollSign(); });
  e.ui.SetBackAction(blackPanel->GetNode(), [this] {
    if (view_ != View::DuringPlay) return false;
    HideScoreboardInGame();
    return true;
  });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::SetButtons(bool next, bool newGame, bool home, bool close) {
  nextHandButton->SetActive(next);
  newGameButton->SetActive(newGame);
  homeButton->SetActive(home);
  closeButton->SetActive(close);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ShowScoreboard() {
  view_ = View::DealEnd;  // from here on the view during play is refused
  StoreDealEnd();
  closeButton->SetActive(false);
  auto& score = *CBScoreT<Rules>::instance;
  nextHandPressed_ = false;
  if (!score.IsGameOver) {
    SetButtons(true, false, false, false);
    scoreboardText->SetActive(true);
    youWinText->SetActive(false);
    youLoseText->SetActive(false);
    _ShowScoreboard();
    return;
  }
  SetButtons(false, true, true, false);
  scoreboardText->SetActive(false);
  youWinText->SetActive(score.IsPlayerWin);
  youLoseText->SetActive(!score.IsPlayerWin);
  if (!score.IsPlayerWin) {
    _ShowScoreboard();
    return;
  }
  StartSequence(_ShowWinParticle());
  Invoke("_ShowScoreboard", 1.5);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::RunAfterBodyMove() {
  auto step = std::move(afterBodyMove_);
  afterBodyMove_ = nullptr;
  if (step) step();
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::MoveBody(float y, double seconds, engine::Ease ease, std::function<void()> then) {
  // A replaced move stops where it is, but what its end had to do (count the
  // deal, start the next one) is done now: a lost step would lose a deal.
  bodyMove_.Kill();
  RunAfterBodyMove();
  afterBodyMove_ = std::move(then);
  bodyMove_ = engine_.tweens.MoveAnchoredY(*allElements, y, seconds).SetEase(ease).OnComplete([this] {
    RunAfterBodyMove();
  });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::FadeOverlay(float alpha, double seconds, std::function<void()> then) {
  // A fade out replaced by a fade in must not switch the overlay off when it would have ended.
  overlayFade_.Kill();
  overlayFade_ = engine_.tweens.Fade(*blackPanel, alpha, seconds).OnComplete(std::move(then));
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ShowBody(std::function<void()> then) {
  blackPanel->GetNode().SetActive(true);
  FadeOverlay(0.8f, 0.75, nullptr);
  MoveBody(Rules::kScoreboardShownY, 1.25, engine::Ease::OutBack, std::move(then));
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::HideBody(double seconds, std::function<void()> then) {
  FadeOverlay(0, 0.5, [this] { blackPanel->GetNode().SetActive(false); });
  MoveBody(1500, seconds, engine::Ease::Default, std::move(then));
  dealViewIn_ = false;  // after the replaced show move's step, which set it
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::_ShowScoreboard() {
  ShowBody([this] {
    ++AllCardPlayCount;
    CBScoreT<Rules>::instance->ResetEveryThing();
    if (auto* next = nextHandButton->GetButton()) next->SetInteractable(true);
    dealViewIn_ = true;
    engine_.ui.CueTap();  // the next-hand or new-game button waits for a tap
  });
  // The next deal may start only once this deal's view has come in (and the deal has been cleared).
  if (auto* next = nextHandButton->GetButton()) next->SetInteractable(false);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::HideScoreboard() {
  if (nextHandPressed_) return;  // one press starts one deal
  nextHandPressed_ = true;
  view_ = View::None;
  PlaySound(Common::SoundName::Click);
  HideBody(0.7, [this] { Invoke("NewRoundStart", 0.5); });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::NewRoundStart() {
  CBGameManagerT<Rules>::instance->RoundStartWaitTime();
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::_ShowScoreboardInGame() {
  // Over the view of a deal's end it would take away that view's buttons (and
  // with them the next deal or the end of the game); once up, it is up.
  if (view_ != View::None) return;
  view_ = View::DuringPlay;
  PlaySound(Common::SoundName::Click);
  nextHandButton->SetActive(false);
  closeButton->SetActive(true);
  ShowBody(nullptr);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::HideScoreboardInGame() {
  if (view_ != View::DuringPlay) return;  // the view of a deal's end is left by its own buttons
  view_ = View::None;
  PlaySound(Common::SoundName::Click);
  HideBody(0.5, nullptr);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::StoreDealEnd() {
  // The deal's saved totals and, at the game's end, the prizes, trophies,
  // waiting winnings and the saved game's removal are one batch: a kill leaves
  // the game before this deal or wholly ended, never resumable once it is over.
  auto batch = engine_.Store().BeginTransaction();
  LoadLeaderboard();
  if constexpr (Rules::kSavesGame)
    if (CBScoreT<Rules>::instance->IsGameOver) CallBridgeSaveSystem::instance->DeleteKey();
  batch.Commit();
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::LoadLeaderboard() {
  LoadPlayerTotalScore();
  LoadPlayerRoundScore();
  ShowCrown(CBScoreT<Rules>::instance->GetHighestScorePlayerIndex());
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::LoadPlayerTotalScore() {
  auto& score = *CBScoreT<Rules>::instance;
  score.OnAllRoundEnd();
  WriteTotals();
  if constexpr (Rules::kSavesGame) {
    // The deal's row is saved with the totals, so that a resumed game shows it.
    const auto points = DealPoints();
    savedRows_.push_back({points[0], points[1], points[2], points[3]});
    CallBridgeSaveSystem::instance->SaveRoundData(score.playerTotalScores, AllCardPlayCount, savedRows_);
  }
}

template <class Rules>
std::array<typename Rules::Number, 4> CBScoreboardUiManagerT<Rules>::DealPoints() const {
  const auto& score = *CBScoreT<Rules>::instance;
  std::array<typename Rules::Number, 4> points{};
  for (std::size_t s = 0; s < points.size(); ++s)
    points[s] = Rules::RowPoints(score.currentRoundBidCallSuccess[s], score.currentRoundBidCall[s],
                                 score.currentRoundAchieveBidAmount[s], AllCardPlayCount);
  return points;
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::AddRow(int roundNo, const std::array<typename Rules::Number, 4>& points) {
  // Rows are placed by the rows shown, not by the deal number.
  const auto shown = static_cast<float>(rows_.size());
  scrollView->SetSize({scrollView->Size().x, kRowHeight * shown + kRowHeight});
  engine::Node& row = rowTemplate->CloneUnder(*scrollView);
  row.SetActive(true);
  row.SetAnchor({0.5f, 1});
  row.SetAnchoredPosition({0, -kRowHeight * (shown + 0.5f)});
  std::array<engine::TextLabel*, 4> labels{};
  for (int i = 0; i < 4; ++i) labels[static_cast<std::size_t>(i)] = row.Find("Score" + std::to_string(i))->GetText();
  auto& listing = *rows_.emplace_back(std::make_unique<RoundScoreListingT<Rules>>(*row.Find("Round")->GetText(), labels));
  listing.SetRoundText(roundNo);
  for (int i = 0; i < 4; ++i) listing.SetPlayerScoreText(i, points[static_cast<std::size_t>(i)]);
  ScrollToNewestRow();
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::LoadPlayerRoundScore() {
  auto& score = *CBScoreT<Rules>::instance;
  const auto values = DealPoints();
  AddRow(AllCardPlayCount + 1, values);
  SeatNumbers points{}, totals{};
  for (std::size_t s = 0; s < points.size(); ++s) {
    points[s] = static_cast<float>(values[s]);
    totals[s] = static_cast<float>(score.playerTotalScores[s]);
  }
  // Watched once it is stored: a deal's end that did not reach the disk did not happen.
  engine_.Store().AfterCommit([tricks = score.currentRoundAchieveBidAmount, points, totals] {
    TellWatch(&TableObserver::DealScored, tricks, points, totals);
  });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::WriteTotals() {
  auto& score = *CBScoreT<Rules>::instance;
  for (std::size_t i = 0; i < playersTotalPointTexts.size(); ++i)
    playersTotalPointTexts[i]->SetText(Rules::TotalText(score.GetPlayerScore(static_cast<int>(i))));
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ScrollToNewestRow() {
  // The newest row is the last one: scrolled to the end of the list, it lies in view.
  if (rowsScrollView) rowsScrollView->SetScrollOffset(rowsScrollView->MaxScrollOffset());
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ShowScrollSign() {
  if (!rowsScrollView || !scrollBar || !scrollThumb || !rowsAbove) return;
  const float content = rowsScrollView->ContentHeight();
  const float view = rowsScrollView->GetNode().Size().y;
  const bool scrolls = content > view + 0.5f;
  scrollBar->SetActive(scrolls);
  const int above = static_cast<int>(std::lround(rowsScrollView->ShownOffset() / kRowHeight));
  rowsAbove->GetNode().SetActive(scrolls && above > 0);
  if (!scrolls) return;
  rowsAbove->SetText("\u25b2 " + std::to_string(above) + (above == 1 ? " row above" : " rows above"));
  // The thumb stands for the rows in view, in their place in the whole list.
  const float track = scrollBar->Size().y;
  const float thumb = track * view / content;
  scrollThumb->SetSize({scrollThumb->Size().x, thumb});
  scrollThumb->SetAnchoredPosition({0, track / 2 - thumb / 2 - track * rowsScrollView->ShownOffset() / content});
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ShowCrown(int playerIndex) {
  for (std::size_t i = 0; i < playersCrown.size(); ++i) playersCrown[i]->SetActive(static_cast<int>(i) == playerIndex);
}

template <class Rules>
engine::Sequence CBScoreboardUiManagerT<Rules>::_ShowWinParticle() {
  PlaySound(Common::SoundName::ClapWin);
  const auto turnOn = [this](std::size_t k) {
    gameWinParticle[k]->SetActive(true);
    if (auto* effect = gameWinParticle[k]->GetParticleEffect()) effect->Play(engine_.queue.Now());
  };
  for (std::size_t k = 1; k < gameWinParticle.size(); ++k) {
    if (k == 1) {
      turnOn(0);
      co_await engine::Wait(0.5);
    }
    turnOn(k);
    PlaySound(Common::SoundName::Cracker);
    co_await engine::Wait(2);
  }
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::LoadScene() {
  Mainmenu::SceneOpener::instance->LoadScene(sceneName);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::OnPlayAgainButtonClick() {
  if (leaving_) return;
  leaving_ = true;
  PlaySound(Common::SoundName::Click);
  sceneName = Rules::kSceneName;
  Mainmenu::BigCircle::instance->BigCircleExplode([this] { LoadScene(); });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::OnHomeButtonClick() {
  if (leaving_) return;
  leaving_ = true;
  PlaySound(Common::SoundName::Click);
  sceneName = Mainmenu::SceneNames::MainmenuSceneName;
  Mainmenu::BigCircle::instance->BigCircleExplode([this] { LoadScene(); });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::LoadAllCardPlayCount() {
  const auto saved = CallBridgeSaveSystem::ReadSavedGame(engine_.Store(), engine_.log);
  AllCardPlayCount = (saved ? saved->roundCount : 0) + 1;
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ShowResumedTotals() {
  WriteTotals();
  if constexpr (Rules::kSavesGame) {
    // The earlier deals' rows, as saved with the game (none for a game saved without them).
    const auto saved = CallBridgeSaveSystem::ReadSavedGame(engine_.Store(), engine_.log);
    savedRows_ = saved ? saved->rows : DealRows{};
    for (std::size_t k = 0; k < savedRows_.size(); ++k) {
      std::array<typename Rules::Number, 4> points{};
      for (std::size_t s = 0; s < points.size(); ++s) points[s] = static_cast<typename Rules::Number>(savedRows_[k][s]);
      AddRow(static_cast<int>(k) + 1, points);
    }
  }
  // The game is not over, so asking for the leader pays nothing.
  ShowCrown(CBScoreT<Rules>::instance->GetHighestScorePlayerIndex());
}

template class CBScoreboardUiManagerT<CallBreakRules>;
template class CBScoreboardUiManagerT<CallBridgeRules>;

}  // namespace table
