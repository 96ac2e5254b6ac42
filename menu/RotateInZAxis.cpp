#include "menu/RotateInZAxis.h"

#include "engine/Engine.h"
#include "engine/Math.h"

namespace Mainmenu {

RotateInZAxis::RotateInZAxis(engine::Engine& e, engine::Node& target, float degreesPerSecond, bool turnAlways)
    : Component(e), speed(degreesPerSecond), autoRotate(turnAlways), target_(target) {}

RotateInZAxis::~RotateInZAxis() {
  if (registered_) engine_.frameUpdates.Remove(*this);
}

void RotateInZAxis::Awake() {
  engine_.frameUpdates.Add(*this);
  registered_ = true;
}

void RotateInZAxis::Update(double delta) {
  if (!NeedsFrames()) return;
  // A turn about the screen's axis is the same in world and local space
  // (no parent here is mirrored). Wrapped, so a long turn keeps its precision.
  target_.SetRotation(engine::WrapDegrees(target_.Rotation() + speed * static_cast<float>(delta)));
}

}  // namespace Mainmenu
