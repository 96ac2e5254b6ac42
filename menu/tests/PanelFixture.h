#pragma once
// A headless app for the menu's panels: the app's services on the scripted
// backend and a recording audio output, a main menu holding the real menu
// controller (coin and trophy labels), the panels a test adds, the menu's
// avatar, name and badge nodes, a toast line and the circle; and two table
// scenes that only record that they loaded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/CoinSystem.h"
#include "common/RecordingAudioOutput.h"
#include "common/ScriptedBackendClient.h"
#include "common/TrophySystem.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/ParticleEffect.h"
#include "engine/ScrollView.h"
#include "engine/testing/EngineTest.h"
#include "menu/AppServices.h"
#include "common/GameProfileSystem.h"
#include "menu/BigCircle.h"
#include "menu/LoginAnim.h"
#include "menu/MaainmenuUIManager.h"
#include "menu/SceneNames.h"
#include "menu/ToastNotification.h"

namespace Mainmenu::testing {

class PanelFixture : public engine::testing::EngineTest {
 protected:
  static constexpr const char* kMenu = "Scene/Mainmenu/";

  // Services; offline when asked (before the backend's first login).
  explicit PanelFixture(bool online = true) {
    if (!online) engine.network.SetReachability(engine::NetworkReachability::NotReachable);
    auto client = std::make_unique<Common::ScriptedBackendClient>(engine);
    backend = client.get();
    auto audio = std::make_unique<Common::RecordingAudioOutput>();
    output = audio.get();
    AddAppServices(engine, DeviceServices(engine, std::move(client), std::move(audio)));
    Common::GameProfileSystem::instance->firstLoadDone = true;
    engine.scenes.Register(SceneNames::MainmenuSceneName, [this](engine::Scene& scene) { BuildMenu(scene); });
    for (const char* name : {SceneNames::CallBreakGamePlay, SceneNames::CallBridgeGamePlay})
      engine.scenes.Register(name, [this, name](engine::Scene&) { tablesLoaded.push_back(name); });
  }

  // A menu like the real one, small: a button behind everything, the coin and
  // trophy labels with the real controller, the avatar, name and badge of the
  // menu, then the test's panels, the toast line and the circle.
  void BuildMenu(engine::Scene& scene) {
    namespace layout = engine::layout;
    engine::Node& root = scene.Root();
    engine::Node& behind = layout::Box(root, "Behind", {0, 0}, root.Size());
    behind.AddButton().AddListener([this] { ++tapsBehind; });
    MenuNodes nodes;
    nodes.coinInMainMenu = &layout::Label(root, "Coins", "", {-700, 440}, {300, 80});
    nodes.trophyInMainMenu = &layout::Label(root, "Trophies", "", {-340, 440}, {260, 80});
    nodes.dailyBonus = &layout::Box(root, "DailyBonus", {0, 0}, {10, 10});
    nodes.dailyBonus->SetActive(false);
    nodes.dailyBonusAmountText = &layout::Label(*nodes.dailyBonus, "Amount", "", {0, 0}, {10, 10});
    nodes.coinBlast = &layout::Box(*nodes.dailyBonus, "CoinBlast", {0, 0}, {10, 10});
    nodes.chestBlast = &layout::Box(*nodes.dailyBonus, "ChestBlast", {0, 0}, {10, 10});
    scene.Add<MaainmenuUIManager>(nodes);
    avatarInMenu = &layout::Box(root, "Avatar", {-860, 440}, {150, 150});
    nameInMenu = &layout::Label(root, "PlayerName", "", {-860, 330}, {260, 60});
    badgeInMenu = &layout::Box(root, "Badge", {860, 440}, {110, 110});
    if (addPanels) addPanels(scene, root);
    AddToastNotification(scene, root);
    AddBigCircle(scene, root);
    AddLoginAnim(scene, root);  // the start screen has played: it uncovers the menu at once
  }

  // Loads the menu and lets the circle uncover it.
  void OpenMenu() {
    engine.scenes.LoadNow(SceneNames::MainmenuSceneName);
    Advance(1.05);
    TakeSounds();
  }
  engine::Node& At(const std::string& relative) {
    engine::Node* node = engine.ui.Find(kMenu + relative);
    EXPECT_NE(node, nullptr) << relative;
    return node ? *node : engine.ui.Canvas();
  }
  std::string Text(const std::string& relative) {
    engine::Node& node = At(relative);
    return node.GetText() ? node.GetText()->Text() : "<no text>";
  }
  std::string Picture(const std::string& relative) {
    engine::Node& node = At(relative);
    return node.GetImage() ? node.GetImage()->Picture() : "<no picture>";
  }
  engine::Vec2 Pos(const std::string& relative) { return At(relative).AnchoredPosition(); }
  bool TapIn(const std::string& relative) { return Tap(kMenu + relative); }
  // Whether a person could tap the node now.
  bool Tappable(const std::string& relative) { return engine.ui.TapPointOf(At(relative)).has_value(); }
  // The sounds played since the last look.
  std::vector<std::string> TakeSounds() {
    auto sounds = output->ClipsPlayed();
    output->Clear();
    return sounds;
  }
  // What the toast line says, and whether it is on its way in or holding.
  std::string Toast() { return Text("Toast/Text"); }
  bool ToastUp() { return Pos("Toast").y > ToastNotification::kHiddenY; }
  // Sets the balance and the trophies the services hold.
  void SetBalance(int coins) {
    auto& wallet = *Common::CoinSystem::instance;
    wallet.DeductCoin(wallet.GetCurrentBalance() - coins);
  }
  void SetTrophies(int trophies) {
    auto& t = *Common::TrophySystem::instance;
    t.DeductTrophy(t.GetCurrentTrophy() - trophies);
  }

  // The rectangle of a node on the canvas (nodes here are neither turned nor scaled).
  struct Rect {
    float left, bottom, right, top;
    bool Inside(const Rect& outer) const {
      return left >= outer.left - 0.5f && right <= outer.right + 0.5f && bottom >= outer.bottom - 0.5f &&
             top <= outer.top + 0.5f;
    }
    bool Overlaps(const Rect& other) const {
      return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
    }
  };
  Rect RectOf(const engine::Node& node) {
    const engine::Vec2 centre = engine::UiTree::CentreOf(node);
    const engine::Vec2 half = node.Size() * 0.5f;
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
  }
  // Checks an open panel's body: every active node with a picture, text or
  // button inside it, text sizes between 40 and 72, no two buttons overlapping,
  // the close button, if it has one, in the top-right corner.
  void CheckBodyLayout(const std::string& bodyPath) {
    engine::Node& body = At(bodyPath);
    const Rect outer = RectOf(body);
    std::vector<engine::Node*> buttons;
    // What a clipping mask holds outside itself is not seen, so it is not checked.
    std::function<void(engine::Node&, const Rect&)> visit = [&](engine::Node& node, const Rect& mask) {
      if (!node.ActiveSelf()) return;
      const Rect r = RectOf(node);
      if (!r.Overlaps(mask)) return;
      const bool shown = node.GetImage() || node.GetText() || node.GetButton() || node.GetTextInput();
      if (shown && &node != &body) {
        EXPECT_TRUE(r.Inside(outer)) << node.Path() << " lies outside its panel";
      }
      if (const auto* text = node.GetText()) {
        EXPECT_GE(text->FontSize(), 40) << node.Path();
        EXPECT_LE(text->FontSize(), 72) << node.Path();
        EXPECT_GE(node.Size().y, text->FontSize()) << node.Path() << " is lower than its text";
      }
      if (node.GetButton()) buttons.push_back(&node);
      const auto* scroll = node.GetScrollView();
      const Rect inner = scroll && scroll->Clipping() ? r : mask;
      for (std::size_t i = 0; i < node.ChildCount(); ++i) visit(node.Child(i), inner);
    };
    visit(body, outer);
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(RectOf(*buttons[i]).Overlaps(RectOf(*buttons[j])))
            << buttons[i]->Path() << " overlaps " << buttons[j]->Path();
    const engine::Node* closeButton = body.Find("Close");
    if (!closeButton) return;  // a panel that leaves by itself
    const Rect close = RectOf(*closeButton);
    const float midX = (outer.left + outer.right) / 2, midY = (outer.bottom + outer.top) / 2;
    EXPECT_GT(close.left, midX + (outer.right - midX) * 0.6f) << "close button at the right";
    EXPECT_GT(close.bottom, midY + (outer.top - midY) * 0.6f) << "close button at the top";
  }

  Common::ScriptedBackendClient* backend = nullptr;
  Common::RecordingAudioOutput* output = nullptr;
  // The test's panels, added to the menu after its controller.
  std::function<void(engine::Scene&, engine::Node&)> addPanels;
  // The menu's own avatar, name and badge nodes.
  engine::Node* avatarInMenu = nullptr;
  engine::TextLabel* nameInMenu = nullptr;
  engine::Node* badgeInMenu = nullptr;
  // Table scenes loaded, in order.
  std::vector<std::string> tablesLoaded;
  int tapsBehind = 0;
};

}  // namespace Mainmenu::testing
