#pragma once
// Turns a picture about the axis through the screen, every frame, while its
// own autoRotate or the shared DoRotate (set while the leaderboard is open) is on.

#include "engine/Component.h"
#include "engine/FrameUpdates.h"
#include "engine/Node.h"
#include "menu/ResettableFlag.h"

namespace Mainmenu {

class RotateInZAxis final : public engine::Component, public engine::FrameUpdater {
 public:
  // When set, every RotateInZAxis turns; keeps its value across scenes.
  static inline ResettableFlag DoRotate;

  // Turns the node at degreesPerSecond, always when turnAlways.
  RotateInZAxis(engine::Engine& e, engine::Node& target, float degreesPerSecond = 1, bool turnAlways = false);
  ~RotateInZAxis() override;

  // Joins the per-frame updates.
  void Awake() override;
  // Turns by speed x delta degrees while either flag is set.
  void Update(double delta) override;
  // Frames are needed only while turning.
  bool NeedsFrames() const override { return autoRotate || DoRotate; }

  // Degrees per second, counter-clockwise.
  float speed;
  // Turn all the time.
  bool autoRotate;

 private:
  // The picture that turns.
  engine::Node& target_;
  // Whether this is in the frame updates.
  bool registered_ = false;
};

}  // namespace Mainmenu
