/*
 * Keeps a card's value and suit, runs the press handlers bound to it at that moment and tints its
 * face.
 */
#include "common/IndivisualCardInfo.h"

#include "engine/Image.h"
#include "engine/Node.h"

namespace Common {

IndivisualCardInfo::IndivisualCardInfo(engine::Engine& e, engine::Node& node, float value, int type,
                                       engine::Color deactivate)
    : Component(e), cardValue(value), cardType(type), background(node.GetImage()), deactivateColor(deactivate),
      node_(node) {}

void IndivisualCardInfo::OnClick() {
  // A handler may rebind the event: run copies.
  if (OnClickEvent.size() == 1) {
    // Without the copy, a handler that replaced OnClickEvent would destroy the function object it
    // is still running in.
    const auto handler = OnClickEvent.front();
    handler();
    return;
  }
  const auto handlers = OnClickEvent;
  for (const auto& handler : handlers) handler();
}

void IndivisualCardInfo::MakeDeactive() {
  if (background) background->SetTint(deactivateColor);
}

void IndivisualCardInfo::MakeActive() {
  if (background) background->SetTint(engine::Color::White());
}

char SuitLetter(int cardType) {
  switch (cardType) {
    case 0: return 'S';
    case 1: return 'D';
    case 2: return 'C';
    case 3: return 'H';
    default: return '?';
  }
}

std::string IndivisualCardInfo::Code() const {
  // The cast drops any fraction: type 2 with value 11.0 gives "C11". A type outside 0 to 3 gives a
  // leading '?'.
  return SuitLetter(cardType) + std::to_string(static_cast<int>(cardValue));
}

}  // namespace Common
