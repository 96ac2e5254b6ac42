/*
 * Shows which league the player is in, as one badge in the menu and as a panel that slides in when
 * the badge is tapped. AddLeaguePanel lays out a picture and a badge for each league, all switched
 * off, and then creates the component. At Start the component asks LeagueShown for a checked
 * index, switches on the matching pair and fills the labels. Opening and closing afterwards only
 * move the panel through PanelMotion.
 */
#include "menu/MyCurrentLeagueInfo.h"

#include <string>

#include "common/TrophySystem.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

// The overlay and the body must already be set in nodes, as motion_ is built from them here. The
// back key goes through HideMyLeaguePanel, so it clicks and closes just like the close button.
MyCurrentLeagueInfo::MyCurrentLeagueInfo(engine::Engine& e, const LeaguePanelNodes& nodes)
    : Component(e), LeaguePanelNodes(nodes), motion_(e.tweens, *nodes.blackPanel, *nodes.parentObject) {
  motion_.CloseOnBack(e.ui, [this] { HideMyLeaguePanel(); });
}

void MyCurrentLeagueInfo::Awake() { ClaimInstance(this); }

// Pictures and badges are only ever switched on here, never off, so both steps rely on the all-off
// state left by AddLeaguePanel.
void MyCurrentLeagueInfo::Start() {
  InitializeLeagueInfo();
  SetBadgeInMainMenu();
}

int MyCurrentLeagueInfo::LeagueShown() const {
  const auto& trophies = *Common::TrophySystem::instance;
  const int n = trophies.GetCurrentLeagueNo();
  // The sign is tested before the casts, since a negative number would turn into a huge index. The
  // league must fit all three lists: with 13 pictures, 12 passes and 13 gives -1.
  const bool known = n >= 0 && static_cast<std::size_t>(n) < trophies.playerLeagueNameForUi.size() &&
                     static_cast<std::size_t>(n) < allLeagueObjects.size() &&
                     static_cast<std::size_t>(n) < playerBadges.size();
  if (known) return n;
  engine_.log.Error("league panel: league " + std::to_string(n) + " has no name or picture here");
  return -1;
}

void MyCurrentLeagueInfo::InitializeLeagueInfo() {
  const int n = LeagueShown();
  if (n < 0) return;
  const auto& trophies = *Common::TrophySystem::instance;
  const auto league = static_cast<std::size_t>(n);
  myCurrentLeagueName->SetText(trophies.playerLeagueNameForUi[league]);
  allLeagueObjects[league]->SetActive(true);
  // The amount comes from the entry after the player's own, so the last entry has no next league.
  // An entry of 500 would read "500+".
  const bool hasNext = league + 1 < trophies.playerLeagueUpperBound.size();
  nextLeagueUnlockTrophyAmount->GetNode().SetActive(hasNext);
  trophyIcon->SetActive(hasNext);
  if (hasNext) {
    finalTitle->SetText("Next league unlock at");
    nextLeagueUnlockTrophyAmount->SetText(std::to_string(trophies.playerLeagueUpperBound[league + 1]) + "+");
  } else {
    finalTitle->SetText("Legend");
  }
}

void MyCurrentLeagueInfo::SetBadgeInMainMenu() {
  const int n = LeagueShown();
  if (n >= 0) playerBadges[static_cast<std::size_t>(n)]->SetActive(true);
}

void MyCurrentLeagueInfo::ShowMyLeagueInfo() {
  PlayClick();
  // The overlay fades to half opacity in 0.7 s while the body takes 1 s, overshooting a little
  // before it settles.
  motion_.Open({0.5f, 0.7, kShownY, 1, engine::Ease::OutBack});
}

void MyCurrentLeagueInfo::HideMyLeaguePanel() {
  PlayClick();
  // The body is away after 0.5 s, before the overlay finishes fading at 0.6 s and is switched off.
  motion_.Close({0, 0.6, kHiddenY, 0.5});
}

MyCurrentLeagueInfo& AddLeaguePanel(engine::Scene& scene, engine::Node& parent, engine::Node& badgeInMenu) {
  namespace layout = engine::layout;
  using engine::Color;
  LeaguePanelNodes n;
  engine::Node& layer = layout::Box(parent, "LeaguePanel", {0, 0}, parent.Size());
  n.blackPanel = &layout::Dimmer(layer, "Overlay", layer.Size());
  // At 1500 the lower edge of the 780 high body is at 1110, well above the top of a 1080 high
  // canvas at 540.
  engine::Node& body = layout::Box(layer, "Body", {0, MyCurrentLeagueInfo::kHiddenY}, {1000, 780}, "ui/panel");
  body.SetHoldsTapsInside(true);
  n.parentObject = &body;

  engine::Node& pictures = layout::Box(body, "Leagues", {0, 150}, {300, 300});
  engine::Node& badges = badgeInMenu;
  // The loop index is the league number, so both lists must stay in this order.
  for (int i = 0; i < MyCurrentLeagueInfo::kLeagueCount; ++i) {
    const std::string picture = "league/" + std::to_string(i);
    engine::Node& inPanel = layout::Box(pictures, "League" + std::to_string(i), {0, 0}, pictures.Size(), picture);
    inPanel.SetActive(false);
    n.allLeagueObjects.push_back(&inPanel);
    engine::Node& inMenu = layout::Box(badges, "Badge" + std::to_string(i), {0, 0}, badges.Size(), picture);
    inMenu.SetActive(false);
    n.playerBadges.push_back(&inMenu);
  }
  n.myCurrentLeagueName = &layout::Label(body, "LeagueName", "", {0, -60}, {800, 90}, 64, Color::Hex(0xffd54a));
  n.myCurrentLeagueName->SetBold(true);
  n.finalTitle = &layout::Label(body, "FinalTitle", "", {0, -160}, {800, 70}, 46);
  engine::Node& next = layout::Box(body, "NextLeague", {0, -260}, {400, 90});
  n.trophyIcon = &layout::Box(next, "Trophy", {-120, 0}, {70, 70}, "ui/trophy");
  n.nextLeagueUnlockTrophyAmount = &layout::Label(next, "Amount", "", {50, 0}, {240, 80}, 52);
  n.nextLeagueUnlockTrophyAmount->SetAlign(engine::TextAlign::Left);

  MyCurrentLeagueInfo& panel = scene.Add<MyCurrentLeagueInfo>(n);
  layout::ButtonBox(body, "Close", {440, 330}, {100, 100}, "ui/close", {}, [&panel] { panel.HideMyLeaguePanel(); });
  badges.AddButton().AddListener([&panel] { panel.ShowMyLeagueInfo(); });
  return panel;
}

}  // namespace Mainmenu
