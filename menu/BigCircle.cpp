#include "menu/BigCircle.h"

#include "engine/Engine.h"
#include "engine/Layout.h"

namespace Mainmenu {

BigCircle::BigCircle(engine::Engine& e, engine::Node& circleImage) : Component(e), bigCircleImage(circleImage) {
  e.ui.SetBackAction(bigCircleImage, [this] { return covering_; });
}

void BigCircle::Awake() {
  ClaimInstance(this);
  CoverScene();  // every scene starts covered
}

void BigCircle::CoverScene() {
  if (bigCircleImage.Scale().x >= kCoverScale) engine_.ui.SetCover(&bigCircleImage);
}

void BigCircle::BigCircleShrink(std::function<void()> callBack) {
  covering_ = false;
  ScaleTo(0, kShrinkSeconds, std::move(callBack));
}

void BigCircle::BigCircleExplode(std::function<void()> callBack) {
  covering_ = true;
  ScaleTo(kCoverScale, kExplodeSeconds, std::move(callBack));
}

void BigCircle::ScaleTo(float scale, double seconds, std::function<void()> callBack) {
  // The circle goes one way at a time; two scalings at once would fight.
  transition_.Kill();
  if (engine_.ui.Cover() == &bigCircleImage) engine_.ui.SetCover(nullptr);  // the scene shows from now on
  transition_ = engine_.tweens.ScaleTo(bigCircleImage, scale, seconds).SetEase(engine::Ease::Linear);
  transition_.OnComplete([this, callBack = std::move(callBack)] {
    CoverScene();
    if (callBack) callBack();
  });
}

BigCircle& AddBigCircle(engine::Scene& scene, engine::Node& parent) {
  // 100 units at scale 30 is wider than the screen's diagonal.
  engine::Node& circle = engine::layout::Box(parent, "BigCircle", {0, 0}, {100, 100}, "ui/circle");
  circle.GetImage()->SetTint(engine::Color::Black());
  circle.GetImage()->SetBlocksTaps(true);  // nothing can be tapped while the screen is covered
  circle.SetScale({BigCircle::kCoverScale, BigCircle::kCoverScale});
  return scene.Add<BigCircle>(circle);
}

}  // namespace Mainmenu
