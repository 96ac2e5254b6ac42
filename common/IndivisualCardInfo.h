#pragma once
// The record each of the 52 card objects carries: its value (2 to 14, ace
// high) and suit (0 spades, 1 diamonds, 2 clubs, 3 hearts), the click event the
// legal-play logic rebinds each time the human may play, and the face whose
// tint shows whether the card may be played.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace Common {

class IndivisualCardInfo : public engine::Component {
 public:
  IndivisualCardInfo(engine::Engine& e, engine::Node& node, float value, int type, engine::Color deactivate);

  float cardValue;
  int cardType;
  // Handlers of a press; replaced as a whole by the legal-play logic.
  std::vector<std::function<void()>> OnClickEvent;
  engine::Image* background;
  engine::Color deactivateColor;

  // The press handler: raises OnClickEvent (nothing when it has no handlers).
  void OnClick();
  // Tints the face with deactivateColor: the card may not be played.
  void MakeDeactive();
  // Tints the face opaque white.
  void MakeActive();
  engine::Node& Node() const { return node_; }
  // "S14", "H10": suit letter and value, as traces write cards.
  std::string Code() const;

 private:
  engine::Node& node_;
};

// The suit letter of a card type: S, D, C, H.
char SuitLetter(int cardType);

}  // namespace Common
