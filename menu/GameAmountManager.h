#pragma once
// The table selection panel: the player pages through the tables for the game
// chosen in the menu, sees what each costs and stakes in trophies, cannot play
// a locked one, and plays one the balance pays for behind the circle
// transition. One in the menu scene.

#include <string>
#include <vector>

#include "common/GameProfileType.h"

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/FadeGroup.h"
#include "engine/Image.h"
#include "engine/Instance.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "menu/PanelMotion.h"

namespace Mainmenu {

// The nodes of the panel, laid out by AddGameAmountPanel.
struct GameAmountNodes {
  // The full-screen dimming overlay behind the panel.
  engine::FadeGroup* blackPanel = nullptr;
  // The panel body, moved vertically.
  engine::Node* parentObject = nullptr;
  // The game's name and picture beside it.
  engine::TextLabel* title = nullptr;
  engine::Image* titleImage = nullptr;
  // The picture of the table shown.
  engine::Image* environmentImage = nullptr;
  // The table's name and its place among the tables, as "Dubai (2/8)".
  engine::TextLabel* tableName = nullptr;
  // The table's entry cost.
  engine::TextLabel* gameAmountText = nullptr;
  // Trophies won and lost at the table in the chosen game.
  engine::TextLabel* winTrophyText = nullptr;
  engine::TextLabel* loseTrophyText = nullptr;
  // The lock mark, shown while the table is locked, and the trophies it needs.
  engine::Node* unlock = nullptr;
  engine::TextLabel* unlockTrophyAmountText = nullptr;
  // Next table, previous table, play.
  engine::Button* plusButton = nullptr;
  engine::Button* minusButton = nullptr;
  engine::Button* playButton = nullptr;
};

class GameAmountManager final : public engine::Component,
                                public engine::ScreenInstance<GameAmountManager>,
                                public GameAmountNodes {
 public:
  // Where the body rests while closed, and where it shows.
  static constexpr float kHiddenY = 1500;
  static constexpr float kShownY = 0;

  // A panel on its laid-out nodes.
  GameAmountManager(engine::Engine& e, const GameAmountNodes& nodes);

  // Becomes the instance if none is set.
  void Awake() override;
  // The menu starts: opens at the tables an ad's play asked for, if it did.
  void Start() override;

  // Opens the panel on the first table of a game.
  void ShowGameAmountPanel(bool isCallBreak);
  // Opens the panel on the table of a game at a position of the list (paging works from there).
  void ShowGameAmountPanelAt(bool isCallBreak, int position);
  // Where to open for tables an ad promotes: the last of them the player can
  // sit at, or, with all locked, the one that opens first; 0 for none known.
  int PositionForPromoted(const std::vector<Common::GameProfileType>& tables) const;
  // Title text, picture and colour of a game.
  void SetGameSpecific(bool isCallBreak);
  // Fills the panel from the table at a position of the profile list.
  void showCurrentGameProfileInfo(int currentGameProfileIndex);
  // Shows the next table.
  void OnIncreaseButtonClick();
  // Shows the previous table.
  void OnDecreaseButtonClick();
  // Closes the panel; the next opening starts at the first table again.
  void HideGameAmount();
  // Checks the balance, then opens the table behind the circle; once only.
  void OnPlayButtonClick();
  // Loads the chosen game's table scene (the end of the circle transition).
  void LoadGameScene();

  // The two game pictures.
  std::string callBreak = "ui/game-callbreak";
  std::string callBridge = "ui/game-callbridge";
  // Title colour of each game.
  engine::Color callBreakColor = engine::Color::Hex(0xffb23c);
  engine::Color callBridgeColor = engine::Color::Hex(0x8fd4ff);
  // Position of the shown table in the profile list.
  int currentGameProfileIndex = 0;
  // The game the panel was opened for.
  bool isCallBreak = true;
  // Table scene to load after the transition.
  std::string loadingSceneName;

 private:
  // Number of tables in the profile list.
  int ProfileCount() const;
  // Makes a button pressable or not; one that is not shows faded.
  static void SetButtonOn(engine::Button& button, bool on);

  // Moves the overlay and the body.
  PanelMotion motion_;
  // Set once play has started the transition: a second press must not load the scene twice.
  bool leaving_ = false;
};

// Lays out the panel under a full-screen parent, closed (body at 1500, overlay
// off). Its buttons are GameAmount/Body/Minus, GameAmount/Body/Plus,
// GameAmount/Body/Play and GameAmount/Body/Close.
GameAmountManager& AddGameAmountPanel(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
