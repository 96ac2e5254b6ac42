#include "menu/MenuScene.h"

#include "common/AudioManager.h"
#include "common/GameProfileSystem.h"
#include "common/SoundName.h"
#include "engine/Layout.h"
#include "engine/ParticleEffect.h"
#include "menu/BackPanel.h"
#include "menu/BigCircle.h"
#include "menu/MaainmenuUIManager.h"
#include "menu/SceneNames.h"
#include "menu/SceneOpener.h"
#include "menu/ToastNotification.h"

namespace Mainmenu {
namespace {

namespace layout = engine::layout;
using engine::Color;
using engine::Node;

constexpr engine::Vec2 kCanvas{1920, 1080};

// Opens the first table of a game. The table selection panel, when it exists,
// chooses the table; until then the game buttons go straight to the first one.
void OpenGame(bool callBreak) {
  if (auto* audio = Common::AudioManager::instance.get()) audio->Play(Common::SoundName::Click);
  auto& profiles = *Common::GameProfileSystem::instance;
  profiles.SetCurrentGameProfile(0);
  if (auto* profile = profiles.GetCurrentGameProfile()) profile->isCallBreak = callBreak;
  BigCircle::instance->BigCircleExplode([callBreak] {
    SceneOpener::instance->LoadScene(callBreak ? SceneNames::CallBreakGamePlay : SceneNames::CallBridgeGamePlay);
  });
}

MenuNodes AddTop(Node& root) {
  MenuNodes n;
  Node& coins = layout::Box(root, "Coins", {-700, 440}, {320, 80}, "ui/plate");
  layout::Box(coins, "Icon", {-120, 0}, {60, 60}, "ui/coin");
  n.coinInMainMenu = &layout::Label(coins, "Amount", "0", {30, 0}, {240, 70}, 42, Color::Hex(0xffd54a));
  Node& trophies = layout::Box(root, "Trophies", {-340, 440}, {280, 80}, "ui/plate");
  layout::Box(trophies, "Icon", {-100, 0}, {60, 60}, "ui/trophy");
  n.trophyInMainMenu = &layout::Label(trophies, "Amount", "0", {30, 0}, {200, 70}, 42);
  return n;
}

void AddDailyBonus(Node& root, MenuNodes& n) {
  Node& panel = layout::Box(root, "DailyBonus", {0, 0}, {900, 560}, "ui/panel");
  panel.SetHoldsTapsInside(true);
  panel.SetActive(false);
  n.dailyBonus = &panel;
  layout::Label(panel, "Title", "Daily Bonus", {0, 190}, {700, 90}, 60, Color::Hex(0xffd54a));
  n.dailyBonusAmountText = &layout::Label(panel, "Amount", "0", {0, 40}, {600, 110}, 84);
  n.coinBlast = &layout::Box(panel, "CoinBlast", {0, 40}, {600, 400});
  n.coinBlast->AddParticleEffect("coins");
  n.coinBlast->SetActive(false);
  n.chestBlast = &layout::Box(panel, "ChestBlast", {0, 40}, {700, 450});
  n.chestBlast->AddParticleEffect("glitter");
  n.chestBlast->SetActive(false);
}

}  // namespace

void BuildMenuScene(engine::Scene& scene) {
  Node& root = scene.Root();
  layout::Box(root, "Background", {0, 0}, kCanvas, "table/Default");
  layout::Label(root, "Title", "Call Break", {0, 260}, {1200, 160}, 120, Color::Hex(0xffd54a)).SetBold(true);
  MenuNodes nodes = AddTop(root);
  layout::ButtonBox(root, "CallBreak", {-300, -60}, {480, 150}, "ui/button-green", "Call Break", [] { OpenGame(true); }, 56);
  layout::ButtonBox(root, "CallBridge", {300, -60}, {480, 150}, "ui/button-blue", "Call Bridge", [] { OpenGame(false); }, 56);
  AddDailyBonus(root, nodes);
  auto& menu = scene.Add<MaainmenuUIManager>(nodes);
  layout::ButtonBox(*nodes.dailyBonus, "Collect", {0, -170}, {360, 110}, "ui/button-green", "Collect", [&menu] {
    menu.OnDailyGiftCollectButtonClick();
  });
  AddBackPanel(scene, root);
  AddToastNotification(scene, root);
  AddBigCircle(scene, root);
}

void RegisterMenuScene(engine::Engine& engine) {
  engine.scenes.Register(SceneNames::MainmenuSceneName, [](engine::Scene& s) { BuildMenuScene(s); });
}

}  // namespace Mainmenu
