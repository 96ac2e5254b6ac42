/*
 * Shows an amount of coins that is already in the balance and lets the player collect it once. At
 * the start the waiting winnings, if any, go to LoadPanel, which clears what an earlier showing
 * left running and sets the menu's coin figure back by the amount. Collecting refreshes that
 * figure, plays the bursts and starts a timed count-down, which sends the panel away when it ends.
 * The two steps share coinAmount, filled by LoadPanel and used up by the count-down.
 */
#include "menu/CollectWinningAmountPanel.h"

#include <algorithm>

#include "common/AudioManager.h"
#include "common/CoinSystem.h"
#include "common/SoundName.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/ParticleEffect.h"
#include "menu/ClickSound.h"
#include "menu/MaainmenuUIManager.h"

namespace Mainmenu {

// The panel node must be set, as it is used right here to register the back key.
CollectWinningAmountPanel::CollectWinningAmountPanel(engine::Engine& e, const WinningPanelNodes& nodes)
    : Component(e), WinningPanelNodes(nodes) {
  // The coins are the player's already: back collects them, and the panel leaves once counted.
  e.ui.SetBackAction(*panel, [this] {
    OnCollectButtonClick();
    return true;
  });
}

void CollectWinningAmountPanel::Awake() { ClaimInstance(this); }

void CollectWinningAmountPanel::Start() {
  auto& coins = *Common::CoinSystem::instance;
  const int winnings = coins.GetCurrentWinningAmount();
  // With nothing won the panel stays switched off, as it was laid out.
  if (winnings <= 0) return;
  LoadPanel(winnings, kTotalTitle);
  // Shown once per batch, even if the player leaves without collecting.
  coins.ResetCurrentWinningAmount();
}

void CollectWinningAmountPanel::LoadPanel(int winningAmount, std::string titel) {
  // Checked before anything is touched, so a bad amount leaves a showing in progress as it is.
  if (winningAmount <= 0) {
    engine_.log.Error("winnings panel: nothing to show for an amount of " + std::to_string(winningAmount));
    return;
  }
  // With a balance of 500 and 120 won, the menu shows 380 until the amount is collected.
  if (auto* menu = MaainmenuUIManager::instance.get())
    menu->LoadCoinInUi(Common::CoinSystem::instance->GetCurrentBalance() - winningAmount);
  // A count-down left from an earlier showing would go on lowering coinAmount and then send the
  // new showing away.
  StopAllSequences();
  Down();
  titleText->SetText(std::move(titel));
  coinAmountText->SetText(std::to_string(winningAmount));
  coinBlast->SetActive(false);
  chestBlast->SetActive(false);
  panel->SetActive(true);
  Burst(*sparkle);
  coinAmount = winningAmount;
  collected_ = false;
  engine_.log.Info("winnings panel shows " + std::to_string(winningAmount));
}

void CollectWinningAmountPanel::OnCollectButtonClick() {
  if (collected_) return;  // one count-down per showing
  collected_ = true;
  PlayClick();
  if (auto* menu = MaainmenuUIManager::instance.get()) menu->LoadCoinInUi();
  Common::CoinSystem::instance->ResetCurrentWinningAmount();
  Burst(*coinBlast);
  if (auto* audio = Common::AudioManager::instance.get()) audio->Play(Common::SoundName::CollectCoin);
  Burst(*chestBlast);
  StartSequence(CountDown());
}

engine::Sequence CollectWinningAmountPanel::CountDown() {
  // Below kCountSteps coins the whole step would be 0 and the figure would never move.
  const int step = std::max(1, coinAmount / kCountSteps);
  // 100 coins give a step of 100 / 30 = 3: 33 steps leave 1 and the 34th lands on 0, after about 1
  // s. 59 coins give a step of 1, so 59 steps and about 1.8 s.
  while (coinAmount > 0) {
    co_await engine::Wait(kStepSeconds);
    coinAmount = std::max(0, coinAmount - step);  // the last step lands on 0, never below
    coinAmountText->SetText(std::to_string(coinAmount));
  }
  co_await engine::Wait(1);
  Up();
}

void CollectWinningAmountPanel::Up() {
  sparkle->SetActive(false);
  move_.Kill();
  // Off when out of sight, so that the layer's dim is no longer in the way of anything.
  engine::Node& layer = *panel;
  move_ = engine_.tweens.MoveAnchoredY(layer, kHiddenY, 0.75).OnComplete([&layer] { layer.SetActive(false); });
}

void CollectWinningAmountPanel::Down() {
  // A move away still running would carry the panel out again and switch its layer off at the end.
  move_.Kill();
  panel->SetAnchoredPosition({panel->AnchoredPosition().x, kShownY});
}

void CollectWinningAmountPanel::Burst(engine::Node& node) {
  node.SetActive(true);
  // A node without a particle effect is only switched on.
  if (auto* effect = node.GetParticleEffect()) effect->Play(engine_.queue.Now());
}

CollectWinningAmountPanel& AddWinningPanel(engine::Scene& scene, engine::Node& parent) {
  namespace layout = engine::layout;
  using engine::Color;
  WinningPanelNodes n;
  engine::Node& layer = layout::Box(parent, "WinningPanel", {0, CollectWinningAmountPanel::kShownY}, parent.Size());
  n.panel = &layer;
  engine::FadeGroup& dim = layout::Dimmer(layer, "Dim", layer.Size());
  dim.SetAlpha(0.6f);
  dim.GetNode().SetActive(true);  // the layer itself is what is switched on and off
  engine::Node& body = layout::Box(layer, "Body", {0, 0}, {1000, 640}, "ui/panel");
  body.SetHoldsTapsInside(true);
  n.sparkle = &layout::Box(body, "Sparkle", {0, 40}, {900, 420});
  n.sparkle->AddParticleEffect("glitter");
  n.sparkle->SetActive(false);
  n.titleText = &layout::Label(body, "Title", "", {0, 220}, {860, 100}, 56, Color::Hex(0xffd54a));
  n.titleText->SetBold(true);
  engine::Node& amount = layout::Box(body, "Amount", {0, 40}, {700, 140});
  layout::Box(amount, "Coin", {-220, 0}, {100, 100}, "ui/coin");
  n.coinAmountText = &layout::Label(amount, "Figure", "0", {50, 0}, {440, 120}, 72);
  n.coinAmountText->SetBold(true);
  n.coinBlast = &layout::Box(body, "CoinBlast", {0, 40}, {700, 450});
  n.coinBlast->AddParticleEffect("coins");
  n.coinBlast->SetActive(false);
  n.chestBlast = &layout::Box(body, "ChestBlast", {0, 40}, {900, 560});
  n.chestBlast->AddParticleEffect("confetti");
  n.chestBlast->SetActive(false);
  layer.SetActive(false);
  // The nodes must all be filled in by now, since the component keeps its own copy of these
  // pointers. The button follows because its handler refers to the panel.
  CollectWinningAmountPanel& panel = scene.Add<CollectWinningAmountPanel>(n);
  layout::ButtonBox(body, "Collect", {0, -200}, {380, 120}, "ui/button-green", "Collect",
                    [&panel] { panel.OnCollectButtonClick(); }, 52);
  return panel;
}

}  // namespace Mainmenu
