#pragma once
// The player's league: a badge in the menu, and a panel telling the league's
// name and the trophies the next league needs. The league is read when the
// menu starts; trophies do not change while it is shown. One in the menu scene.

#include <vector>

#include "engine/Component.h"
#include "engine/FadeGroup.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "menu/PanelMotion.h"

namespace Mainmenu {

// The nodes of the panel and of the menu's badge, laid out by AddLeaguePanel.
struct LeaguePanelNodes {
  // The full-screen dimming overlay behind the panel.
  engine::FadeGroup* blackPanel = nullptr;
  // The panel body, moved vertically.
  engine::Node* parentObject = nullptr;
  // The league's name.
  engine::TextLabel* myCurrentLeagueName = nullptr;
  // "Next league unlock at", or "Legend" in the last league.
  engine::TextLabel* finalTitle = nullptr;
  // The next league's starting count followed by "+".
  engine::TextLabel* nextLeagueUnlockTrophyAmount = nullptr;
  // The trophy picture beside that amount.
  engine::Node* trophyIcon = nullptr;
  // The league pictures inside the panel, in league order; all off but the player's.
  std::vector<engine::Node*> allLeagueObjects;
  // The league badges in the menu, in league order; all off but the player's.
  std::vector<engine::Node*> playerBadges;
};

class MyCurrentLeagueInfo final : public engine::Component,
                                  public engine::ScreenInstance<MyCurrentLeagueInfo>,
                                  public LeaguePanelNodes {
 public:
  // Where the body rests while closed, and where it shows.
  static constexpr float kHiddenY = 1500;
  static constexpr float kShownY = 0;
  // The number of leagues, each with a picture and a badge.
  static constexpr int kLeagueCount = 13;

  // A panel on its laid-out nodes.
  MyCurrentLeagueInfo(engine::Engine& e, const LeaguePanelNodes& nodes);

  // Becomes the instance if none is set.
  void Awake() override;
  // Fills the panel and shows the badge of the player's league.
  void Start() override;

  // Fills the panel from the player's league.
  void InitializeLeagueInfo();
  // Switches on the menu's badge of the player's league.
  void SetBadgeInMainMenu();
  // Opens the panel.
  void ShowMyLeagueInfo();
  // Closes the panel.
  void HideMyLeaguePanel();

 private:
  // The player's league, or -1 (logged) when it has no picture here.
  int LeagueShown() const;

  // Moves the overlay and the body.
  PanelMotion motion_;
};

// Lays out the panel under a full-screen parent, closed (body at 1500, overlay
// off), and the thirteen badges under the menu's badge holder, which opens the
// panel when tapped. The close button is LeaguePanel/Body/Close.
MyCurrentLeagueInfo& AddLeaguePanel(engine::Scene& scene, engine::Node& parent, engine::Node& badgeInMenu);

}  // namespace Mainmenu
