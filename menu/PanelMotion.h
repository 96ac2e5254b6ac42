#pragma once
// The motion of a dialog: a dimming overlay that is switched on and fades up
// while the body moves in, and fades out (switched off at the end) while the
// body moves away. A new open or close replaces one still running, so an
// earlier close can never switch off the overlay of a dialog opened since.

#include <functional>

#include "engine/Ease.h"
#include "engine/FadeGroup.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/UiTree.h"

namespace Mainmenu {

class PanelMotion {
 public:
  // How one opening or closing moves.
  struct Move {
    // The overlay's opacity at the end, and the fade's length.
    float overlayAlpha;
    double fadeSeconds;
    // The body's vertical anchored position at the end, and the move's length and ease.
    float bodyY;
    double moveSeconds;
    engine::Ease ease = engine::Ease::Default;
  };

  // Moves the overlay and the body with the tweens.
  PanelMotion(engine::TweenSystem& tweens, engine::FadeGroup& overlay, engine::Node& body);

  // Switches the overlay on, fades it up and moves the body in.
  void Open(const Move& move);
  // Fades the overlay out (then switches it off) and moves the body away.
  void Close(const Move& move);
  // Whether the last move was an opening.
  bool IsOpen() const { return open_; }
  // While the panel is open and seen, the back key runs close (the panel's own
  // close, sound and all); a panel already closing lets the key pass below.
  void CloseOnBack(engine::UiTree& ui, std::function<void()> close);

 private:
  // Ends the running fade and move where they are.
  void Stop();

  // Where the motions run.
  engine::TweenSystem& tweens_;
  // The dimming overlay and the dialog body.
  engine::FadeGroup& overlay_;
  engine::Node& body_;
  // The overlay's fade and the body's move now running, if any.
  engine::Tween fade_;
  engine::Tween move_;
  bool open_ = false;
};

}  // namespace Mainmenu
