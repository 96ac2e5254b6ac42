/*
 * Builds the rules panel and opens and closes it. AddRulePanel lays out the overlay, the body and
 * a scrolling list with one row per heading or line of text, then creates the component on those
 * nodes, and last the close button that calls it. ShowPanel and HidePanel play the click and hand
 * their targets to the shared PanelMotion, which moves the overlay and the body together. The back
 * key and the close button both go through HidePanel, so they sound and move alike.
 */
#include "menu/ShowRulePanel.h"

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/ScrollView.h"
#include "menu/ClickSound.h"

namespace Mainmenu {

ShowRulePanel::ShowRulePanel(engine::Engine& e, engine::FadeGroup& overlay, engine::Node& body)
    : Component(e), motion_(e.tweens, overlay, body) {
  motion_.CloseOnBack(e.ui, [this] { HidePanel(); });
}

void ShowRulePanel::ShowPanel() {
  PlayClick();
  motion_.Open({0.5f, 0.75, kShownY, 1, engine::Ease::OutBack});
}

void ShowRulePanel::HidePanel() {
  PlayClick();
  motion_.Close({0, 0.5, kHiddenY, 0.5});
}

ShowRulePanel& AddRulePanel(engine::Scene& scene, engine::Node& parent, const std::string& title,
                            const std::vector<RuleSection>& sections) {
  namespace layout = engine::layout;
  engine::Node& layer = layout::Box(parent, "RulePanel", {0, 0}, parent.Size());
  engine::FadeGroup& overlay = layout::Dimmer(layer, "Overlay", layer.Size());
  engine::Node& body = layout::Box(layer, "Body", {0, ShowRulePanel::kHiddenY}, {1500, 900}, "ui/panel");
  body.SetHoldsTapsInside(true);
  layout::Label(body, "Title", title, {0, 380}, {1200, 80}, 56).SetBold(true);
  engine::Node& list = layout::Box(body, "Rules", {0, -40}, {1320, 700});
  engine::Node& content = layout::Box(list, "Content", {0, 0}, {1320, 0});
  list.AddScrollView().SetContent(content);
  constexpr float kLineHeight = 36;
  float top = 0;
  int line = 0;
  // Rows are one fixed height, headings included, and top is the height used so far. Only text
  // lines advance the number, so a heading takes the number of the line after it: Heading0, Line0,
  // Line1, Heading2, Line2.
  const auto add = [&](const std::string& text, bool heading) {
    const std::string name = heading ? "Heading" + std::to_string(line) : "Line" + std::to_string(line++);
    engine::TextLabel& label = layout::Label(content, name, text, {0, 0}, {1320, kLineHeight},
                                             heading ? 33 : 27, heading ? engine::Color::Hex(0xffd54a)
                                                                        : engine::Color::White());
    label.SetAlign(engine::TextAlign::Left);
    label.SetBold(heading);
    label.GetNode().SetAnchor({0.5f, 1});  // rows from the top of the list down
    // The position is that of the row's centre, below the top edge: -18 for the first row, -54 for
    // the second.
    label.GetNode().SetAnchoredPosition({0, -top - kLineHeight / 2});
    top += kLineHeight;
  };
  for (const RuleSection& section : sections) {
    if (!section.heading.empty()) add(section.heading, true);
    for (const std::string& text : section.lines) add(text, false);
  }
  // The height is known only once the rows are in; a heading with three lines gives 4 * 36 = 144.
  content.SetSize({1320, top});
  ShowRulePanel& panel = scene.Add<ShowRulePanel>(overlay, body);
  // Added after the component because the callback keeps a reference to it.
  layout::ButtonBox(body, "Close", {690, 390}, {100, 100}, "ui/close", {}, [&panel] { panel.HidePanel(); });
  return panel;
}

}  // namespace Mainmenu
