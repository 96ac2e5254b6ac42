#pragma once
// The winnings panel: back in the menu after first prizes, the player sees
// their total and collects it with a burst of coins while the figure counts
// down. The coins were credited when they were won; this is their showing.
// One in the menu scene, added after the menu's controller so that the coin
// label it writes at the start is the one that stays.

#include <string>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/TextLabel.h"
#include "engine/Tween.h"

namespace Mainmenu {

// The nodes of the panel, laid out by AddWinningPanel.
struct WinningPanelNodes {
  // The full-screen layer holding the dim and the body, moved vertically.
  engine::Node* panel = nullptr;
  // The title and the counted amount.
  engine::TextLabel* titleText = nullptr;
  engine::TextLabel* coinAmountText = nullptr;
  // Glitter while the panel waits.
  engine::Node* sparkle = nullptr;
  // Bursts on collecting.
  engine::Node* coinBlast = nullptr;
  engine::Node* chestBlast = nullptr;
};

class CollectWinningAmountPanel final : public engine::Component,
                                        public engine::ScreenInstance<CollectWinningAmountPanel>,
                                        public WinningPanelNodes {
 public:
  // Where the panel shows, and where it goes when sent away.
  static constexpr float kShownY = 0;
  static constexpr float kHiddenY = 1500;
  // The title of the winnings since the last visit.
  static constexpr const char* kTotalTitle = "Total winning amount";
  // The count-down takes about this many steps, one each 0.03 s.
  static constexpr int kCountSteps = 30;
  static constexpr double kStepSeconds = 0.03;

  // A panel on its laid-out nodes.
  CollectWinningAmountPanel(engine::Engine& e, const WinningPanelNodes& nodes);

  // Becomes the instance if none is set.
  void Awake() override;
  // Shows the winnings won since the last visit, if any, once.
  void Start() override;

  // Shows the panel with an amount under a title; the menu's coin label shows
  // the balance as it was before the amount until it is collected.
  void LoadPanel(int winningAmount, std::string titel);
  // Bursts, the coin sound and the count-down; once per showing.
  void OnCollectButtonClick();
  // Sends the panel away.
  void Up();
  // Puts the panel in view at once.
  void Down();

  // The amount still shown by the count-down.
  int coinAmount = 0;

 private:
  // Counts the figure down to 0, holds it, then sends the panel away.
  engine::Sequence CountDown();
  // Switches an effect's node on and plays it from now.
  void Burst(engine::Node& node);

  // The panel's move away, if it is running.
  engine::Tween move_;
  // Set by the first collect press of a showing: further presses do nothing.
  bool collected_ = false;
};

// Lays out the panel under a full-screen parent, switched off: a tap-blocking
// dim and the body inside the layer WinningPanel; the collect button is
// WinningPanel/Body/Collect.
CollectWinningAmountPanel& AddWinningPanel(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
