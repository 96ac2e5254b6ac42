#pragma once
// The menu's offer of free coins to a player whose balance pays for no open
// table: a button that tops the balance up to the cheapest table's cost, or,
// while the last top-up is too recent, the time until the next one, counted
// down. Hidden while the balance pays for a table.

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/TextLabel.h"

namespace Mainmenu {

class FreeCoinsOffer final : public engine::Component, public engine::ScreenInstance<FreeCoinsOffer> {
 public:
  // The offer's button node (picture and button) and its caption.
  FreeCoinsOffer(engine::Engine& e, engine::Node& button, engine::TextLabel& caption);

  // Becomes the instance if none is set.
  void Awake() override { ClaimInstance(this); }
  // The menu starts: the offer as the balance and the last top-up allow.
  void Start() override { Refresh(); }

  // Shows, counts down or hides the offer; called again whenever the balance changed.
  void Refresh();
  // The button: tops the balance up when the offer is ready.
  void OnFreeCoinsButtonClick();

 private:
  // Refreshes once a second while the count-down shows.
  engine::Sequence CountDown();

  engine::Node& button_;
  engine::TextLabel& caption_;
  // The count-down's sequence, while it runs.
  engine::SequenceHandle countDown_;
};

// Lays out the offer at a place of the menu, hidden until the menu starts.
FreeCoinsOffer& AddFreeCoinsOffer(engine::Scene& scene, engine::Node& parent, engine::Vec2 at);

}  // namespace Mainmenu
