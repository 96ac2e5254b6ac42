/*
 * Builds the main menu's node tree in code and wires its buttons to the panels they open. The
 * layout helpers hand their nodes back in two sets: MenuNodes goes to the MaainmenuUIManager
 * controller, while MenuPlaces stays local to BuildMenuScene, which passes its nodes to other
 * panels or binds taps to them. The menu's own buttons are laid out with a null action, because
 * the components they call do not exist yet; OnTap or the panel's own Add function binds them
 * afterwards.
 */
#include "menu/MenuScene.h"

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/ParticleEffect.h"
#include "menu/BackPanel.h"
#include "menu/AvatarSelector.h"
#include "menu/BigCircle.h"
#include "menu/CollectWinningAmountPanel.h"
#include "menu/FreeCoinsOffer.h"
#include "menu/GameAmountManager.h"
#include "menu/GameRules.h"
#include "menu/LeaderboardUiManager.h"
#include "menu/LoginAnim.h"
#include "menu/MaainmenuUIManager.h"
#include "menu/MyCurrentLeagueInfo.h"
#include "menu/RateUs.h"
#include "menu/RotateInZAxis.h"
#include "menu/SceneNames.h"
#include "menu/Settings.h"
#include "menu/ShowRulePanel.h"
#include "menu/ToastNotification.h"

namespace Mainmenu {
namespace {

namespace layout = engine::layout;
using engine::Color;
using engine::Node;

constexpr engine::Vec2 kCanvas{1920, 1080};
constexpr Color kGold = Color::Hex(0xffd54a);
// The height of the top bar's row.
constexpr float kTopY = 465;

// The places the menu's own nodes give to the panels that use them.
struct MenuPlaces {
  // AddTopBar fills the first four pointers and AddGamesAndButtons the other five. Both must have
  // run before BuildMenuScene dereferences them.
  Node* avatar = nullptr;
  engine::TextLabel* name = nullptr;
  Node* leagueBadge = nullptr;
  Node* settingsButton = nullptr;
  Node* callBreakButton = nullptr;
  Node* callBridgeButton = nullptr;
  Node* leaderboardButton = nullptr;
  Node* rulesButton = nullptr;
  Node* rateButton = nullptr;
};

// The backdrop and the golden rays that turn behind the logo while the leaderboard is open.
void AddBackdrop(engine::Scene& scene, Node& root) {
  layout::Box(root, "Background", {0, 0}, kCanvas, "ui/menu-bg");
  Node& rays = layout::Box(root, "Rays", {0, 150}, {1100, 1100}, "ui/rays");
  rays.GetImage()->SetAlpha(0.45f);
  // The component's turnAlways argument is left at false, so the rays move only while the shared
  // RotateInZAxis::DoRotate is set. At 8 degrees per second a full turn takes 45 seconds.
  scene.Add<RotateInZAxis>(rays, 8.0f);
  layout::Label(root, "Title", "Call Break", {0, 300}, {1200, 150}, 120, kGold).SetBold(true);
  layout::Label(root, "Subtitle", "Call Break  \u2660  Call Bridge", {0, 205}, {1000, 60}, 40);
}

// The top bar: the player's avatar, name and league badge, coins, trophies and settings.
MenuNodes AddTopBar(Node& root, MenuPlaces& places) {
  // Positions count from the centre of the canvas with y upwards: 465 + 150 / 2 = 540, half the
  // canvas height, so the bar ends flush with the top edge.
  layout::Box(root, "TopBar", {0, kTopY}, {1920, 150}, "ui/topbar");
  Node& avatar = layout::Box(root, "Avatar", {-855, kTopY}, {120, 120});
  // The frame is 138 wide around a 120 avatar, so it shows 9 units beyond it on each side.
  layout::Box(avatar, "Frame", {0, 0}, {138, 138}, "ui/avatar-frame");
  places.avatar = &avatar;
  places.name = &layout::Label(root, "PlayerName", "", {-620, kTopY}, {300, 64}, 40);
  places.name->SetAlign(engine::TextAlign::Left);
  places.name->SetBold(true);
  places.leagueBadge = &layout::Box(root, "LeagueBadge", {-395, kTopY}, {110, 110});
  MenuNodes n;
  Node& coins = layout::Box(root, "Coins", {-40, kTopY}, {340, 84}, "ui/plate");
  layout::Box(coins, "Icon", {-130, 0}, {64, 64}, "ui/coin");
  n.coinInMainMenu = &layout::Label(coins, "Amount", "0", {30, 0}, {250, 70}, 44, kGold);
  Node& trophies = layout::Box(root, "Trophies", {340, kTopY}, {300, 84}, "ui/plate");
  layout::Box(trophies, "Icon", {-110, 0}, {64, 64}, "ui/trophy");
  n.trophyInMainMenu = &layout::Label(trophies, "Amount", "0", {30, 0}, {210, 70}, 44);
  places.settingsButton = &layout::ButtonBox(root, "SettingsButton", {855, kTopY}, {110, 110}, "ui/settings", {}, nullptr);
  return n;
}

// One game's big button: its picture with the game's name on a plate.
Node& AddGameButton(Node& root, const char* name, float x, const char* picture, const char* caption) {
  // With centres at x = -330 and 330 and a width of 520, the two buttons leave a gap of 140
  // between them. Vertically they reach from -290 to 100, below the subtitle, whose box ends at
  // 175.
  Node& button = layout::ButtonBox(root, name, {x, -95}, {520, 390}, picture, {}, nullptr);
  Node& plate = layout::Box(button, "Plate", {0, -150}, {420, 86}, "ui/plate");
  layout::Label(plate, "Caption", caption, {0, 0}, {400, 76}, 52, kGold).SetBold(true);
  return button;
}

// A round button of the bottom row with its caption beneath.
Node& AddRoundButton(Node& root, const char* name, float x, const char* picture, const char* caption) {
  // The caption hangs below the button: its centre is at -418 - 88 = -506 and its lower edge at
  // -529, 11 units above the canvas bottom at -540. Moving the row down or enlarging the caption
  // soon pushes it off the canvas.
  Node& button = layout::ButtonBox(root, name, {x, -418}, {120, 120}, picture, {}, nullptr);
  layout::Label(button, "Caption", caption, {0, -88}, {260, 46}, 32);
  return button;
}

void AddGamesAndButtons(Node& root, MenuPlaces& places) {
  places.callBreakButton = &AddGameButton(root, "CallBreak", -330, "ui/game-callbreak", "Call Break");
  places.callBridgeButton = &AddGameButton(root, "CallBridge", 330, "ui/game-callbridge", "Call Bridge");
  places.leaderboardButton = &AddRoundButton(root, "LeaderboardButton", -260, "ui/leaderboard", "Leaderboard");
  places.rulesButton = &AddRoundButton(root, "RulesButton", 0, "ui/rules", "Rules");
  places.rateButton = &AddRoundButton(root, "RateButton", 260, "ui/rate", "Rate us");
}

// The daily bonus over a dimmed menu; the whole layer slides away once collected.
void AddDailyBonus(Node& root, MenuNodes& n) {
  Node& layer = layout::Box(root, "DailyBonus", {0, 0}, kCanvas);
  // The layer starts switched off and is handed to the controller as dailyBonus. The Collect
  // button is not made here, since its action needs that controller.
  layer.SetActive(false);
  n.dailyBonus = &layer;
  Node& dim = layout::Box(layer, "Dim", {0, 0}, kCanvas, "ui/dim");
  dim.GetImage()->SetTint(Color::Black(0.6f));
  // The dimmer covers the whole canvas and blocks taps, so the menu's buttons beneath cannot be
  // pressed while the bonus is up.
  dim.GetImage()->SetBlocksTaps(true);
  Node& panel = layout::Box(layer, "Body", {0, 0}, {900, 640}, "ui/panel");
  panel.SetHoldsTapsInside(true);
  layout::Label(panel, "Title", "Daily Bonus", {0, 245}, {700, 90}, 64, kGold).SetBold(true);
  layout::Box(panel, "Chest", {0, 60}, {300, 244}, "ui/chest");
  Node& amount = layout::Box(panel, "AmountPlate", {0, -120}, {380, 90}, "ui/plate");
  layout::Box(amount, "Icon", {-140, 0}, {64, 64}, "ui/coin");
  n.dailyBonusAmountText = &layout::Label(amount, "Amount", "0", {30, 0}, {280, 80}, 56, kGold);
  n.coinBlast = &layout::Box(panel, "CoinBlast", {0, 40}, {600, 400});
  n.coinBlast->AddParticleEffect("coins");
  // Both blasts get their particle effect now but stay switched off; the controller receives them
  // through MenuNodes.
  n.coinBlast->SetActive(false);
  n.chestBlast = &layout::Box(panel, "ChestBlast", {0, 60}, {700, 450});
  n.chestBlast->AddParticleEffect("glitter");
  n.chestBlast->SetActive(false);
}

// Binds a button of the menu to an action.
void OnTap(Node& button, std::function<void()> action) { button.GetButton()->AddListener(std::move(action)); }

}  // namespace

// The order matters: nodes come first, then the components built on them, then the listeners that
// capture those components.
void BuildMenuScene(engine::Scene& scene) {
  Node& root = scene.Root();
  AddBackdrop(scene, root);
  MenuPlaces places;
  MenuNodes nodes = AddTopBar(root, places);
  AddGamesAndButtons(root, places);
  // Beside the trophies, in the top bar: shown only while the coins pay for no table.
  AddFreeCoinsOffer(scene, root, {645, kTopY});
  AddDailyBonus(root, nodes);
  // The controller is constructed from nodes, so AddTopBar and AddDailyBonus must both have filled
  // it by now.
  auto& menu = scene.Add<MaainmenuUIManager>(nodes);
  // The button is added late because its action captures the controller. The panel is looked up by
  // name, so "Body" here must stay the same as the name given in AddDailyBonus.
  layout::ButtonBox(*nodes.dailyBonus->Find("Body"), "Collect", {0, -240}, {360, 110}, "ui/button-green", "Collect",
                    [&menu] { menu.OnDailyGiftCollectButtonClick(); });
  // After the menu's controller, so that the winnings' lower coin label is written last.
  AddWinningPanel(scene, root);
  // The badge holder gets its button and its listener inside AddLeaguePanel, so no tap is bound
  // here.
  AddLeaguePanel(scene, root, *places.leagueBadge);
  GameAmountManager& tables = AddGameAmountPanel(scene, root);
  // One table panel serves both games: true asks for the Call Break tables, false for Call Bridge.
  // The actions capture the component and not places, a local that is gone by the time a tap
  // arrives.
  OnTap(*places.callBreakButton, [&tables] { tables.ShowGameAmountPanel(true); });
  OnTap(*places.callBridgeButton, [&tables] { tables.ShowGameAmountPanel(false); });
  AddAvatarSelector(scene, root, *places.avatar, *places.name);
  LeaderboardUiManager& leaderboard = AddLeaderboard(scene, root);
  OnTap(*places.leaderboardButton, [&leaderboard] { leaderboard.ShowLeaderboard(); });

  ShowRulePanel& rules = AddRulePanel(scene, root, "How to play", HowToPlay());
  OnTap(*places.rulesButton, [&rules] { rules.ShowPanel(); });
  AddRateUs(scene, *places.rateButton);
  Settings& settings = AddSettings(scene, root);
  OnTap(*places.settingsButton, [&settings] { settings.ShowSettingsPanel(); });
  AddBackPanel(scene, root);
  AddToastNotification(scene, root);
  AddBigCircle(scene, root);
  AddLoginAnim(scene, root);
}

void RegisterMenuScene(engine::Engine& engine) {
  // The lambda captures nothing, so the same builder can serve repeated loads of the scene. It is
  // registered under the shared SceneNames constant, as scenes are opened by name.
  engine.scenes.Register(SceneNames::MainmenuSceneName, [](engine::Scene& s) { BuildMenuScene(s); });
}

}  // namespace Mainmenu
