#pragma once
// Easing curves: progress 0..1 in, eased progress out (out-back overshoots 1).

namespace engine {

enum class Ease {
  Linear,
  OutQuad,
  InQuad,
  InOutQuad,
  OutCubic,
  OutBack,
  // The curve of every animation that names none.
  Default = OutQuad,
};

// Overshoot of the back eases.
inline constexpr float kBackOvershoot = 1.70158f;

constexpr float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InQuad:
      return t * t;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::OutCubic: {
      const float u = t - 1;
      return u * u * u + 1;
    }
    case Ease::OutBack: {
      const float u = t - 1;
      return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
    }
  }
  return t;
}

}  // namespace engine
