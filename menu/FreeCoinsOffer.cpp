/*
 * Draws one button from the state that Common::CoinTopUp reports: Refresh reads the amount and the
 * wait, then hides the button, makes it pressable, or starts a one-second wait that ends in
 * another Refresh. A press takes the top-up and refreshes again, so no separate ready flag has to
 * be kept in step. AddFreeCoinsOffer builds the nodes and ties the press to the component.
 */
#include "menu/FreeCoinsOffer.h"

#include "common/AudioManager.h"
#include "common/CoinTopUp.h"
#include "common/SoundName.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"
#include "menu/MaainmenuUIManager.h"

namespace Mainmenu {

FreeCoinsOffer::FreeCoinsOffer(engine::Engine& e, engine::Node& button, engine::TextLabel& caption)
    : Component(e), button_(button), caption_(caption) {}

void FreeCoinsOffer::Refresh() {
  // Stopped before anything else, so that a Refresh from outside does not leave an older wait
  // running beside the new one.
  StopSequence(countDown_);
  const Common::CoinTopUp topUp(engine_);
  const int amount = topUp.Amount();
  button_.SetActive(amount > 0);
  if (amount <= 0) return;
  const auto wait = topUp.SecondsUntilNext();
  const bool ready = wait == 0;
  button_.GetButton()->SetInteractable(ready);
  button_.GetImage()->SetPicture(ready ? "ui/button-green" : "ui/plate");
  caption_.SetText(ready ? "Free " + std::to_string(amount) + " coins"
                         : "Free coins in " + Common::CoinTopUp::WaitText(wait));
  if (ready) {
    engine_.ui.CueTap();
    return;
  }
  countDown_ = StartSequence(CountDown());
}

engine::Sequence FreeCoinsOffer::CountDown() {
  co_await engine::Wait(1);
  Refresh();
}

void FreeCoinsOffer::OnFreeCoinsButtonClick() {
  PlayClick();
  // A refused top-up leaves the sound, the coin display and the button as they are.
  if (!Common::CoinTopUp(engine_).Take()) return;
  if (auto* audio = Common::AudioManager::instance.get()) audio->Play(Common::SoundName::CollectCoin);
  if (auto* menu = MaainmenuUIManager::instance.get()) menu->LoadCoinInUi();
  Refresh();
}

FreeCoinsOffer& AddFreeCoinsOffer(engine::Scene& scene, engine::Node& parent, engine::Vec2 at) {
  namespace layout = engine::layout;
  engine::Node& button = layout::ButtonBox(parent, "FreeCoins", at, {300, 84}, "ui/button-green", {}, nullptr);
  engine::TextLabel& caption = layout::Label(button, "Caption", "", {0, 0}, {270, 70}, 32);
  caption.SetBold(true);
  button.SetActive(false);
  FreeCoinsOffer& offer = scene.Add<FreeCoinsOffer>(button, caption);
  button.GetButton()->AddListener([&offer] { offer.OnFreeCoinsButtonClick(); });
  return offer;
}

}  // namespace Mainmenu
