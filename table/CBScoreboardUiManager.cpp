#include "table/CBScoreboardUiManager.h"

#include "common/IndivisualCardInfo.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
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
  LoadLeaderboard();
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
  if constexpr (Rules::kSavesGame) CallBridgeSaveSystem::instance->DeleteKey();
  if (!score.IsPlayerWin) {
    _ShowScoreboard();
    return;
  }
  StartSequence(_ShowWinParticle());
  Invoke("_ShowScoreboard", 1.5);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::ShowBody() {
  blackPanel->GetNode().SetActive(true);
  engine_.tweens.Fade(*blackPanel, 0.8f, 0.75);
  bodyMove_.Kill();
  bodyMove_ = engine_.tweens.MoveAnchoredY(*allElements, Rules::kScoreboardShownY, 1.25).SetEase(engine::Ease::OutBack);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::HideBody(double seconds, std::function<void()> done) {
  dealViewIn_ = false;
  engine_.tweens.Fade(*blackPanel, 0, 0.5).OnComplete([this] { blackPanel->GetNode().SetActive(false); });
  bodyMove_.Kill();
  bodyMove_ = engine_.tweens.MoveAnchoredY(*allElements, 1500, seconds).OnComplete(std::move(done));
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::_ShowScoreboard() {
  // The next deal may start only once this deal's view has come in (and the deal has been cleared).
  if (auto* next = nextHandButton->GetButton()) next->SetInteractable(false);
  ShowBody();
  bodyMove_.OnComplete([this] {
    ++AllCardPlayCount;
    CBScoreT<Rules>::instance->ResetEveryThing();
    if (auto* next = nextHandButton->GetButton()) next->SetInteractable(true);
    dealViewIn_ = true;
  });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::HideScoreboard() {
  if (nextHandPressed_) return;  // one press starts one deal
  nextHandPressed_ = true;
  PlaySound(Common::SoundName::Click);
  HideBody(0.7, [this] { Invoke("NewRoundStart", 0.5); });
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::NewRoundStart() {
  CBGameManagerT<Rules>::instance->RoundStartWaitTime();
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::_ShowScoreboardInGame() {
  PlaySound(Common::SoundName::Click);
  nextHandButton->SetActive(false);
  closeButton->SetActive(true);
  ShowBody();
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::HideScoreboardInGame() {
  PlaySound(Common::SoundName::Click);
  HideBody(0.5, nullptr);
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
  for (std::size_t i = 0; i < playersTotalPointTexts.size(); ++i)
    playersTotalPointTexts[i]->SetText(Rules::TotalText(score.GetPlayerScore(static_cast<int>(i))));
  if constexpr (Rules::kSavesGame) CallBridgeSaveSystem::instance->SaveRoundData(score.playerTotalScores, AllCardPlayCount);
}

template <class Rules>
void CBScoreboardUiManagerT<Rules>::LoadPlayerRoundScore() {
  auto& score = *CBScoreT<Rules>::instance;
  scrollView->SetSize({scrollView->Size().x, kRowHeight * static_cast<float>(AllCardPlayCount) + kRowHeight});
  engine::Node& row = rowTemplate->CloneUnder(*scrollView);
  row.SetActive(true);
  row.SetAnchor({0.5f, 1});
  row.SetAnchoredPosition({0, -kRowHeight * (static_cast<float>(AllCardPlayCount) + 0.5f)});
  std::array<engine::TextLabel*, 4> labels{};
  for (int i = 0; i < 4; ++i) labels[static_cast<std::size_t>(i)] = row.Find("Score" + std::to_string(i))->GetText();
  auto& listing = *rows_.emplace_back(std::make_unique<RoundScoreListingT<Rules>>(*row.Find("Round")->GetText(), labels));
  listing.SetRoundText(AllCardPlayCount + 1);
  SeatNumbers points{}, totals{};
  for (int i = 0; i < 4; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const auto value = Rules::RowPoints(score.currentRoundBidCallSuccess[s], score.currentRoundBidCall[s],
                                        score.currentRoundAchieveBidAmount[s], AllCardPlayCount);
    listing.SetPlayerScoreText(i, value);
    points[s] = static_cast<float>(value);
    totals[s] = static_cast<float>(score.playerTotalScores[s]);
  }
  if (TableWatch::instance) TellWatch(&TableObserver::DealScored, score.currentRoundAchieveBidAmount, points, totals);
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
  AllCardPlayCount = engine_.Store().GetInt(CallBridgeSaveSystem::GetRoundCountKey(), 0) + 1;
}

template class CBScoreboardUiManagerT<CallBreakRules>;
template class CBScoreboardUiManagerT<CallBridgeRules>;

}  // namespace table
