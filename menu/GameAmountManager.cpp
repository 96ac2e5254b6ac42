/*
 * Pages through Common::GameProfileSystem's tables by one index and hands the chosen one to the
 * game scene. Each opening or paging step sets the index, refills the labels through
 * showCurrentGameProfileInfo and then sets the paging buttons. Closing puts the index back to 0,
 * which the next opening relies on. Play stores the table and the game in the shared profile
 * system, then loads the scene once the circle has covered the menu. AddGameAmountPanel lays out
 * the nodes first, since the component needs them at construction.
 */
#include "menu/GameAmountManager.h"

#include <algorithm>

#include "common/CoinSystem.h"
#include "common/GameProfileSystem.h"
#include "common/TableProfiles.h"
#include "common/TrophySystem.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/BigCircle.h"
#include "menu/ClickSound.h"
#include "menu/SceneNames.h"
#include "menu/SceneOpener.h"
#include "menu/ToastNotification.h"

namespace Mainmenu {

GameAmountManager::GameAmountManager(engine::Engine& e, const GameAmountNodes& nodes)
    : Component(e), GameAmountNodes(nodes), motion_(e.tweens, *nodes.blackPanel, *nodes.parentObject) {
  // The back key runs the same close as the close button, so the index is reset on that way out
  // too.
  motion_.CloseOnBack(e.ui, [this] { HideGameAmount(); });
}

void GameAmountManager::Awake() { ClaimInstance(this); }

void GameAmountManager::Start() {
  auto* opener = SceneOpener::instance.get();
  if (!opener) return;
  // With no selection waiting, the panel stays closed until the menu opens it.
  if (const auto asked = opener->TakeTableSelection())
    ShowGameAmountPanelAt(asked->isCallBreak, PositionForPromoted(asked->tables));
}

// Goes through the list once and keeps two candidates. If positions 2, 4 and 5 are promoted and
// only 2 is unlocked, the result is 2; if all three are locked and need 500, 300 and 300 trophies,
// it is 4, because the strict comparison keeps the earlier of equals.
int GameAmountManager::PositionForPromoted(const std::vector<Common::GameProfileType>& tables) const {
  const auto& profiles = *Common::GameProfileSystem::instance;
  const int trophies = Common::TrophySystem::instance->GetCurrentTrophy();
  int open = -1, soonest = -1;
  for (int i = 0; i < ProfileCount(); ++i) {
    const auto& p = profiles.allGameProfile[static_cast<std::size_t>(i)];
    if (std::find(tables.begin(), tables.end(), p.MyGameProfileType) == tables.end()) continue;
    // Overwritten at each unlocked match, which is what makes the last one win.
    if (!profiles.IsLocked(static_cast<std::size_t>(i), trophies)) open = i;
    else if (soonest < 0 || p.UnLockAt < profiles.allGameProfile[static_cast<std::size_t>(soonest)].UnLockAt) soonest = i;
  }
  if (open >= 0) return open;
  return soonest >= 0 ? soonest : 0;
}

// Opens on the first table, then moves on. Position 0 or one outside the list keeps what
// ShowGameAmountPanel has set up.
void GameAmountManager::ShowGameAmountPanelAt(bool callBreakGame, int position) {
  ShowGameAmountPanel(callBreakGame);
  if (position <= 0 || position >= ProfileCount()) return;
  currentGameProfileIndex = position;
  showCurrentGameProfileInfo(position);
  // ShowGameAmountPanel has just switched minus off for the first table; any later position has a
  // table before it. With 8 tables, position 7 leaves plus off, since 7 + 1 is not below 8.
  SetButtonOn(*minusButton, true);
  SetButtonOn(*plusButton, position + 1 < ProfileCount());
}

int GameAmountManager::ProfileCount() const {
  return static_cast<int>(Common::GameProfileSystem::instance->allGameProfile.size());
}

void GameAmountManager::SetButtonOn(engine::Button& button, bool on) {
  button.SetInteractable(on);
  if (auto* image = button.GetNode().GetImage()) image->SetAlpha(on ? 1 : 0.35f);
}

// Expects the index to be 0, as HideGameAmount leaves it: minus is switched off below without a
// look at the index.
void GameAmountManager::ShowGameAmountPanel(bool callBreakGame) {
  PlayClick();
  isCallBreak = callBreakGame;
  // The game is set before the table is shown, because the trophy figures and the first table's
  // picture depend on isCallBreak.
  SetGameSpecific(callBreakGame);
  showCurrentGameProfileInfo(currentGameProfileIndex);
  motion_.Open({0.2f, 0.75, kShownY, 1.15, engine::Ease::OutBack});
  engine_.log.Info(std::string("table selection opened for ") + (callBreakGame ? "Call Break" : "Call Bridge"));
  SetButtonOn(*minusButton, false);
  // A list of one table has nowhere to page to.
  SetButtonOn(*plusButton, ProfileCount() > 1);
}

void GameAmountManager::SetGameSpecific(bool callBreakGame) {
  title->SetText(callBreakGame ? "Call Break" : "Call Bridge");
  titleImage->SetPicture(callBreakGame ? callBreak : callBridge);
  title->SetColor(callBreakGame ? callBreakColor : callBridgeColor);
}

// Refills the table's part of the panel but leaves the paging buttons to the callers. It reads
// isCallBreak, so that must be set before the call.
void GameAmountManager::showCurrentGameProfileInfo(int index) {
  const auto& profiles = Common::GameProfileSystem::instance->allGameProfile;
  if (index < 0 || index >= ProfileCount()) {
    engine_.log.Error("table selection: no table at position " + std::to_string(index) + " of " +
                      std::to_string(profiles.size()));
    // With no such table, an empty list included, play is switched off and the labels keep their
    // earlier text.
    SetButtonOn(*playButton, false);
    return;
  }
  const Common::GameProfile& p = profiles[static_cast<std::size_t>(index)];
  const bool locked = Common::GameProfileSystem::instance->IsLocked(static_cast<std::size_t>(index),
                                                                     Common::TrophySystem::instance->GetCurrentTrophy());
  // Play follows the lock alone. A table the balance cannot pay for stays pressable, and
  // OnPlayButtonClick answers that press with a toast.
  SetButtonOn(*playButton, !locked);
  unlock->SetActive(locked);
  if (locked) unlockTrophyAmountText->SetText(std::to_string(p.UnLockAt));
  const int win = isCallBreak ? p.CallBreakWinningTrophyAmount : p.CallBridgeWinningTrophyAmount;
  const int lose = isCallBreak ? p.CallBreakLosingTrophyAmount : p.CallBridgeLosingTrophyAmount;
  winTrophyText->SetText("Win : " + std::to_string(win));
  loseTrophyText->SetText("Lose : " + std::to_string(lose));
  // The first table is the game's own; the others show their theme.
  environmentImage->SetPicture(index == 0 ? (isCallBreak ? callBreak : callBridge) : p.iconSprite);
  if (tableName)
    tableName->SetText(Common::TableName(p.MyGameProfileType) + " (" + std::to_string(index + 1) + "/" +
                       std::to_string(ProfileCount()) + ")");
  gameAmountText->SetText(std::to_string(p.GameCost));
}

// Steps forward if there is a table to step to, then sets both paging buttons from the new index.
// With 8 tables, going from 6 to 7 switches plus off, and a further call would stay at 7.
void GameAmountManager::OnIncreaseButtonClick() {
  PlayClick();
  if (currentGameProfileIndex + 1 < ProfileCount()) {
    ++currentGameProfileIndex;
    showCurrentGameProfileInfo(currentGameProfileIndex);
  }
  if (currentGameProfileIndex + 1 >= ProfileCount()) SetButtonOn(*plusButton, false);
  SetButtonOn(*minusButton, true);
}

void GameAmountManager::OnDecreaseButtonClick() {
  PlayClick();
  if (currentGameProfileIndex - 1 >= 0) {
    --currentGameProfileIndex;
    showCurrentGameProfileInfo(currentGameProfileIndex);
  }
  // The first table has nothing before it; plus comes back on because a step back leaves a table
  // ahead.
  if (currentGameProfileIndex == 0) SetButtonOn(*minusButton, false);
  SetButtonOn(*plusButton, true);
}

void GameAmountManager::HideGameAmount() {
  PlayClick();
  // Just the index is reset here; the labels keep the last table until the next opening fills them
  // again.
  currentGameProfileIndex = 0;
  motion_.Close({0, 0.5, kHiddenY, 0.5});
}

void GameAmountManager::OnPlayButtonClick() {
  if (leaving_) return;  // the table is already on its way
  PlayClick();
  auto& profiles = *Common::GameProfileSystem::instance;
  if (currentGameProfileIndex < 0 || currentGameProfileIndex >= ProfileCount()) {
    engine_.log.Error("table selection: play pressed with no table shown");
    return;
  }
  const auto& profile = profiles.allGameProfile[static_cast<std::size_t>(currentGameProfileIndex)];
  // The balance is compared with the cost and not charged in this method. A balance equal to the
  // cost is enough.
  if (Common::CoinSystem::instance->GetCurrentBalance() < profile.GameCost) {
    if (auto* toast = ToastNotification::instance.get())
      toast->ShowToast("Not enough balance", ToastNotification::kStaySeconds);
    else
      engine_.log.Error("table selection: no toast line to say the balance is too low");
    return;
  }
  // The table is made current first, because the game is then written into the profile that
  // GetCurrentGameProfile returns.
  profiles.SetCurrentGameProfile(currentGameProfileIndex);
  if (auto* current = profiles.GetCurrentGameProfile()) current->isCallBreak = isCallBreak;
  // Kept in a member because LoadGameScene runs later, from the circle's callback, and takes no
  // argument.
  loadingSceneName = isCallBreak ? SceneNames::CallBreakGamePlay : SceneNames::CallBridgeGamePlay;
  // Set before the transition starts and not cleared again in this class, so one panel starts at
  // most one scene change. The refusals above return before this, so the player can press again
  // after them.
  leaving_ = true;
  engine_.log.Info("table selection: table " + std::to_string(currentGameProfileIndex) + " of " +
                   (isCallBreak ? "Call Break" : "Call Bridge") + " chosen");
  if (auto* circle = BigCircle::instance.get()) {
    circle->BigCircleExplode([this] { LoadGameScene(); });
  } else {
    engine_.log.Error("table selection: no circle to cover the scene change");
    // Without a circle the scene changes at once, so a missing effect does not keep the player
    // from the table.
    LoadGameScene();
  }
}

void GameAmountManager::LoadGameScene() {
  if (auto* opener = SceneOpener::instance.get())
    opener->LoadScene(loadingSceneName);
  else
    engine_.log.Error("table selection: no scene opener to load " + loadingSceneName);
}

namespace {

namespace layout = engine::layout;
using engine::Color;
using engine::Node;

// A row of an icon and a figure, the figure left-aligned beside the icon.
engine::TextLabel& IconRow(Node& parent, std::string name, engine::Vec2 at, std::string icon, float fontSize,
                           Color color = Color::White()) {
  // Positions are offsets between centres: the icon covers -202 to -138 of the row and the figure
  // starts at -120, which leaves 18 between them.
  Node& row = layout::Box(parent, std::move(name), at, {440, 90}, "ui/plate");
  layout::Box(row, "Icon", {-170, 0}, {64, 64}, std::move(icon));
  engine::TextLabel& figure = layout::Label(row, "Amount", "", {40, 0}, {320, 80}, fontSize, color);
  figure.SetAlign(engine::TextAlign::Left);
  return figure;
}

}  // namespace

GameAmountManager& AddGameAmountPanel(engine::Scene& scene, engine::Node& parent) {
  Node& layer = layout::Box(parent, "GameAmount", {0, 0}, parent.Size());
  GameAmountNodes n;
  n.blackPanel = &layout::Dimmer(layer, "Overlay", layer.Size());
  Node& body = layout::Box(layer, "Body", {0, GameAmountManager::kHiddenY}, {1300, 860}, "ui/panel");
  body.SetHoldsTapsInside(true);
  n.parentObject = &body;

  // The game's picture and name across the top.
  n.titleImage = layout::Box(body, "TitleImage", {-280, 340}, {150, 112}, "ui/game-callbreak").GetImage();
  n.title = &layout::Label(body, "Title", "Call Break", {60, 340}, {560, 100}, 64);
  n.title->SetBold(true);

  // The table's name and place above its picture, between the two paging
  // buttons; the lock mark over the picture, and what it needs beneath it, clear
  // of the name the picture carries.
  n.tableName = &layout::Label(body, "TableName", "", {-280, 212}, {420, 60}, 44, Color::Hex(0xffd54a));
  n.tableName->SetBold(true);
  Node& environment = layout::Box(body, "Environment", {-280, 20}, {400, 300}, "ui/game-callbreak");
  n.environmentImage = environment.GetImage();
  // The padlock and the trophy need are children of this box, so switching the one node shows or
  // hides the whole lock mark.
  Node& lock = layout::Box(environment, "Lock", {0, 0}, {400, 300}, "ui/dim");
  lock.GetImage()->SetTint(Color::Black(0.55f));
  layout::Box(lock, "Padlock", {0, 20}, {150, 150}, "ui/lock");
  // The picture's lower edge is at -150 and this plate reaches from -160 to -240, so it sits 10
  // below the picture.
  Node& need = layout::Box(lock, "Need", {0, -200}, {300, 80}, "ui/plate");
  layout::Box(need, "Trophy", {-90, 0}, {64, 64}, "ui/trophy");
  n.unlockTrophyAmountText = &layout::Label(need, "Amount", "0", {40, 0}, {200, 76}, 52, Color::Hex(0xffd54a));
  n.unlockTrophyAmountText->SetAlign(engine::TextAlign::Left);
  lock.SetActive(false);
  n.unlock = &lock;

  // What the table costs and stakes, to the right.
  n.gameAmountText = &IconRow(body, "Cost", {340, 150}, "ui/coin", 52, Color::Hex(0xffd54a));
  n.winTrophyText = &IconRow(body, "Win", {340, 30}, "ui/trophy", 46, Color::Hex(0x8ff0a4));
  n.loseTrophyText = &IconRow(body, "Lose", {340, -90}, "ui/trophy", 46, Color::Hex(0xff9c8f));

  // The buttons need the component, and the component their parts: listeners come after.
  Node& minus = layout::ButtonBox(body, "Minus", {-545, 20}, {110, 110}, "ui/minus", {}, nullptr);
  Node& plus = layout::ButtonBox(body, "Plus", {-15, 20}, {110, 110}, "ui/plus", {}, nullptr);
  Node& play = layout::ButtonBox(body, "Play", {0, -320}, {380, 120}, "ui/button-green", "Play", nullptr, 56);
  n.minusButton = minus.GetButton();
  n.plusButton = plus.GetButton();
  n.playButton = play.GetButton();
  // The constructor copies these pointers and builds the motion from the overlay and the body, so
  // every node must be filled in by now.
  GameAmountManager& panel = scene.Add<GameAmountManager>(n);
  minus.GetButton()->AddListener([&panel] { panel.OnDecreaseButtonClick(); });
  plus.GetButton()->AddListener([&panel] { panel.OnIncreaseButtonClick(); });
  play.GetButton()->AddListener([&panel] { panel.OnPlayButtonClick(); });
  layout::ButtonBox(body, "Close", {590, 370}, {100, 100}, "ui/close", {}, [&panel] { panel.HideGameAmount(); });
  return panel;
}

}  // namespace Mainmenu
