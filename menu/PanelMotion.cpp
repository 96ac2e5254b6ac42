/*
 * Runs a dialog's fade and slide as a pair of tweens: Open and Close kill the pair still running,
 * then record the direction in open_, which the back key's action reads.
 */
#include "menu/PanelMotion.h"

namespace Mainmenu {

PanelMotion::PanelMotion(engine::TweenSystem& tweens, engine::FadeGroup& overlay, engine::Node& body)
    : tweens_(tweens), overlay_(overlay), body_(body) {}

void PanelMotion::Stop() {
  fade_.Kill();
  move_.Kill();
}

void PanelMotion::Open(const Move& move) {
  Stop();
  open_ = true;
  overlay_.GetNode().SetActive(true);
  fade_ = tweens_.Fade(overlay_, move.overlayAlpha, move.fadeSeconds);
  move_ = tweens_.MoveAnchoredY(body_, move.bodyY, move.moveSeconds).SetEase(move.ease);
}

void PanelMotion::Close(const Move& move) {
  Stop();
  open_ = false;
  engine::Node& overlay = overlay_.GetNode();
  fade_ = tweens_.Fade(overlay_, move.overlayAlpha, move.fadeSeconds).OnComplete([&overlay] {
    overlay.SetActive(false);
  });
  move_ = tweens_.MoveAnchoredY(body_, move.bodyY, move.moveSeconds).SetEase(move.ease);
}

void PanelMotion::CloseOnBack(engine::UiTree& ui, std::function<void()> close) {
  ui.SetBackAction(overlay_.GetNode(), [this, close = std::move(close)] {
    // Close clears open_ at once although the overlay stays on until its fade ends, so a second
    // press meanwhile does not run close again.
    if (!open_) return false;
    close();
    return true;
  });
}

}  // namespace Mainmenu
