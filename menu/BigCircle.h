#pragma once
// The circle transition around every scene change: it grows over the screen
// before a scene loads and shrinks away when the next one starts. One per
// scene; each scene's circle takes over the instance.

#include <functional>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace Mainmenu {

class BigCircle final : public engine::Component, public engine::ScreenInstance<BigCircle> {
 public:
  // Covering scale and seconds, and uncovering seconds.
  static constexpr float kCoverScale = 30;
  static constexpr double kExplodeSeconds = 0.75;
  static constexpr double kShrinkSeconds = 1;

  // Scales the circle picture, centred on the screen.
  BigCircle(engine::Engine& e, engine::Node& circleImage);

  // Becomes the instance if none is set.
  void Awake() override;
  // Uncovers the screen (scale 0, linear, 1 s), then runs callBack if given.
  void BigCircleShrink(std::function<void()> callBack = nullptr);
  // Covers the screen (scale 30, linear, 0.75 s), then runs callBack if given.
  void BigCircleExplode(std::function<void()> callBack = nullptr);

 private:
  // Scales to the target; a new transition replaces one still running.
  void ScaleTo(float scale, double seconds, std::function<void()> callBack);
  // While the circle covers the screen, nothing drawn under it needs drawing.
  void CoverScene();

  // The filled circle, centred on the screen.
  engine::Node& bigCircleImage;
  // The scaling now running, if any.
  engine::Tween transition_;
  // The circle covers the screen or is growing over it (a scene change is on
  // its way): the back key does nothing meanwhile.
  bool covering_ = true;
};

// Lays out the circle at the centre of the parent, covering the screen at
// scale 30. Add it last, so that it covers the rest of the scene.
BigCircle& AddBigCircle(engine::Scene& scene, engine::Node& parent);

}  // namespace Mainmenu
