#include "table/CBUiManager.h"

#include "common/AdManager.h"
#include "common/GameProfileSystem.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/TextLabel.h"
#include "menu/BackPanel.h"
#include "menu/BigCircle.h"
#include "menu/SceneOpener.h"
#include "table/Rules.h"

namespace table {

template <class Rules>
CBUiManagerT<Rules>::CBUiManagerT(engine::Engine& e, engine::Node& note, engine::TextLabel& noteText,
                                  std::array<engine::Node*, 4> glows, engine::Image& background)
    : Component(e), notification(&note), notificationText(&noteText), playerGlowParticles(glows),
      gameBackground(&background) {}

template <class Rules>
void CBUiManagerT<Rules>::Start() {
  if (auto* circle = Mainmenu::BigCircle::instance.get()) circle->BigCircleShrink(nullptr);
  Common::AdManager::instance->RequestBannerAd();
  SetBackground();
  backKey_ = engine_.input.backKey.Connect([this] { ShowBackPanel(); });
}

template <class Rules>
void CBUiManagerT<Rules>::SetNotification(const std::string& text) {
  notification->SetActive(true);
  notificationText->SetText(text);
}

template <class Rules>
void CBUiManagerT<Rules>::HideNotificationText() {
  notification->SetActive(false);
}

template <class Rules>
void CBUiManagerT<Rules>::ShowPlayerGlowParticle(int playerIndex, bool allOff) {
  for (int i = 0; i < 4; ++i) playerGlowParticles[static_cast<std::size_t>(i)]->SetActive(!allOff && i == playerIndex);
}

template <class Rules>
void CBUiManagerT<Rules>::SetBackground() {
  if (const auto* profile = Common::GameProfileSystem::instance->GetCurrentGameProfile())
    gameBackground->SetPicture(profile->background);
}

template <class Rules>
void CBUiManagerT<Rules>::ShowBackPanel() {
  Mainmenu::BackPanel::instance->ShowBackPanel("Go back to mainmenu !!", [this] { GoBackToMainMenu(); });
}

template <class Rules>
void CBUiManagerT<Rules>::GoBackToMainMenu() {
  Mainmenu::BigCircle::instance->BigCircleExplode([] { Mainmenu::SceneOpener::instance->LoadMainmenu(); });
}

template class CBUiManagerT<CallBreakRules>;
template class CBUiManagerT<CallBridgeRules>;

}  // namespace table
