#include "menu/ShowRulePanel.h"

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

ShowRulePanel::ShowRulePanel(engine::Engine& e, engine::FadeGroup& overlay, engine::Node& body)
    : Component(e), background(overlay), allElements(body), motion_(e.tweens, overlay, body) {}

void ShowRulePanel::ShowPanel() {
  PlayClick();
  motion_.Open({0.5f, 0.75, kShownY, 1, engine::Ease::OutBack});
}

void ShowRulePanel::HidePanel() {
  PlayClick();
  motion_.Close({0, 0.5, kHiddenY, 0.5});
}

ShowRulePanel& AddRulePanel(engine::Scene& scene, engine::Node& parent, const std::string& title,
                            const std::vector<std::string>& rules) {
  namespace layout = engine::layout;
  engine::Node& layer = layout::Box(parent, "RulePanel", {0, 0}, parent.Size());
  engine::FadeGroup& overlay = layout::Dimmer(layer, "Overlay", layer.Size());
  engine::Node& body = layout::Box(layer, "Body", {0, ShowRulePanel::kHiddenY}, {1500, 900}, "ui/panel");
  body.SetHoldsTapsInside(true);
  layout::Label(body, "Title", title, {0, 380}, {1200, 80}, 56).SetBold(true);
  engine::Node& lines = layout::Box(body, "Rules", {0, -40}, {1400, 700});
  constexpr float kLineHeight = 48;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const float y = 330 - kLineHeight * static_cast<float>(i);
    layout::Label(lines, "Line" + std::to_string(i), rules[i], {0, y}, {1400, kLineHeight}, 30)
        .SetAlign(engine::TextAlign::Left);
  }
  ShowRulePanel& panel = scene.Add<ShowRulePanel>(overlay, body);
  layout::ButtonBox(body, "Close", {690, 390}, {100, 100}, "ui/close", {}, [&panel] { panel.HidePanel(); });
  return panel;
}

}  // namespace Mainmenu
