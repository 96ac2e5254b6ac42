/*
 * Runs the panel that stands before the first deal. Start fills in the prizes or, for rules that
 * save games, puts up the resume offer when a stored game can be read. From the offer, OnNewGame
 * leads back to the prize panel and OnResume restores the stored game. HideGameAmountPanel and
 * OnResume both end in the game manager's RoundStartWaitTime, and the shared dismissed_ flag lets
 * only one of them get there, once.
 */
#include "table/InGameAmounManager.h"

#include <string>

#include "common/GameProfileSystem.h"
#include "engine/Engine.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "table/CBGameManager.h"
#include "table/CBScore.h"
#include "table/CBScoreboardUiManager.h"
#include "table/CallBridgeSaveSystem.h"
#include "table/Rules.h"
#include "table/SeatNames.h"
#include "table/TableSound.h"

namespace table {

template <class Rules>
void InGameAmounManagerT<Rules>::Start() {
  if constexpr (Rules::kSavesGame) {
    // A true result means the offer is already on screen, so the prizes stay unfilled until
    // OnNewGame asks for them.
    if (PreviousDataAvaiable()) return;
  }
  LoadGameAmountPanel();
}

template <class Rules>
void InGameAmounManagerT<Rules>::LoadGameAmountPanel() {
  // Without a current profile the rules type picks the title and the cost counts as 0.
  const Common::GameProfile* profile = Common::GameProfileSystem::instance->GetCurrentGameProfile();
  const bool isCallBreak = profile ? profile->isCallBreak : Rules::kIsCallBreak;
  const int cost = profile ? profile->GameCost : 0;
  callBreak->SetActive(isCallBreak);
  callBridge->SetActive(!isCallBreak);
  // First place shows three times the cost and second the cost itself: a cost of 100 gives 300 and
  // 100.
  firstPriceText->SetText(std::to_string(cost * 3));
  secondPriceText->SetText(std::to_string(cost));
}

template <class Rules>
void InGameAmounManagerT<Rules>::HideGameAmountPanel() {
  if (dismissed_) return;  // the first deal starts once
  dismissed_ = true;
  PlaySound(Common::SoundName::Click);
  engine_.tweens.Fade(*blackPanel, 0, 0.5).OnComplete([this] { blackPanel->GetNode().SetActive(false); });
  // The round starts from the slide's completion, not from the click, and the manager is looked up
  // only then.
  engine_.tweens.MoveAnchoredY(*parentObject, 1500, 0.6).OnComplete([] {
    CBGameManagerT<Rules>::instance->RoundStartWaitTime();
  });
}

// More than a test: when a stored game is read, this also writes the totals and swaps the panels.
template <class Rules>
bool InGameAmounManagerT<Rules>::PreviousDataAvaiable() {
  // A stored game no unfinished game could leave behind is not offered: the ordinary panel starts a new one.
  const auto saved = CallBridgeSaveSystem::ReadSavedGame(engine_.Store(), engine_.log);
  if (!saved) return false;
  if (resumeTotals) {
    // What the player is asked to continue: the deals played and where each seat stands.
    const int deals = saved->roundCount + 1;
    // roundCount is one less than the deals played: 0 reads "After 1 deal: ", 2 reads "After 3
    // deals: ".
    std::string text = "After " + std::to_string(deals) + (deals == 1 ? " deal: " : " deals: ");
    for (std::size_t seat = 0; seat < kSeatNames.size(); ++seat)
      text += std::string(seat ? ", " : "") + kSeatNames[seat] + " " + Rules::TotalText(saved->totals[seat]);
    resumeTotals->SetText(text);
  }
  HideGameAmountPanelOnSaveData();
  ShowResumeGamePanel();
  return true;
}

template <class Rules>
void InGameAmounManagerT<Rules>::HideGameAmountPanelOnSaveData() {
  gameAmountPanelBackground->SetActive(false);
  gameAmountPanelContentHolder->SetActive(false);
}

template <class Rules>
void InGameAmounManagerT<Rules>::ShowResumeGamePanel() {
  resumePanel->SetActive(true);
}

template <class Rules>
void InGameAmounManagerT<Rules>::ShowGameAmountPanelOnNewGame() {
  gameAmountPanelBackground->SetActive(true);
  gameAmountPanelContentHolder->SetActive(true);
}

template <class Rules>
void InGameAmounManagerT<Rules>::OnResume() {
  if (dismissed_) return;
  const auto saved = CallBridgeSaveSystem::ReadSavedGame(engine_.Store(), engine_.log);
  if (!saved) {
    OnNewGame();  // the saved game went since the offer was made: nothing to resume
    return;
  }
  // Set only once the read has succeeded. Set before it, the fallback to OnNewGame would show a
  // prize panel that HideGameAmountPanel refuses to dismiss.
  dismissed_ = true;
  PlaySound(Common::SoundName::Click);
  CBGameManagerT<Rules>::instance->LoadSaveData(saved->roundCount);
  CBScoreboardUiManagerT<Rules>::instance->LoadAllCardPlayCount();
  CBScoreT<Rules>::instance->LoadPreviousScoreData();
  CBScoreboardUiManagerT<Rules>::instance->ShowResumedTotals();
  // Comes after the loads, so the round starts from the restored state.
  CBGameManagerT<Rules>::instance->RoundStartWaitTime();
  resumePanel->SetActive(false);
}

template <class Rules>
void InGameAmounManagerT<Rules>::OnNewGame() {
  // Start returned before filling the prizes when it made the offer, so they are filled here
  // before the panel shows.
  LoadGameAmountPanel();
  PlaySound(Common::SoundName::Click);
  CallBridgeSaveSystem::instance->DeleteKey();
  resumePanel->SetActive(false);
  ShowGameAmountPanelOnNewGame();
}

template class InGameAmounManagerT<CallBreakRules>;
template class InGameAmounManagerT<CallBridgeRules>;

}  // namespace table
