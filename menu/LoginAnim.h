#pragma once
// The start screen of the first menu start of a run: "Loading" with three dots
// that grow and shrink in turn over the covered screen, then the caption that
// loading is complete, then the circle uncovers the menu (about 6.2 s after
// the start). Later menu starts uncover the menu at once.

#include <array>

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"

namespace Mainmenu {

// The start screen's objects.
struct LoginAnimNodes {
  // The loading caption.
  engine::Node* loadingText = nullptr;
  // The three dots after the caption.
  std::array<engine::Node*, 3> dots{};
  // The card artwork of the start screen.
  engine::Node* cardImage = nullptr;
  // The caption shown when loading is complete.
  engine::Node* loadingCompleteText = nullptr;
};

class LoginAnim final : public engine::Component, public LoginAnimNodes {
 public:
  // How long each dot and caption grows or shrinks.
  static constexpr double kDotSeconds = 0.35;

  // The animation over the scene's start-screen objects.
  LoginAnim(engine::Engine& e, const LoginAnimNodes& nodes);

  // The animation on the first menu start of the run; the circle at once on later ones.
  void Start() override;
  // Starts the timed steps of the animation.
  void LoginAnimStart();
  // Loading is complete: its caption grows, and the circle shrinks 1.5 s later.
  void LoginAnimComplete();
  // Uncovers the menu and takes the start screen away.
  void BigCircelShrink();
  // Switches the dots and the loading caption off and the complete caption on.
  void HideLoginStartElements();
  // Switches every object of the start screen off.
  void HideAll();

 private:
  // The dots and the caption, step by step.
  engine::Sequence LoadingSteps();
  // Shrinks a node to nothing in 0.5 s, then switches it off.
  void ShrinkAway(engine::Node& node);

  // The start screen shows, from its start until the circle has uncovered the menu:
  // the back key does nothing meanwhile (nothing behind it can be seen).
  bool showing_ = false;
};

// Lays out the start screen at the centre of the parent (the card, the
// caption with its dots at scale 0, the complete caption off). Add it after
// the circle, so that it shows over the covered screen.
LoginAnim& AddLoginAnim(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
