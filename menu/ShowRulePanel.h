#pragma once
// The rules panel: the game's rules over a dimmed screen.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/FadeGroup.h"
#include "engine/Scene.h"
#include "menu/GameRules.h"
#include "menu/PanelMotion.h"

namespace Mainmenu {

class ShowRulePanel final : public engine::Component {
 public:
  // Where the body rests while closed, and where it shows.
  static constexpr float kHiddenY = 1500;
  static constexpr float kShownY = -80;

  // A panel with its dimming overlay and the body holding the rules.
  ShowRulePanel(engine::Engine& e, engine::FadeGroup& overlay, engine::Node& body);

  // Opens the panel.
  void ShowPanel();
  // Closes the panel.
  void HidePanel();

 private:
  // Moves the dimming overlay and the body holding the rules.
  PanelMotion motion_;
};

// Lays out the rules panel with the title and the sections (a heading, when it
// has one, over its lines) in a list that scrolls, under a full-screen parent,
// closed (body at 1500, overlay off); its button is RulePanel/Body/Close and
// the lines are RulePanel/Body/Rules/Content/Line0 on.
ShowRulePanel& AddRulePanel(engine::Scene& scene, engine::Node& parent, const std::string& title,
                            const std::vector<RuleSection>& sections);

}  // namespace Mainmenu
