#include "menu/MaainmenuUIManager.h"

#include "common/AdManager.h"
#include "common/AudioManager.h"
#include "common/CoinSystem.h"
#include "common/SoundName.h"
#include "common/TrophySystem.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/TextLabel.h"
#include "menu/BackPanel.h"
#include "menu/ClickSound.h"
#include "menu/FreeCoinsOffer.h"

namespace Mainmenu {

MaainmenuUIManager::MaainmenuUIManager(engine::Engine& e, const MenuNodes& nodes) : Component(e), MenuNodes(nodes) {
  RegisterTimedCall("HideDailyGiftPanel", [this] { HideDailyGiftPanel(); });
  // Back puts the daily bonus away uncollected (it is offered again at the next
  // menu start of the day); once it is on its way out, the key passes below.
  e.ui.SetBackAction(*dailyBonus, [this] {
    if (dailyBonusCollect || dailyBonusAway_) return false;
    PlayClick();
    dailyBonusAway_ = true;
    engine_.log.Info("daily bonus put away");
    HideDailyGiftPanel();
    return true;
  });
}

void MaainmenuUIManager::Start() {
  // The game speed is the tables' alone: the menu's own animations run at their pace.
  engine_.clockRate.Set(1);
  LoadCoinInUi();
  LoadTrophyInUi();
  Common::AdManager::instance->DestroyBannerAd();
  ShowDailyBonusAmountPanel();
  backKey_ = engine_.input.backKey.Connect([this] { ShowBackPanel(); });
}

void MaainmenuUIManager::LoadCoinInUi() { LoadCoinInUi(Common::CoinSystem::instance->GetCurrentBalance()); }

void MaainmenuUIManager::LoadCoinInUi(int coinAmount) { coinInMainMenu->SetText(std::to_string(coinAmount)); }

void MaainmenuUIManager::LoadTrophyInUi() {
  trophyInMainMenu->SetText(std::to_string(Common::TrophySystem::instance->GetCurrentTrophy()));
}

int MaainmenuUIManager::DailyGift() const {
  const auto& trophies = *Common::TrophySystem::instance;
  // The league number is the index itself, so the gift table needs an entry for the player's
  // league.
  return trophies.playerDailyGift[static_cast<std::size_t>(trophies.GetCurrentLeagueNo())];
}

void MaainmenuUIManager::ShowDailyBonusAmountPanel() {
  const auto last = engine_.Store().GetInt(DailyBonusAmountKey, {1, 31});
  if (last && *last == engine_.LocalTime().Now().day) return;  // collected on a day with this number
  dailyBonus->SetActive(true);
  dailyBonusAmountText->SetText(std::to_string(DailyGift()));
}

void MaainmenuUIManager::OnDailyGiftCollectButtonClick() {
  PlayClick();
  if (dailyBonusCollect) return;
  dailyBonusCollect = true;
  engine_.log.Info("daily bonus collected");
  {
    // The day and the coins are stored together: a bonus is never lost or paid twice.
    auto batch = engine_.Store().BeginTransaction();
    engine_.Store().SetInt(DailyBonusAmountKey, engine_.LocalTime().Now().day);
    Common::CoinSystem::instance->AddCoin(DailyGift(), false);
    batch.Commit();
  }
  const auto burst = [this](engine::Node* node) {
    node->SetActive(true);
    if (auto* effect = node->GetParticleEffect()) effect->Play(engine_.queue.Now());
  };
  burst(coinBlast);
  if (auto* audio = Common::AudioManager::instance.get()) audio->Play(Common::SoundName::CollectCoin);
  burst(chestBlast);
  dailyBonusAmountText->SetText("0");
  LoadCoinInUi();
  if (auto* offer = FreeCoinsOffer::instance.get()) offer->Refresh();  // the bonus may pay for a table now
  Invoke("HideDailyGiftPanel", 2);
}

// The layer is 1080 high and centred, so at y 2000 its lower edge is at 1460, well above the
// canvas top at 540.
void MaainmenuUIManager::HideDailyGiftPanel() { engine_.tweens.MoveAnchoredY(*dailyBonus, 2000, 1); }

void MaainmenuUIManager::ShowBackPanel() {
  BackPanel::instance->ShowBackPanel("Quit the game!!", [this] { QuitGame(); });
}

void MaainmenuUIManager::QuitGame() { engine_.input.RequestQuit(); }

}  // namespace Mainmenu
